// The data records of the result screen's panels and widgets, and the class names under which the
// result, lose and restart panels are found in the panel registry.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "tolmo/flow/FlowFwd.h"
#include "tolmo/ui/UIPanelData.h"

namespace Tolmo::ResultScreen::UI::Panels {

inline constexpr std::string_view kResultPanel = "Tolmo.ResultScreen.UI.Panels.ResultPanel";
inline constexpr std::string_view kLosePanel = "Tolmo.ResultScreen.UI.Panels.LosePanel";
inline constexpr std::string_view kRestartPanel = "Tolmo.ResultScreen.UI.Panels.RestartPanel";

class ResultPanelData : public Tolmo::UI::UIPanelData {
public:
    explicit ResultPanelData(GameCore::Main::SessionArgs& args) : Args(args) {}
    GameCore::Main::SessionArgs& Args;
};

class LosePanelData : public Tolmo::UI::UIPanelData {
public:
    std::function<void()> EventReturnToMenu;
};

class RestartPanelData : public LosePanelData {};

class ResultTitleWidgetData : public Tolmo::UI::UIPanelData {
public:
    bool IsWin = false;
};

class ResultLevelWidgetData : public Tolmo::UI::UIPanelData {
public:
    int LevelNumber = 0;
};

class MoneyProfitData : public Tolmo::UI::UIPanelData {
public:
    int Multiplier = 1;
    bool IsWin = false;
    double SoftMoneyProfit = 0;
    virtual bool HasMultiplier() const { return Multiplier > 1; }
};

}  // namespace Tolmo::ResultScreen::UI::Panels
