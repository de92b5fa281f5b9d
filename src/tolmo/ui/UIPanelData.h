// Base of every panel's data record; a panel that needs data derives its own and reads it in Initialize.
#pragma once

#include <memory>

namespace Tolmo::UI {

class UIPanelData {
public:
    virtual ~UIPanelData() = default;
};

// Panel data is shared: the caller may keep the record it handed to a panel.
using UIPanelDataPtr = std::shared_ptr<UIPanelData>;

}  // namespace Tolmo::UI
