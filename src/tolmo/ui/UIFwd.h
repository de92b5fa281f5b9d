// Declarations of the UI classes, for headers that only name them by pointer or reference.
#pragma once

namespace Tolmo::UI {
class UILoadingAwaiter;
class UIManager;
class UIPanel;
struct StartHidePanelSignal;
}  // namespace Tolmo::UI
namespace Meta::UI::MessageBoards {
class LoadingPanel;
}  // namespace Meta::UI::MessageBoards
