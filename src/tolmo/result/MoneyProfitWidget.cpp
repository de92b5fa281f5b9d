/*
 * Pays out the level's coins on the result panel, multiplied after a rewarded advert or plain.
 * ShowWidget brings up the coins panel, fills in the texts and wires the buttons for a win or a
 * loss; each paying button ends in AddMoneyFromTag, which credits the user and starts the coin
 * flight, and OnCoinsAnimEnded closes the panels. m_received is cleared on showing and set on
 * payment, and the click handlers that pay test it so that one showing pays once. Inject must run
 * before a showing with a profit.
 */
#include "tolmo/result/MoneyProfitWidget.h"

#include "platform/di/DiContainer.h"
#include "platform/di/SignalBus.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/LayoutRebuilder.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"
#include "platform/tween/Tweens.h"
#include "tolmo/ads/Ads.h"
#include "tolmo/analytics/Analytics.h"
#include "tolmo/data/user/User.h"
#include "tolmo/flow/gameplay/StateInterfaces.h"
#include "tolmo/result/ResultPanel.h"
#include "tolmo/result/ResultScreenData.h"
#include "tolmo/result/ResultWidgets.h"
#include "tolmo/rewards/CoinsAwaiter.h"
#include "tolmo/rewards/CoinsPanel.h"
#include "tolmo/rewards/GameStrings.h"
#include "tolmo/ui/UIManager.h"

