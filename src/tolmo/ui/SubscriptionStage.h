// The phase in which a panel or module subscription was made, and so the phase whose end ends it.
#pragma once

namespace Tolmo::UI {

enum class SubscriptionStage { None = 0, Inactive = 1, Show = 2 };

}  // namespace Tolmo::UI
