// The result panel's coin payout. On a won level it offers the level's multiplier behind a rewarded
// advert (the decline button appears 2.5 s later and pays the plain amount); on a lost one it pays the
// plain amount or replays. Paying adds the coins to the user, saves, lets them fly to the coins panel and
// then closes the result panel. It takes part only when a multiplier is on offer and there is a profit.
#pragma once

#include <string>

#include "platform/assets/IInjectable.h"
#include "platform/di/DiFwd.h"
#include "platform/engine/EngineFwd.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/tween/TweenHandle.h"
#include "tolmo/ads/AdsFwd.h"
#include "tolmo/analytics/AnalyticsFwd.h"
#include "tolmo/data/DataFwd.h"
#include "tolmo/flow/FlowFwd.h"
#include "tolmo/result/ResultFwd.h"
#include "tolmo/result/ResultPanelsData.h"
#include "tolmo/ui/UIFwd.h"
#include "tolmo/ui/UiAnimatedWidget.h"

namespace Tolmo::ResultScreen::UI::Panels {

class MoneyProfitWidget : public Tolmo::UI::UiAnimatedWidgetOf<MoneyProfitData>, public platform::assets::IInjectable {
public:
    static constexpr float kNoThanksRevealSeconds = 2.5f;

    // Editor-set.
    std::string m_placementPopupName = "result_screen_multi_coins";
    platform::engine::Ref<platform::engine::RectTransform> m_moneyProfitLayoutGroup;
    platform::engine::Ref<platform::engine::Text> m_moneyProfitText;
    platform::engine::Ref<platform::engine::Button> m_NoThanksButton;
    platform::engine::Ref<platform::engine::GameObject> m_multiplierRectTransform;
    platform::engine::Ref<platform::engine::Button> m_multiplierYesButton;
    platform::engine::Ref<platform::engine::Text> m_multiplierYesTitleText;
    platform::engine::Ref<platform::engine::Text> m_multiplierProfitText;
    platform::engine::Ref<platform::engine::GameObject> m_noMultiplierRectTransform;
    bool m_isShortNoMultiplier = false;
    platform::engine::Ref<platform::engine::Button> m_noMultiplierContinue;
    platform::engine::Ref<platform::engine::Button> m_noMultiplierContinueShort;
    bool m_isReplayButton = true;
    platform::engine::Ref<platform::engine::Button> m_noMultiplierReplay;
    platform::engine::Ref<platform::engine::Button> m_noMultiplierReplayShort;
    platform::engine::Vector3 m_coinsPanelAnchorPosition{0, -270, 0};

    void Inject(platform::di::DiContainer& container) override;
    void Awake() override;
    void OnDestroy() override;

    void ShowWidget(Tolmo::UI::UIPanelDataPtr widgetData, bool immediate) override;
    void HideWidget(bool immediate) override;

    platform::engine::Button* MultiplierYesButton() const { return m_multiplierYesButton.Get(); }
    platform::engine::Button* MultiplierNoButton() const { return m_NoThanksButton.Get(); }
    platform::engine::Button* NoMultiplierContinue() const;
    platform::engine::Button* NoMultiplierReplay() const;
    int Multiplier() const { return Data() ? Data()->Multiplier : 1; }
    // The coins of this showing have been paid.
    bool Received() const { return m_received; }
    // The decline button is waiting to be revealed.
    bool IsNoThanksPending() const { return m_nothanksSequence.IsActive(); }

    virtual void OnMultiplierYesButtonClicked();
    virtual void OnMultiplierNoButtonClicked();
    virtual void OnNoMultiplierContinueClicked();
    virtual void OnReplayClicked();
    virtual void AddMoneyFromTag(double money, platform::engine::Transform* coinsTag);
    virtual void OnCoinsAnimEnded();

protected:
    void SendOffer(const char* eventName) const;
    void CancelNoThanksReveal();

    DataModel::ResultScreenData* m_resultScreenData = nullptr;
    platform::engine::Ref<Tolmo::UI::UIManager> m_uiManager;
    Tolmo::Ads::IAds* m_ads = nullptr;
    ::Modules::Core::Modules::Scripts::Model::User::User* m_user = nullptr;
    Tolmo::Analytics::IAnalytics* m_analytics = nullptr;
    platform::di::SignalBus* m_signalBus = nullptr;
    Tolmo::GameCore::Gameplay::ILevelResult* m_levelResult = nullptr;

private:
    bool m_received = false;
    platform::tween::TweenHandle m_nothanksSequence;
    platform::engine::Connection m_yesClick;
    platform::engine::Connection m_noClick;
    platform::engine::Connection m_replayClick;
    platform::engine::Connection m_continueClick;
    platform::engine::Connection m_continueShortClick;
};

}  // namespace Tolmo::ResultScreen::UI::Panels
