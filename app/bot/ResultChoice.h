// What the bot does on the result screen, decided with its own generator (seeded by the run's seed, never
// the world's random state): on a won level it takes the multiplier offer or waits for the decline button
// (shown 2.5 s after the offer); after an offer that paid nothing (the advert failed) it declines; on a
// lost level it declines at once; on the lose panel it presses TRY AGAIN or NO THANKS. It also adds up
// the payouts the coins panel counts up.
#pragma once

#include <cstdint>
#include <optional>
#include <random>

#include "platform/di/DiFwd.h"
#include "platform/engine/EngineFwd.h"
#include "platform/engine/Object.h"
#include "tolmo/result/ResultFwd.h"
#include "tolmo/ui/UIFwd.h"

namespace app::bot {

class ResultChoice {
public:
    // After pressing the offer, this long without a payout means the advert paid nothing.
    static constexpr int kAdvertPatienceFrames = 120;

    explicit ResultChoice(platform::di::DiContainer& container, uint32_t seed = 1);

    // Once per frame, before the presser, with the presses it made so far: none when no result-screen
    // decision is up (the presser chooses alone); otherwise the button to press, or null to press nothing yet.
    std::optional<platform::engine::Button*> Next(int presses);

    // What the coins panel counted up so far.
    double CoinsPaidByResults() const { return m_coinsPaid; }

private:
    std::optional<platform::engine::Button*> OnMoneyProfit(Tolmo::ResultScreen::UI::Panels::MoneyProfitWidget& widget);
    std::optional<platform::engine::Button*> OnLosePanel(Tolmo::UI::UIPanel& panel);
    void WatchCoins(Tolmo::UI::UIManager& ui);
    bool Draw();

    platform::di::DiContainer& m_container;
    std::mt19937 m_random;

    // The showing decided on, and what was decided.
    platform::engine::Ref<Tolmo::ResultScreen::UI::Panels::MoneyProfitWidget> m_widget;
    bool m_takeOffer = false;
    // The presses made when the offer was chosen (-1: not chosen in this showing), and the frames waited since
    // it was pressed.
    int m_pressesAtOffer = -1;
    int m_framesSinceOffer = 0;
    int m_presses = 0;
    platform::engine::Ref<Tolmo::UI::UIPanel> m_losePanel;
    bool m_tryAgain = false;
    int m_pressesAtLose = 0;

    platform::engine::Ref<Tolmo::UI::UIPanel> m_coinsPanel;
    double m_coinsShown = 0;
    double m_coinsPaid = 0;
};

}  // namespace app::bot
