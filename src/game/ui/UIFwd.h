// The game's interface classes by name, for headers that only pass them around.
#pragma once

namespace Content::VaultrunContent {

class BudgetObjectView;

}  // namespace Content::VaultrunContent
