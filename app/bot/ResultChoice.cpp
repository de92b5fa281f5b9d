/*
 * Decides what to press on the result and lose screens. Each frame Next() first lets WatchCoins()
 * follow the coins panel, then asks the money-profit widget or a lose panel for a button. A coin
 * flip made when a widget or lose panel is first seen fixes the choice for it, and the press count
 * passed in tells whether a press has been made since. An empty answer leaves the choice to the
 * presser, while a null one holds it back.
 */
#include "bot/ResultChoice.h"

#include "game/ui/CustomLosePanel.h"
#include "platform/di/DiContainer.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Button.h"
#include "tolmo/result/LosePanel.h"
#include "tolmo/result/MoneyProfitWidget.h"
#include "tolmo/result/ResultPanel.h"
#include "tolmo/rewards/CoinsPanel.h"
#include "tolmo/ui/UIManager.h"

namespace app::bot {

using platform::engine::Button;
using Tolmo::ResultScreen::UI::Panels::MoneyProfitWidget;
using Tolmo::ResultScreen::UI::Panels::ResultPanel;
using CoinsPanel = Modules::Core::Modules::Scripts::UI::Panels::CoinsPanel;

namespace {

// A button a person could press now.
Button* Pressable(Button* button) {
    return button && button->IsActiveAndEnabled() && button->IsInteractable() ? button : nullptr;
}

template <class TPanel>
TPanel* ShownPanel(Tolmo::UI::UIManager& ui) {
    // A panel that exists but is in another state counts as absent.
    TPanel* panel = ui.TryGetPanel<TPanel>();
    return panel && panel->State() == Tolmo::UI::PanelState::Show ? panel : nullptr;
}

}  // namespace

// Its own stream: the same seed as the aim's, drawn otherwise.
ResultChoice::ResultChoice(platform::di::DiContainer& container, uint32_t seed)
    : m_container(container), m_random(seed ^ 0x5e5017u) {}

// Each call moves the generator on, so an extra draw shifts the later choices of the same seed.
bool ResultChoice::Draw() {
    return std::uniform_int_distribution<int>(0, 1)(m_random) == 1;
}

std::optional<Button*> ResultChoice::Next(int presses) {
    m_presses = presses;
    auto* ui = m_container.TryResolve<Tolmo::UI::UIManager>();
    if (!ui) return std::nullopt;
    // Runs before the returns below, so coins counted up while no decision is up still reach the
    // total.
    WatchCoins(*ui);
    if (auto* result = ShownPanel<ResultPanel>(*ui)) {
        auto* widget = result->GetGameObject().GetComponentInChildren<MoneyProfitWidget>();
        if (widget && widget->IsShowed().Value() && widget->GetGameObject().ActiveInHierarchy()) {
            return OnMoneyProfit(*widget);
        }
        return std::nullopt;
    }
    if (auto* lose = ShownPanel<Content::VaultrunContent::CustomLosePanel>(*ui)) return OnLosePanel(*lose);
    if (auto* lose = ShownPanel<Tolmo::ResultScreen::UI::Panels::LosePanel>(*ui)) return OnLosePanel(*lose);
    return std::nullopt;
}

std::optional<Button*> ResultChoice::OnMoneyProfit(MoneyProfitWidget& widget) {
    if (m_widget.Get() != &widget) {
        m_widget = &widget;
        m_takeOffer = Draw();
        m_pressesAtOffer = -1;
        m_framesSinceOffer = 0;
    }
    if (widget.Received()) return nullptr;
    Button* decline = Pressable(widget.MultiplierNoButton());
    Button* accept = Pressable(widget.MultiplierYesButton());
    if (!accept) return decline;  // a lost level: no offer
    if (!m_takeOffer) return decline;
    // The count is taken once, when the offer is first pressable. Taken at 4, it keeps the accept
    // button as the answer while the presser still reports 4; at 5 the wait for the advert begins.
    if (m_pressesAtOffer < 0) m_pressesAtOffer = m_presses;
    if (m_presses == m_pressesAtOffer) return accept;
    // Pressed: wait for the advert; when it paid nothing, decline.
    if (++m_framesSinceOffer < kAdvertPatienceFrames) return nullptr;
    // Clearing the choice sends later frames down the plain decline path, which matters when the
    // decline button is not pressable on this one.
    m_takeOffer = false;
    return decline;
}

std::optional<Button*> ResultChoice::OnLosePanel(Tolmo::UI::UIPanel& panel) {
    if (m_losePanel.Get() != &panel) {
        m_losePanel = &panel;
        m_tryAgain = Draw();
        m_pressesAtLose = m_presses;
    }
    Button* small = nullptr;
    Button* revive = nullptr;
    Button* decline = nullptr;
    if (auto* custom = dynamic_cast<Content::VaultrunContent::CustomLosePanel*>(&panel)) {
        small = custom->m_reviveSmallButton.Get();
        revive = custom->m_reviveDefaultButton.Get();
        decline = custom->m_declineButton.Get();
    } else if (auto* lose = dynamic_cast<Tolmo::ResultScreen::UI::Panels::LosePanel*>(&panel)) {
        small = lose->m_reviveSmallButton.Get();
        revive = lose->m_reviveDefaultButton.Get();
        decline = lose->m_declineButton.Get();
    }
    Button* tryAgain = Pressable(revive) ? revive : Pressable(small);
    // Pressed once: the panel goes by itself (a revive may take a moment), nothing more to press on it.
    if (m_presses != m_pressesAtLose) return nullptr;
    // A drawn try-again falls back to the decline button when neither revive button can be
    // pressed.
    return m_tryAgain && tryAgain ? tryAgain : Pressable(decline);
}

void ResultChoice::WatchCoins(Tolmo::UI::UIManager& ui) {
    auto* coins = ShownPanel<CoinsPanel>(ui);
    if (!coins) {
        m_coinsPanel = nullptr;
        return;
    }
    // A new showing starts from the balance it shows; only what it counts up after that is a payout.
    if (m_coinsPanel.Get() != coins) {
        m_coinsPanel = coins;
        m_coinsShown = coins->ShowedCoins();
        return;
    }
    const double shown = coins->ShowedCoins();
    // A drop lowers the baseline without being subtracted: a balance shown as 100, 130, 120, 150
    // adds 30, nothing, then 30, so 60 in all.
    if (shown > m_coinsShown) m_coinsPaid += shown - m_coinsShown;
    m_coinsShown = shown;
}

}  // namespace app::bot
