/*
 * Visits the shop from the menu and tries to buy one item with coins. IsActive() counts the menu's
 * showings and decides when a visit is due; Next() then opens the shop and hands over to Shop(),
 * which picks a target once and works towards it by tab, page, cell and buy button. Each frame the
 * state is read afresh from the panels, so a step is repeated until its effect is seen. Dropping
 * the target is the common way out: with none left, Shop() taps the close button, and Next() ends
 * the visit once the panel is gone.
 */
#include "bot/ShopVisit.h"

#include <limits>

#include "bot/ScreenPresser.h"
#include "platform/di/DiContainer.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/ScrollRect.h"
#include "tolmo/data/user/User.h"
#include "tolmo/flow/ui/MenuPanel.h"
#include "tolmo/shop/ShopPanel.h"
#include "tolmo/ui/PanelRegistry.h"
#include "tolmo/ui/UIManager.h"

namespace app::bot {

using platform::engine::Button;
using platform::engine::Vector2;
using Tolmo::GameCore::UI::Panels::MenuPanel;
using Tolmo::Modules::Shop::AbstractShopItemConfig;
using Tolmo::Modules::Shop::ShopConfig;
using Tolmo::Modules::Shop::Ui::ShopPanel;
using Tolmo::UI::PanelState;
using User = Modules::Core::Modules::Scripts::Model::User::User;

namespace {

// Made once: the bot asks every frame, and a frame of play allocates nothing.
const std::string& MenuKey() {
    static const std::string key = Meta::UI::PanelKeys::kMenuPanel;
    return key;
}
const std::string& ShopKey() {
    static const std::string key = Meta::UI::PanelKeys::kShopPanel;
    return key;
}

// Null when there is no UI manager, no panel under the key, or a panel of another type.
template <class T>
T* FindPanel(const BotContext& bot, const std::string& key) {
    auto* ui = bot.Container().TryResolve<Tolmo::UI::UIManager>();
    return ui ? dynamic_cast<T*>(ui->TryGetPanel(key)) : nullptr;
}

bool Shown(const Tolmo::UI::UIPanel* panel) {
    return panel && panel->GetGameObject().ActiveInHierarchy() && panel->State() == PanelState::Show;
}

// Looser than Shown(): it accepts each state but Hide, so a panel that is not fully shown yet
// still counts.
bool IsUp(const Tolmo::UI::UIPanel* panel) {
    return panel && panel->State() != PanelState::Hide;
}

bool Pressable(const Button* button) {
    return button && button->IsActiveAndEnabled() && button->IsInteractable();
}

// The cheapest item for coins the user does not own, may have at their level and can pay for; the first in
// catalogue order among equals.
const AbstractShopItemConfig* CheapestAffordable(const ShopConfig& config, const User& user) {
    const AbstractShopItemConfig* best = nullptr;
    for (int t = 0; t < config.TabsCount(); ++t) {
        const auto* tab = config.GetTabConfig(t);
        if (tab->IsAlbum()) continue;
        for (const AbstractShopItemConfig* item : tab->Items()) {
            if (item->PriceType != Tolmo::Modules::Shop::ShopPriceType::Coins) continue;
            if (user.GetItem(std::optional<std::string>(item->Id()))) continue;
            // A price equal to the balance is affordable: 500 coins buy an item priced 500.
            if (user.Data()->CurrentLevelNumber < item->UnlockLevel || item->Price > user.CoinsCount()) continue;
            if (!best || item->Price < best->Price) best = item;
        }
    }
    return best;
}

// Compares addresses, so the item must come from this same config.
int TabOf(const ShopConfig& config, const AbstractShopItemConfig& item) {
    for (int t = 0; t < config.TabsCount(); ++t) {
        for (const AbstractShopItemConfig* each : config.GetTabConfig(t)->Items()) {
            if (each == &item) return t;
        }
    }
    return -1;
}

}  // namespace

ShopVisit::ShopVisit(uint32_t seed) : m_random(seed) {}

// Also keeps the visit schedule, so it has to be asked while the menu is hidden as well: a showing
// counts only on the change from hidden to shown. A visit that falls due on showing 5 puts the
// next on showing 7 or 8.
bool ShopVisit::IsActive(const BotContext& bot) const {
    const bool menuShown = Shown(FindPanel<MenuPanel>(bot, MenuKey()));
    if (menuShown && !m_menuWasShown) {
        ++m_menuVisits;
        if (m_menuVisits >= m_nextVisit) {
            m_wanted = true;
            m_nextVisit = m_menuVisits + 2 + static_cast<int>(m_random() % 2);
        }
    }
    m_menuWasShown = menuShown;
    // A visit under way stays active after the menu has gone, and so does a shop that was opened
    // by something else.
    return (m_wanted && menuShown) || m_opened || IsUp(FindPanel<ShopPanel>(bot, ShopKey()));
}

// Only the settling count is forgotten; an unfinished visit keeps its target and its frame count.
void ShopVisit::OnLeft() {
    m_seen = nullptr;
    m_seenFrames = 0;
}

// Clears what belongs to one visit. The totals of visits, purchases and coins spent are kept, as
// is the schedule.
void ShopVisit::EndVisit() {
    m_wanted = false;
    m_opened = false;
    m_frames = 0;
    m_target = nullptr;
    m_targetChosen = false;
    m_buyPressed = false;
    m_swipeFrame = -1;
    m_seen = nullptr;
    m_seenFrames = 0;
}

FingerStep ShopVisit::Tap(Button* button) {
    if (!Pressable(button)) {
        m_seen = nullptr;
        m_seenFrames = 0;
        return FingerStep::Stay();
    }
    if (m_seen.Get() != button) {
        m_seen = button;
        m_seenFrames = 0;
    }
    // The button must be pressable on kSettleFrames calls in a row; a different or unpressable one
    // starts the count again. The count is also cleared after a press, so a second tap has to
    // settle anew.
    if (++m_seenFrames < kSettleFrames) return FingerStep::Stay();
    m_seen = nullptr;
    m_seenFrames = 0;
    return FingerStep::Down(ScreenPresser::Centre(*button));
}

FingerStep ShopVisit::Next(const BotContext& bot, const FingerState& finger) {
    // Lifts a tap on the frame after it went down. During a swipe m_swipeFrame is 0 or more, and
    // the finger stays down until Swipe() lifts it.
    if (finger.down && m_swipeFrame < 0) return FingerStep::Up(finger.position);
    ShopPanel* shop = FindPanel<ShopPanel>(bot, ShopKey());
    if (++m_frames > kGiveUpFrames) {
        // Left to the screen presser from here; a shop still up is closed by the next visit.
        EndVisit();
        return finger.down ? FingerStep::Up(finger.position) : FingerStep::Stay();
    }
    if (!m_opened) {
        // A shop that is already up is taken over without counting as a visit of the bot's own.
        if (IsUp(shop)) {
            m_opened = true;
        } else {
            MenuPanel* menu = FindPanel<MenuPanel>(bot, MenuKey());
            const FingerStep step = Tap(menu ? menu->m_shopButton.Get() : nullptr);
            if (step.kind == FingerStep::Kind::Down) {
                m_opened = true;
                ++m_visits;
            }
            return step;
        }
    }
    if (!IsUp(shop)) {
        // Not up yet, or closed by the bot's last press.
        if (m_targetChosen) EndVisit();
        return FingerStep::Stay();
    }
    if (shop->State() != PanelState::Show || shop->IsRandomAnimation()) return FingerStep::Stay();
    return Shop(bot, *shop);
}

FingerStep ShopVisit::Shop(const BotContext& bot, ShopPanel& shop) {
    const User& user = bot.Container().Resolve<User>();
    const ShopConfig& config = bot.Container().Resolve<ShopConfig>();
    if (!m_targetChosen) {
        // Set even when nothing is affordable, so the catalogue is searched once per visit and an
        // empty result leads straight to closing.
        m_targetChosen = true;
        m_target = CheapestAffordable(config, user);
    }
    // Reached after the buy tap has been lifted. The purchase is counted only if the user now owns
    // the item, and the target is dropped either way, so a visit presses buy at most once.
    if (m_buyPressed && m_target) {
        if (user.GetItem(std::optional<std::string>(m_target->Id()))) {
            ++m_purchases;
            m_coinsSpent += m_target->Price;
        }
        m_target = nullptr;
    }
    Tolmo::Modules::Shop::ShopTabsController* tabs = shop.m_tabsController.Get();
    if (!m_target || !tabs) return Tap(shop.m_closeButton.Get());

    const int tab = TabOf(config, *m_target);
    if (tabs->CurrentTabIndex() != tab) {
        auto* element = tab >= 0 && tab < static_cast<int>(tabs->m_tabs.size()) ? tabs->m_tabs[tab].Get() : nullptr;
        // With no tab to press, the target is given up and the next frame turns to the close
        // button.
        if (!element) m_target = nullptr;
        return Tap(element ? element->m_button.Get() : nullptr);
    }
    const Tolmo::Modules::Shop::ShopElement* selected = shop.SelectedElement();
    if (!selected || selected->Config() != m_target) {
        const auto& cells = tabs->Items();
        for (size_t i = 0; i < cells.size(); ++i) {
            if (!cells[i] || cells[i]->Config() != m_target) continue;
            // Cells are numbered across the pages: with 9 to a page, cell 13 is on page 1, counted
            // from 0.
            const int page = static_cast<int>(i) / tabs->Capacity();
            // A swipe already begun is carried on even when the right page is showing, since the
            // finger must still be lifted.
            if (page != tabs->CurrentPage() || m_swipeFrame >= 0) return Swipe(shop, page > tabs->CurrentPage());
            return Tap(cells[i]->m_button.Get());
        }
        m_target = nullptr;
        return FingerStep::Stay();
    }
    // The item is selected but cannot be bought now, so it is dropped without waiting.
    if (!Pressable(shop.m_buyButton.Get())) {
        m_target = nullptr;
        return FingerStep::Stay();
    }
    const FingerStep step = Tap(shop.m_buyButton.Get());
    if (step.kind == FingerStep::Kind::Down) m_buyPressed = true;
    return step;
}

FingerStep ShopVisit::Swipe(ShopPanel& shop, bool toNext) {
    // Across the pages from one side towards the other, held while the page flips, then lifted.
    constexpr int kMoveFrames = 8;
    constexpr int kHoldFrames = 20;
    const auto* view =
        dynamic_cast<const platform::engine::RectTransform*>(&shop.m_tabsController->m_scroll->GetTransform());
    const platform::engine::Rect area = view->WorldRect();
    const Vector2 centre{area.x + area.width * 0.5f, area.y + area.height * 0.5f};
    // For an area 1000 wide centred at 500, the next page is reached by dragging from 800 to 200,
    // and the previous one from 200 to 800.
    const float reach = area.width * 0.3f * (toNext ? 1.0f : -1.0f);
    const Vector2 from{centre.x + reach, centre.y};
    const Vector2 to{centre.x - reach, centre.y};
    // One step per call, starting from -1: frame 0 presses, 1 to 8 move in equal parts, 9 to 27
    // hold, and 28 lifts and resets the counter for another swipe.
    const int frame = ++m_swipeFrame;
    if (frame == 0) return FingerStep::Down(from);
    if (frame <= kMoveFrames) {
        const float t = static_cast<float>(frame) / kMoveFrames;
        return FingerStep::Move({from.x + (to.x - from.x) * t, from.y});
    }
    if (frame < kMoveFrames + kHoldFrames) return FingerStep::Stay();
    m_swipeFrame = -1;
    return FingerStep::Up(to);
}

}  // namespace app::bot
