// Declarations of the result screen's classes, for headers that only name them by pointer or reference.
#pragma once

namespace Tolmo::ResultScreen {
class LevelMultipliersConfig;
class ResultScreenController;
}  // namespace Tolmo::ResultScreen
namespace Tolmo::ResultScreen::DataModel {
class ResultScreenData;
}  // namespace Tolmo::ResultScreen::DataModel
namespace Tolmo::ResultScreen::UI::Panels {
class LosePanel;
class MoneyProfitWidget;
class ResultPanel;
class TimerWidget;
}  // namespace Tolmo::ResultScreen::UI::Panels
