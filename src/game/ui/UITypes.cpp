/*
 * Registers BudgetObjectView as a template component under that same name when RegisterUITypes is
 * called.
 */
#include "game/ui/UITypes.h"

#include "game/template/ComponentParams.h"
#include "game/ui/BudgetObjectView.h"

namespace Content::VaultrunContent {

void RegisterUITypes() {
    RegisterComponent<BudgetObjectView>("BudgetObjectView");
}

}  // namespace Content::VaultrunContent
