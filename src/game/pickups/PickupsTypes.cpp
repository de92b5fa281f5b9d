#include "game/pickups/PickupsTypes.h"

#include "game/pickups/BudgetObject.h"
#include "game/pickups/MoneyItem.h"
#include "game/template/ComponentParams.h"

namespace Content::VaultrunContent {

void RegisterPickupsTypes() {
    // Budget objects on the segments name only their amount; their look follows the amount's sign.
    RegisterComponent<BudgetObject>(
        "BudgetObject", [](platform::engine::GameObject&, BudgetObject& budget) { budget.MakeLookIfNone(); });
    RegisterComponent<MoneyItem>("MoneyItem");
}

}  // namespace Content::VaultrunContent