namespace Tolmo::ResultScreen::UI::Panels {

using platform::engine::Log;
using Tolmo::Rewards::GameStrings;
using CoinsPanel = ::Modules::Core::Modules::Scripts::UI::Panels::CoinsPanel;
using CoinsPanelData = ::Modules::Core::Modules::Scripts::UI::Panels::CoinsPanelData;

namespace {
// Both overloads accept an unset reference, so a prefab may leave out any button or group passed
// to them.
void SetActive(const platform::engine::Ref<platform::engine::Button>& button, bool active) {
    if (button) button->GetGameObject().SetActive(active);
}
void SetActive(const platform::engine::Ref<platform::engine::GameObject>& object, bool active) {
    if (object) object->SetActive(active);
}
}  // namespace

void MoneyProfitWidget::Inject(platform::di::DiContainer& container) {
    m_resultScreenData = &container.Resolve<DataModel::ResultScreenData>();
    m_uiManager = &container.Resolve<Tolmo::UI::UIManager>();
    m_ads = &container.Resolve<Tolmo::Ads::IAds>();
    m_user = &container.Resolve<::Modules::Core::Modules::Scripts::Model::User::User>();
    m_analytics = &container.Resolve<Tolmo::Analytics::IAnalytics>();
    m_signalBus = &container.Resolve<platform::di::SignalBus>();
    m_levelResult = &container.Resolve<Tolmo::GameCore::Gameplay::ILevelResult>();
}

void MoneyProfitWidget::Awake() {
    // The continue buttons are bound once, as the editor binds them.
    if (m_noMultiplierContinue) {
        m_continueClick = m_noMultiplierContinue->OnClick().Subscribe([this] { OnNoMultiplierContinueClicked(); });
    }
    if (m_noMultiplierContinueShort) {
        m_continueShortClick =
            m_noMultiplierContinueShort->OnClick().Subscribe([this] { OnNoMultiplierContinueClicked(); });
    }
}

// Without this the delayed reveal could still be pending when the widget is destroyed.
void MoneyProfitWidget::OnDestroy() {
    CancelNoThanksReveal();
}

// Picks between the two editor-set variants by m_isShortNoMultiplier, and returns null when the
// chosen one is not set; callers must test the result.
platform::engine::Button* MoneyProfitWidget::NoMultiplierContinue() const {
    return m_isShortNoMultiplier ? m_noMultiplierContinueShort.Get() : m_noMultiplierContinue.Get();
}

platform::engine::Button* MoneyProfitWidget::NoMultiplierReplay() const {
    return m_isShortNoMultiplier ? m_noMultiplierReplayShort.Get() : m_noMultiplierReplay.Get();
}

void MoneyProfitWidget::SendOffer(const char* eventName) const {
    Tolmo::Analytics::AnalyticsEvent event(eventName);
    event.AddParameter("popup_name", m_placementPopupName);
    m_analytics->CustomEvent(event, Tolmo::Analytics::AnalyticsType::Default, true);
}

// Safe to repeat: the handle is replaced by an empty one after the kill, so IsNoThanksPending no
// longer sees the old sequence.
void MoneyProfitWidget::CancelNoThanksReveal() {
    m_nothanksSequence.Kill();
    m_nothanksSequence = {};
}

void MoneyProfitWidget::ShowWidget(Tolmo::UI::UIPanelDataPtr widgetData, bool immediate) {
    UiAnimatedWidgetOf::ShowWidget(std::move(widgetData), immediate);
    // Nothing is offered for a multiplier of 1 or less, or for a profit of 0. The negated
    // comparison also turns away a NaN profit, which a plain "<= 0" would let through.
    if (!Data() || !Data()->HasMultiplier() || !(Data()->SoftMoneyProfit > 0)) {
        HideWidget(true);
        return;
    }
    ENGINE_CHECK(m_uiManager && m_user && m_ads, "the money-profit widget was shown before it was injected");
    // The same widget can be shown again, so the payment of an earlier showing must not block this
    // one.
    m_received = false;
    auto coins = std::make_shared<CoinsPanelData>();
    coins->AnchorPosition = {m_coinsPanelAnchorPosition.x, m_coinsPanelAnchorPosition.y};
    m_uiManager->ShowPanel<CoinsPanel>(coins);
    const double profit = Data()->SoftMoneyProfit;
    if (m_moneyProfitText) m_moneyProfitText->SetText(GameStrings::GetMoneyShortVariant(profit, "0"));
    // The new amount may be wider or narrower than the last, so the group around it has to be laid
    // out again.
    if (m_moneyProfitLayoutGroup) platform::engine::LayoutRebuilder::MarkLayoutForRebuild(*m_moneyProfitLayoutGroup);

    if (Data()->IsWin) {
        SendOffer("offer_show_popup");
        SetActive(m_noMultiplierRectTransform, false);
        if (NoMultiplierReplay()) NoMultiplierReplay()->GetGameObject().SetActive(false);
        SetActive(m_multiplierRectTransform, true);
        SetActive(m_multiplierYesButton, true);
        if (m_multiplierYesTitleText) m_multiplierYesTitleText->SetText("x" + std::to_string(Data()->Multiplier));
        // The yes, no and replay clicks are subscribed on each showing and dropped in HideWidget,
        // unlike the continue clicks, which Awake binds for good.
        if (m_multiplierYesButton) {
            m_yesClick = m_multiplierYesButton->OnClick().Subscribe([this] { OnMultiplierYesButtonClicked(); });
        }
        if (m_NoThanksButton) {
            m_noClick = m_NoThanksButton->OnClick().Subscribe([this] { OnMultiplierNoButtonClicked(); });
        }
        SetActive(m_NoThanksButton, false);
        // A reveal left from an earlier showing is stopped first; otherwise it could bring up the
        // decline button before this showing's delay has passed.
        CancelNoThanksReveal();
        platform::engine::Ref<MoneyProfitWidget> self(this);
        m_nothanksSequence = platform::tween::VirtualTween::DelayedCall(
            kNoThanksRevealSeconds,
            [self] {
                if (self) SetActive(self->m_NoThanksButton, true);
            },
            false);
        if (m_multiplierProfitText) {
            // With a profit of 250 and a multiplier of 3, the title reads "x3" and this text
            // stands for 750, while the main profit text keeps the plain 250.
            m_multiplierProfitText->SetText(GameStrings::GetMoneyShortVariant(profit * Data()->Multiplier, "0"));
        }
        return;
    }
    // A lost level: no advert is offered and the decline button is there at once, paying the plain
    // amount.
    SetActive(m_multiplierRectTransform, false);
    if (NoMultiplierContinue()) NoMultiplierContinue()->GetGameObject().SetActive(false);
    SetActive(m_noMultiplierRectTransform, true);
    SetActive(m_NoThanksButton, true);
    if (m_NoThanksButton) {
        m_noClick = m_NoThanksButton->OnClick().Subscribe([this] { OnMultiplierNoButtonClicked(); });
    }
    if (platform::engine::Button* replay = NoMultiplierReplay()) {
        // The replay button is wired in either case but can be seen only when the editor flag
        // allows it.
        replay->GetGameObject().SetActive(m_isReplayButton);
        m_replayClick = replay->OnClick().Subscribe([this] { OnReplayClicked(); });
    }
}

// Ends what ShowWidget began: the pending reveal and the three click subscriptions. ShowWidget
// also comes here when there is nothing to pay, before any of them is set up for that showing, so
// each step must work with nothing to undo.
void MoneyProfitWidget::HideWidget(bool immediate) {
    UiAnimatedWidgetOf::HideWidget(immediate);
    CancelNoThanksReveal();
    m_yesClick.Disconnect();
    m_noClick.Disconnect();
    m_replayClick.Disconnect();
    HideWithoutAnimator(*this);
}

void MoneyProfitWidget::OnMultiplierYesButtonClicked() {
    if (m_received || !Data()) return;
    SendOffer("offer_accept_popup");
    platform::engine::Ref<MoneyProfitWidget> self(this);
    // Worked out before the advert and captured by value, so the payment does not depend on the
    // widget's data still being there afterwards.
    const double money = Data()->SoftMoneyProfit * Data()->Multiplier;
    m_ads->TryShowRewardedVideo(
        {}, {},
        [self, money] {
            // The widget may have gone (or paid) while the advert played.
            if (!self || self->m_received) return;
            // An accepted offer sets the count back to 0, while each decline adds 1: two declines
            // from 0 give 2, and an advert watched after them returns it to 0.
            self->m_resultScreenData->Data()->ProfitMultiplierTryIndex = 0;
            platform::engine::Button* accept = self->m_multiplierYesButton.Get();
            self->AddMoneyFromTag(money, accept ? &accept->GetTransform() : nullptr);
            // The coins are paid, so the decline button must not appear any more.
            self->CancelNoThanksReveal();
        },
        {}, m_placementPopupName);
}

void MoneyProfitWidget::OnMultiplierNoButtonClicked() {
    if (m_received || !Data()) return;
    SendOffer("offer_skip_popup");
    ++m_resultScreenData->Data()->ProfitMultiplierTryIndex;
    // The button's transform goes along as the place the coins belong to; it is null when no
    // button is set.
    AddMoneyFromTag(Data()->SoftMoneyProfit, m_NoThanksButton ? &m_NoThanksButton->GetTransform() : nullptr);
}

void MoneyProfitWidget::OnNoMultiplierContinueClicked() {
    if (m_received || !Data()) return;
    platform::engine::Button* button = NoMultiplierContinue();
    AddMoneyFromTag(Data()->SoftMoneyProfit, button ? &button->GetTransform() : nullptr);
}

void MoneyProfitWidget::OnReplayClicked() {
    // Nothing flies on a replay, so no flight's end would take the coins panel down over the replayed level
    // (it may still be coming up, so it is asked to hide whatever its state).
    Tolmo::UI::UIManager* ui = m_uiManager.Get();
    if (ui) ui->HidePanel<CoinsPanel>();
    m_levelResult->OnLevelRestart();
}

// Credits the money and starts the coin flight. It does not test m_received itself, so a caller
// has to do that first or the user is paid twice.
void MoneyProfitWidget::AddMoneyFromTag(double money, platform::engine::Transform* coinsTag) {
    m_received = true;
    // Read once before the signal goes out, so that firing it and the fallback below rest on the
    // same answer.
    const bool coinsShown = m_uiManager && m_uiManager->IsShow<CoinsPanel>();
    if (coinsShown) {
        platform::engine::Ref<MoneyProfitWidget> self(this);
        // The awaiter carries the closing step along: the panels stay up until the flight reports
        // its end through this callback.
        m_signalBus->Fire(Tolmo::Rewards::CoinsAwaiter{money, coinsTag, [self] {
                                                           if (self) self->OnCoinsAnimEnded();
                                                       }});
    }
    // The balance is raised and saved here and not in the flight's callback, so the coins are kept
    // even if the animation never finishes. A balance of 100 and a payment of 50 are saved as 150.
    m_user->SetCoinsCount(m_user->CoinsCount() + money);
    m_user->Save();
    // With no coins panel no awaiter was fired, and with 0 coins there is nothing to fly, so the
    // panels are closed directly.
    if (money == 0 || !coinsShown) {
        Log::Warning("SoftMoney must be filled! Or may be not need show MoneyProfitWidget");
        OnCoinsAnimEnded();
    }
}

// May run twice for one payment, as a payment of 0 with the coins panel up both fires the awaiter
// and calls this directly; the IsShow tests keep the second run from hiding a panel that is
// already down.
void MoneyProfitWidget::OnCoinsAnimEnded() {
    Tolmo::UI::UIManager* ui = m_uiManager.Get();
    if (!ui) return;
    if (ui->IsShow<ResultPanel>()) ui->HidePanel<ResultPanel>();
    if (ui->IsShow<CoinsPanel>()) ui->HidePanel<CoinsPanel>();
}

}  // namespace Tolmo::ResultScreen::UI::Panels
