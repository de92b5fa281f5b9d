// A record of one panel request, for callers that queue requests; the manager itself does not read it.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "platform/di/DiFwd.h"
#include "tolmo/ui/UIPanelData.h"

namespace Tolmo::UI {

// Holds the arguments of one panel request until someone carries it out; the chosen constructor
// decides which fields are filled and the rest keep their defaults, so the caller must pair Type
// with the fitting constructor.
class UIPanelOperation {
public:
    // Numbering starts at 1, so zero is none of the operations.
    enum class OperationType { ShowPanel = 1, HidePanel = 2, UpdatePanel = 3, ChangePanel = 4, LoadPanel = 5 };
    using Action = std::function<void()>;

    UIPanelOperation(OperationType type, std::string panelId, UIPanelDataPtr data,
                     platform::di::DiContainer* injectContainer, Action completeAction, bool isInstanceAnim)
        : Type(type),
          PanelId(std::move(panelId)),
          Data(std::move(data)),
          InjectContainer(injectContainer),
          CompleteAction(std::move(completeAction)),
          IsInstanceAnim(isInstanceAnim) {}
    UIPanelOperation(OperationType type, std::string panelId, Action completeAction, bool isInstanceAnim)
        : Type(type),
          PanelId(std::move(panelId)),
          CompleteAction(std::move(completeAction)),
          IsInstanceAnim(isInstanceAnim) {}
    // Both keys are strings, so swapping them still compiles: the panel to hide comes first, as in
    // UIManager::ChangePanel.
    UIPanelOperation(OperationType type, std::string hidePanelId, std::string panelId, UIPanelDataPtr data,
                     platform::di::DiContainer* injectContainer, Action completeAction, bool isInstanceAnim)
        : Type(type),
          PanelId(std::move(panelId)),
          HidePanelId(std::move(hidePanelId)),
          Data(std::move(data)),
          InjectContainer(injectContainer),
          CompleteAction(std::move(completeAction)),
          IsInstanceAnim(isInstanceAnim) {}
    UIPanelOperation(OperationType type, std::string panelId, UIPanelDataPtr data)
        : Type(type), PanelId(std::move(panelId)), Data(std::move(data)) {}

    OperationType Type;
    std::string PanelId;
    // Empty unless the constructor with two keys was used.
    std::string HidePanelId;
    UIPanelDataPtr Data;
    // Not owned: the container must still exist when the request is carried out.
    platform::di::DiContainer* InjectContainer = nullptr;
    // Can be empty, and calling an empty std::function throws, so test it first.
    Action CompleteAction;
    bool IsInstanceAnim = false;
};

}  // namespace Tolmo::UI
