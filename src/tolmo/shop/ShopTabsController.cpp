/*
 * Shows one shop tab at a time as pages of cells, and owns the scroll position, the page index and
 * the roulette that moves over those cells. Inject comes first, since Initialize reads the config
 * it resolves; Initialize then selects a tab, which rebuilds the pages and raises the selection
 * events. Finger callbacks leave flags that LateUpdate turns into page flips or a slide back. The
 * page animation and the roulette are separate routines writing the same scroll position, so
 * StartRandom stops the first and the swipe code stands aside while the second runs.
 */
#include "tolmo/shop/ShopTabsController.h"

#include <algorithm>
#include <cmath>

#include "platform/assets/ObjectTemplate.h"
#include "platform/di/DiContainer.h"
#include "platform/engine/Check.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/ScrollRect.h"
#include "platform/input/FingerInput.h"
#include "tolmo/data/user/User.h"
#include "tolmo/shop/ShopConfig.h"
#include "tolmo/shop/ShopElements.h"
#include "tolmo/shop/ShopModule.h"

namespace Tolmo::Modules::Shop {

using ::Modules::Core::Modules::Scripts::Model::User::User;
using platform::engine::Ref;
using platform::engine::Routine;

// The finger callbacks raise flags and do nothing else; LateUpdate consumes them, so page changes
// caused by touch happen at one point of the frame.
void ShopTabsController::Inject(platform::di::DiContainer& container) {
    m_user = &container.Resolve<User>();
    m_config = &container.Resolve<ShopConfig>();
    m_container = &container;
    auto& input = platform::input::FingerInput::Instance();
    m_fingerDown = input.OnFingerDown().Subscribe([this](platform::input::Finger&) { m_pressed = true; });
    m_fingerUp = input.OnFingerUp().Subscribe([this](platform::input::Finger&) { m_released = true; });
}

// Both callbacks capture this, so they have to be cut off before the component is gone.
void ShopTabsController::OnDestroy() {
    m_fingerDown.Disconnect();
    m_fingerUp.Disconnect();
}

void ShopTabsController::Initialize(std::shared_ptr<ShowArgs> args) {
    m_args = std::move(args);
    m_tabClicks.clear();
    // The slot number is also the config number, so an empty slot leaves a gap and does not shift
    // the rest: with slot 1 missing, slot 2 still opens tab config 2.
    for (size_t i = 0; i < m_tabs.size(); ++i) {
        ShopTabElement* tab = m_tabs[i].Get();
        if (!tab) continue;
        tab->Initialize(m_config->GetTabConfig(static_cast<int>(i)));
        m_tabClicks.push_back(tab->OnSelectTabEvent().Subscribe([this, i](ShopTabElement&) {
            // The roulette owns the view until it lands.
            if (!IsRandomRunning()) SelectTab(static_cast<int>(i));
        }));
    }
    // Raises the selection events during this call, so a listener has to be subscribed before
    // Initialize to hear the first selection.
    SelectTab(m_args ? m_args->StartTab : 0);
}

// Stops both routines before the cells they work on are destroyed. A roulette cut short here does
// not reach its end action, and m_isTranslate is lowered by hand because the routine that would
// lower it is gone.
void ShopTabsController::DeInitialize() {
    StopRoutine(m_translate);
    StopRoutine(m_random);
    m_isTranslate = false;
    m_tabClicks.clear();
    for (const auto& tab : m_tabs) {
        if (tab) tab->DeInitialize();
    }
    m_currentTab = nullptr;
    m_currentTabIndex = -1;
    ClearPages();
    m_args.reset();
}

// Pages come from one template, so the first page with cells answers for the others. The fallback
// of 1 keeps the divisions in SelectItem and StartRandom valid when there are no pages.
int ShopTabsController::Capacity() const {
    for (const auto& page : m_pages) {
        if (page && page->ItemsCount() > 0) return page->ItemsCount();
    }
    return 1;
}

// Pages and markers are switched off before Destroy, so they stop showing at once whenever the
// destruction itself takes effect. The selected cell is forgotten too, as it belonged to a page
// that is going away.
void ShopTabsController::ClearPages() {
    m_cellClicks.clear();
    for (const auto& page : m_pages) {
        ShopGridElement* grid = page.Get();
        if (!grid) continue;
        grid->ClearItems();
        grid->GetGameObject().SetActive(false);
        platform::engine::Object::Destroy(grid->GetGameObject());
    }
    for (const auto& marker : m_pageMapElements) {
        if (!marker) continue;
        marker->GetGameObject().SetActive(false);
        platform::engine::Object::Destroy(marker->GetGameObject());
    }
    m_pages.clear();
    m_pageMapElements.clear();
    m_items.clear();
    m_selectedElement = nullptr;
    m_pagesCount = 0;
    m_currectScroll = 0;
}

// An index without a config falls back to tab 0; if that has none either, the current tab and its
// pages stay as they were.
void ShopTabsController::SelectTab(int tabIndex) {
    const ShopItemsConfigBase* tab = m_config->GetTabConfig(tabIndex);
    if (!tab) {
        tabIndex = 0;
        tab = m_config->GetTabConfig(0);
    }
    if (!tab) return;
    StopRoutine(m_translate);
    m_isTranslate = false;
    m_currentTab = tab;
    m_currentTabIndex = tabIndex;
    for (size_t i = 0; i < m_tabs.size(); ++i) {
        if (m_tabs[i]) m_tabs[i]->SelectTab(static_cast<int>(i) == tabIndex);
    }
    // The cells are rebuilt before the tab event, so its listeners already find the new tab in
    // Items() and PagesCount().
    SetItems();
    if (ShopTabElement* element = tabIndex < static_cast<int>(m_tabs.size()) ? m_tabs[tabIndex].Get() : nullptr) {
        m_onSelectTabEvent.Invoke(*element);
    }
    // An empty tab raises the tab event but no item event, so listeners must not count on always
    // getting both.
    if (m_items.empty()) return;
    ShopElement* initial = m_items.front().Get();
    if (initial && initial->Config()) {
        // The first item's kind decides which equipped item is looked for. If cells hold a, b and
        // c and b is equipped for that kind, b is selected; with nothing equipped, or its cell not
        // in this tab, a stays selected.
        const auto equipped = m_user->GetEquippedItem(initial->Config()->ItemKind());
        for (const auto& cell : m_items) {
            if (equipped && cell && cell->Config() && equipped->Id() == cell->Config()->Id()) {
                initial = cell.Get();
                break;
            }
        }
    }
    SelectItem(initial, true);
}

void ShopTabsController::SetItems() {
    ClearPages();
    if (!m_currentTab || !m_pageItem || !m_pagesLayoutGroup) return;
    const std::vector<const AbstractShopItemConfig*> configs = m_currentTab->Items();
    const bool isAlbum = m_currentTab->IsAlbum();
    size_t placed = 0;
    // At least one page, so an empty tab still shows its (empty) page.
    do {
        platform::engine::GameObject* object = m_pageItem->Instantiate(m_pagesLayoutGroup.Get(), false, m_container);
        ShopGridElement* page = object ? object->GetComponent<ShopGridElement>() : nullptr;
        ENGINE_CHECK(page, "the shop's page template has no ShopGridElement at its root");
        // A page without cells would place nothing, so the loop below would never reach the end of
        // the configs.
        if (page->ItemsCount() == 0) {
            platform::engine::Object::Destroy(*object);
            ENGINE_FAIL("the shop's page template has no cells");
            return;
        }
        std::vector<const AbstractShopItemConfig*> slice;
        // Takes the next run of configs, at most one page long: 14 items on pages of six become
        // slices of 6, 6 and 2.
        for (size_t i = placed; i < configs.size() && slice.size() < static_cast<size_t>(page->ItemsCount()); ++i) {
            slice.push_back(configs[i]);
        }
        placed += slice.size();
        // Cells are appended page by page in config order; SelectItem and StartRandom rely on this
        // when they divide an index by the capacity to find the page.
        for (ShopElement* cell : page->CreateItems(slice, isAlbum)) {
            m_items.emplace_back(cell);
            m_cellClicks.push_back(
                cell->OnSelectEvent().Subscribe([this](ShopElement& clicked) { m_onSelectItemEvent.Invoke(clicked); }));
        }
        m_pages.emplace_back(page);
    } while (placed < configs.size());
    m_pagesCount = static_cast<int>(m_pages.size());

    // Pages side by side, each as wide as the view; the content spans them all.
    const platform::engine::Vector2 pageSize =
        dynamic_cast<platform::engine::RectTransform&>(m_pages.front()->GetTransform()).SizeDelta();
    platform::engine::RectTransform& content = *m_pagesLayoutGroup;
    content.SetAnchors({0, 0.5f}, {0, 0.5f});
    content.SetPivot({0, 0.5f});
    content.SetSizeDelta({pageSize.x * static_cast<float>(m_pagesCount), pageSize.y});
    content.SetAnchoredPosition({0, 0});
    // Centres each page in its own strip of the content. With three pages 960 wide the content is
    // 2880 and the centres lie at 480, 1440 and 2400.
    for (int i = 0; i < m_pagesCount; ++i) {
        auto& rect = dynamic_cast<platform::engine::RectTransform&>(m_pages[i]->GetTransform());
        rect.SetAnchors({0, 0.5f}, {0, 0.5f});
        rect.SetPivot({0.5f, 0.5f});
        rect.SetAnchoredPosition({pageSize.x * (static_cast<float>(i) + 0.5f), 0});
    }
    if (m_pageMapItem && m_pageMapRoot) {
        for (int i = 0; i < m_pagesCount; ++i) {
            platform::engine::GameObject* object = m_pageMapItem->Instantiate(m_pageMapRoot.Get());
            auto* marker = object ? object->GetComponent<ShopPageMapElement>() : nullptr;
            ENGINE_CHECK(marker, "the shop's page marker template has no ShopPageMapElement at its root");
            // Spreads the markers evenly around the root's centre, 1.6 marker widths apart: three
            // markers 36 wide land at -57.6, 0 and 57.6.
            if (auto* rect = dynamic_cast<platform::engine::RectTransform*>(&object->GetTransform())) {
                const float width = rect->SizeDelta().x * 1.6f;
                rect->SetAnchoredPosition({(static_cast<float>(i) - (m_pagesCount - 1) * 0.5f) * width, 0});
            }
            m_pageMapElements.emplace_back(marker);
        }
    }
    m_currectScroll = 0;
    SetScrollHorizontalNormalizedPosition(0);
    UpdateMarkers();
}

// The view moves only for a cell of the current tab and only when its page is not the current one.
// With six cells a page, index 7 gives page 1. The event depends on force alone, not on whether
// the view moved.
void ShopTabsController::SelectItem(ShopElement* element, bool force) {
    if (!element) return;
    m_selectedElement = element;
    const auto it =
        std::find_if(m_items.begin(), m_items.end(), [&](const auto& cell) { return cell.Get() == element; });
    if (it != m_items.end()) {
        const int page = static_cast<int>(it - m_items.begin()) / Capacity();
        if (page != m_currectScroll) {
            // Stopped before the index changes, as a running animation would go on writing its own
            // target over the new position.
            StopPageAnimation();
            m_currectScroll = page;
            SetScrollHorizontalNormalizedPosition(Step() * static_cast<float>(page));
            UpdateMarkers();
        }
    }
    if (force) m_onSelectItemEvent.Invoke(*element);
}

void ShopTabsController::UpdateItems() {
    for (const auto& cell : m_items) {
        if (cell) cell->UpdateItem();
    }
}

float ShopTabsController::ScrollHorizontalNormalizedPosition() const {
    return m_scroll ? m_scroll->HorizontalNormalizedPosition() : 0.0f;
}

void ShopTabsController::SetScrollHorizontalNormalizedPosition(float position) {
    if (m_scroll) m_scroll->SetHorizontalNormalizedPosition(position);
}

bool ShopTabsController::FingerDown() const {
    return !platform::input::FingerInput::Instance().GetFingers().empty();
}

// Both flags are cleared as they are read, so a press or release counts for one frame. With two
// fingers down, lifting the first does nothing; the page settles on the release that leaves no
// finger.
void ShopTabsController::LateUpdate() {
    const bool pressed = std::exchange(m_pressed, false);
    const bool released = std::exchange(m_released, false);
    if (pressed) m_isTap = true;
    if (FingerDown()) CheckPageFlip();
    if (released && !FingerDown()) {
        m_isTap = false;
        ReturnToCurrentPage();
    }
}

// Works from the live position while a finger is down. With three pages a step is 0.5, so page 0
// flips once the position passes 0.05, and page 1 flips back below 0.45. The first and last pages
// have no neighbour on their outer side.
void ShopTabsController::CheckPageFlip() {
    if (!FingerDown() || m_isTranslate || IsRandomRunning() || m_pagesCount <= 1) return;
    const float position = ScrollHorizontalNormalizedPosition();
    if (position < 0 || position > 1) return;
    const float step = Step();
    const float current = step * static_cast<float>(m_currectScroll);
    float target = 0;
    if (position > current + kFlipThreshold * step && m_currectScroll < m_pagesCount - 1) {
        // The index moves on before the animation starts, so the markers and any later snap
        // already aim at the new page.
        ++m_currectScroll;
        target = current + step;
    } else if (position < current - kFlipThreshold * step && m_currectScroll > 0) {
        --m_currectScroll;
        target = current - step;
    } else {
        return;
    }
    UpdateMarkers();
    StartPageAnimation(target, kFlipSeconds);
}

// Slides back after a drag too short to flip: released at 0.53 on page 1 of three, the view
// returns to 0.5.
void ShopTabsController::ReturnToCurrentPage() {
    if (m_pagesCount <= 1 || IsRandomRunning()) return;
    const float position = ScrollHorizontalNormalizedPosition();
    if (position < 0 || position > 1) return;
    const float target = Step() * static_cast<float>(m_currectScroll);
    if (std::fabs(position - target) <= kReturnTolerance) return;
    StopPageAnimation();
    StartPageAnimation(target, kReturnSeconds);
}

void ShopTabsController::UpdateMarkers() {
    for (size_t i = 0; i < m_pageMapElements.size(); ++i) {
        if (m_pageMapElements[i]) m_pageMapElements[i]->SetActive(static_cast<int>(i) == m_currectScroll);
    }
}

// The flag is raised before the routine starts because the routine lowers it as its last act.
void ShopTabsController::StartPageAnimation(float target, float duration) {
    StopRoutine(m_translate);
    m_isTranslate = true;
    m_translate = StartRoutine(PageAnimation(target, duration));
}

// Snaps to the current page, since a routine stopped midway would leave the view between two
// pages.
void ShopTabsController::StopPageAnimation() {
    if (!m_isTranslate) return;
    StopRoutine(m_translate);
    m_isTranslate = false;
    SetScrollHorizontalNormalizedPosition(Step() * static_cast<float>(m_currectScroll));
}

// Moves linearly and caps the share at 1, so a long frame cannot overshoot: 0.25 seconds in frames
// of 0.1 gives shares of 0.4, 0.8 and 1.
Routine ShopTabsController::PageAnimation(float target, float duration) {
    const float from = ScrollHorizontalNormalizedPosition();
    float elapsed = 0;
    while (elapsed < duration) {
        elapsed += platform::engine::Time::DeltaTime();
        SetScrollHorizontalNormalizedPosition(from + (target - from) * std::min(elapsed / duration, 1.0f));
        co_await platform::engine::NextFrame{};
    }
    SetScrollHorizontalNormalizedPosition(target);
    // Held in place until the finger is lifted: one touch flips one page.
    while (FingerDown()) {
        SetScrollHorizontalNormalizedPosition(target);
        co_await platform::engine::NextFrame{};
    }
    m_isTranslate = false;
}

// Changes only how the cells look; the selected element stays the same and no event is raised.
// Null clears the highlight everywhere.
void ShopTabsController::Highlight(ShopElement* cell) {
    for (const auto& each : m_items) {
        if (each) each->SelectItem(each.Get() == cell);
    }
}

// If the offered item has no cell in the current tab, end is called with null before this returns,
// so a caller must be ready for that. Otherwise the candidates come only from the target's page:
// index 8 with six cells a page means page 1, cells 6 to 11.
void ShopTabsController::StartRandom(const AlbumItemConfig& albumItemConfig, EndAction end) {
    StopRoutine(m_random);
    StopPageAnimation();
    const std::string& offered = albumItemConfig.ShopItemConfig().Id();
    int targetIndex = -1;
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i] && m_items[i]->Config() && m_items[i]->Config()->Id() == offered) {
            targetIndex = static_cast<int>(i);
            break;
        }
    }
    if (targetIndex < 0) {
        if (end) end(nullptr);
        return;
    }
    const int capacity = Capacity();
    const int page = targetIndex / capacity;
    // Taken now: the offered item is owned by now, the others may become owned later.
    std::vector<Ref<ShopElement>> roulette;
    const auto* album = dynamic_cast<const AlbumItemsConfig*>(m_currentTab);
    for (int i = page * capacity; i < std::min<int>((page + 1) * capacity, static_cast<int>(m_items.size())); ++i) {
        const ShopElement* cell = m_items[i].Get();
        if (!cell || !cell->Config()) continue;
        const AbstractShopItemConfig& item = *cell->Config();
        // Compares addresses, so an album entry matches only when it refers to the very config
        // object the cell shows.
        const bool inAlbum =
            album && std::any_of(album->AlbumItemConfigs().begin(), album->AlbumItemConfigs().end(),
                                 [&](const AlbumItemConfig& e) { return &e.ShopItemConfig() == &item; });
        const bool candidate =
            inAlbum && item.PriceType != ShopPriceType::Free && !m_user->GetItem(std::optional<std::string>(item.Id()));
        // The target no longer passes the ownership test, so it is let in by its index.
        if (candidate || i == targetIndex) roulette.push_back(m_items[i]);
    }
    m_random = StartRoutine(RandomAnimation(std::move(roulette), m_items[targetIndex], page, std::move(end)));
}

