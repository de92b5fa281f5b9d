#include "game/ui/UIPanels.h"

#include "game/ui/TransactPanel.h"

std::map<std::string, std::string> UIPanels::Panels() {
    return {{std::string(Content::VaultrunContent::TransactPanel::kFullTypeName), kTransactPanelKey}};
}
