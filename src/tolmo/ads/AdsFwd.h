// Declarations of the ads classes, for headers that only name them by pointer or reference.
#pragma once

namespace Tolmo::Ads {
class IAds;
struct NotificationPresenter;
}  // namespace Tolmo::Ads