Routine ShopTabsController::RandomAnimation(std::vector<Ref<ShopElement>> roulette, Ref<ShopElement> target, int page,
                                            EndAction end) {
    const float speed = m_config->RandomSpeed();
    const float from = ScrollHorizontalNormalizedPosition();
    const float to = Step() * static_cast<float>(page);
    float elapsed = 0;
    while (elapsed < speed) {
        elapsed += platform::engine::Time::DeltaTime();
        SetScrollHorizontalNormalizedPosition(from + (to - from) * std::min(elapsed / speed, 1.0f));
        co_await platform::engine::NextFrame{};
    }
    SetScrollHorizontalNormalizedPosition(to);
    m_currectScroll = page;
    UpdateMarkers();
    // One cell alone skips the loop, where drawing an index different from the previous one would
    // never succeed.
    if (roulette.size() > 1) {
        const int count = static_cast<int>(roulette.size());
        int previous = 0;
        for (int step = 0; step <= m_config->RandomLoop(); ++step) {
            int index = platform::engine::Random::Range(0, count);
            while (index == previous) index = platform::engine::Random::Range(0, count);
            previous = index;
            // The last pass ignores the drawn index and lights the target, so chance affects only
            // the cells shown on the way.
            Highlight(step == m_config->RandomLoop() ? target.Get() : roulette[index].Get());
            elapsed = 0;
            while (elapsed < speed) {
                // Written every frame so that a drag cannot pull the page away while the highlight
                // jumps.
                SetScrollHorizontalNormalizedPosition(to);
                co_await platform::engine::NextFrame{};
                elapsed += platform::engine::Time::DeltaTime();
            }
        }
    } else {
        Highlight(target.Get());
    }
    if (end) end(target.Get());
}

}  // namespace Tolmo::Modules::Shop
