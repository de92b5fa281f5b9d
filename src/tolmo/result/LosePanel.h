// The framework's panels after a lost level: the lose panel offers a restart for a rewarded advert, the
// restart panel (a loss with restarts left) a free one. Both count down RetryTimerSeconds; declining or
// the end of the countdown leads to the result panel.
#pragma once

#include <string_view>

#include "platform/engine/EngineFwd.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "tolmo/ads/AdsFwd.h"
#include "tolmo/analytics/AnalyticsFwd.h"
#include "tolmo/flow/FlowFwd.h"
#include "tolmo/result/ResultFwd.h"
#include "tolmo/result/ResultPanelsData.h"
#include "tolmo/ui/UIPanel.h"

namespace Tolmo::ResultScreen::UI::Panels {

class LosePanel : public Tolmo::UI::UiPanel<LosePanelData> {
public:
    static constexpr std::string_view kFullTypeName = "Tolmo.ResultScreen.UI.Panels.LosePanel";
    static constexpr std::string_view kTypeName = "LosePanel";
    static constexpr const char* kPopupName = "level_revive";

    // Editor-set.
    bool m_isReviveButtonSmall = false;
    platform::engine::Ref<platform::engine::Button> m_reviveSmallButton;
    platform::engine::Ref<platform::engine::Button> m_reviveDefaultButton;
    platform::engine::Ref<platform::engine::Button> m_declineButton;
    platform::engine::Ref<TimerWidget> m_timerWidget;

    // True: a restart costs a rewarded advert.
    virtual bool RestartNeedRv() const { return true; }
    virtual void OnRestartLevel();
    virtual void RestartLevel();
    // The decline button and the end of the countdown; acts once per showing.
    void OnReturnToMenu();

    void Awake() override;
    void Initialize(Tolmo::UI::UIPanelDataPtr data) override;
    void ShowPanel(bool showInstance) override;
    void HidePanel(bool hideInstance) override;

protected:
    void OnInject(platform::di::DiContainer& container) override;

private:
    void SendOffer(const char* eventName) const;

    Tolmo::Ads::IAds* m_ads = nullptr;
    Tolmo::Analytics::IAnalytics* m_analytics = nullptr;
    GameCore::Configs::GameCoreConfig* m_gameCoreConfig = nullptr;
    GameCore::Gameplay::ILevelResult* m_levelResult = nullptr;
    bool m_left = false;
    platform::engine::Connection m_reviveSmallClick;
    platform::engine::Connection m_reviveDefaultClick;
    platform::engine::Connection m_declineClick;
};

class RestartPanel final : public LosePanel {
public:
    static constexpr std::string_view kFullTypeName = "Tolmo.ResultScreen.UI.Panels.RestartPanel";
    static constexpr std::string_view kTypeName = "RestartPanel";

    bool RestartNeedRv() const override { return false; }
};

}  // namespace Tolmo::ResultScreen::UI::Panels
