// The panel signals on the bus: a panel starts showing, starts hiding, and its hide command starts.
#pragma once

#include <memory>

#include "tolmo/ui/UIFwd.h"

namespace Tolmo::UI {

class PanelCommand;

struct ShowPanelSignal {
    UIPanel* Panel = nullptr;
};

struct HidePanelSignal {
    UIPanel* Panel = nullptr;
};

struct StartHidePanelSignal {
    UIPanel* Panel = nullptr;
    std::shared_ptr<PanelCommand> Command;
};

}  // namespace Tolmo::UI
