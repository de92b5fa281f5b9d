// The pickups folder's classes by name, for headers that only pass them around.
#pragma once

namespace Content::VaultrunContent {

class BudgetObject;
class MoneyItem;

}  // namespace Content::VaultrunContent
