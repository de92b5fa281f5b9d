// The bot's visits to the shop: every few menu visits (the gap drawn from its own generator, seeded by the
// run's seed, never the world's random state) it presses SHOP on the menu, buys the cheapest item it can
// afford for coins (changing tab and swiping to the item's page as a person would), and closes the shop.
// On every other menu visit it leaves the menu to the screen presser, which presses START.
#pragma once

#include <cstdint>
#include <random>

#include "bot/FingerPhase.h"
#include "platform/engine/EngineFwd.h"
#include "platform/engine/Object.h"
#include "tolmo/shop/ShopFwd.h"

namespace app::bot {

class ShopVisit final : public IFingerPhase {
public:
    // A screen must stay the same this long before a press (panels animate in).
    static constexpr int kSettleFrames = 20;
    // The first visit comes on this menu visit (coins are paid after the first level).
    static constexpr int kFirstVisit = 2;
    // Frames a visit may last before the bot gives up on it and lets the run go on.
    static constexpr int kGiveUpFrames = 3000;

    explicit ShopVisit(uint32_t seed);

    bool IsActive(const BotContext& bot) const override;
    FingerStep Next(const BotContext& bot, const FingerState& finger) override;
    void OnLeft() override;

    int Purchases() const { return m_purchases; }
    double CoinsSpent() const { return m_coinsSpent; }
    int Visits() const { return m_visits; }

private:
    // One tap on `button` once the same button has been the choice for kSettleFrames frames.
    FingerStep Tap(platform::engine::Button* button);
    FingerStep Shop(const BotContext& bot, Tolmo::Modules::Shop::Ui::ShopPanel& shop);
    FingerStep Swipe(Tolmo::Modules::Shop::Ui::ShopPanel& shop, bool toNext);
    void EndVisit();

    mutable std::mt19937 m_random;
    // Seen before each frame (IsActive is asked every frame, active or not).
    mutable bool m_menuWasShown = false;
    mutable int m_menuVisits = 0;
    mutable int m_nextVisit = kFirstVisit;
    mutable bool m_wanted = false;
    bool m_opened = false;
    int m_frames = 0;
    const Tolmo::Modules::Shop::AbstractShopItemConfig* m_target = nullptr;
    bool m_targetChosen = false;
    bool m_buyPressed = false;
    double m_coinsBeforeBuy = 0;
    int m_swipeFrame = -1;
    platform::engine::Ref<platform::engine::Button> m_seen;
    int m_seenFrames = 0;
    int m_purchases = 0;
    double m_coinsSpent = 0;
    int m_visits = 0;
};

}  // namespace app::bot
