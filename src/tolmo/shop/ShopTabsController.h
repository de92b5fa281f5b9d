// Lays the selected tab's items out on horizontally scrolling pages of cells, keeps a row of page markers,
// turns swipes into page flips that snap with a short animation, and plays the album's roulette.
//
// Scroll positions are normalised: page p of n sits at p / (n - 1); with one page the position stays at 0.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/assets/AssetsFwd.h"
#include "platform/assets/IInjectable.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineFwd.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "tolmo/data/DataFwd.h"
#include "tolmo/shop/ShopFwd.h"

namespace Tolmo::Modules::Shop {

class ShopTabsController final : public platform::engine::Component, public platform::assets::IInjectable {
public:
    // A drag beyond this share of a page flips to the neighbour page.
    static constexpr float kFlipThreshold = 0.1f;
    static constexpr float kFlipSeconds = 0.25f;
    static constexpr float kReturnSeconds = 0.15f;
    // Closer than this to the current page needs no return.
    static constexpr float kReturnTolerance = 0.001f;

    using EndAction = std::function<void(ShopElement* landedOn)>;

    // Editor-set.
    std::vector<platform::engine::Ref<ShopTabElement>> m_tabs;
    platform::engine::Ref<platform::engine::ScrollRect> m_scroll;
    platform::engine::Ref<platform::engine::RectTransform> m_pagesLayoutGroup;
    platform::engine::Ref<platform::engine::Transform> m_pageMapRoot;
    // A page (a ShopGridElement whose cells set the capacity) and a marker (a ShopPageMapElement).
    std::shared_ptr<const platform::assets::ObjectTemplate> m_pageItem;
    std::shared_ptr<const platform::assets::ObjectTemplate> m_pageMapItem;

    platform::engine::EventSink<ShopElement&> OnSelectItemEvent() { return m_onSelectItemEvent.Sink(); }
    platform::engine::EventSink<ShopTabElement&> OnSelectTabEvent() { return m_onSelectTabEvent.Sink(); }

    void Inject(platform::di::DiContainer& container) override;
    void OnDestroy() override;
    void LateUpdate() override;

    // Keeps the arguments and shows the tabs, selecting StartTab (the first tab when it names none).
    void Initialize(std::shared_ptr<ShowArgs> args);
    void DeInitialize();
    // Raises OnSelectTabEvent, then OnSelectItemEvent for the cell of the item equipped of the first item's
    // kind, else the first cell.
    void SelectTab(int tabIndex);
    void SetItems();
    // Moves the view to the cell's page; with `force`, raises OnSelectItemEvent for it.
    void SelectItem(ShopElement* element, bool force);
    void UpdateItems();
    // The roulette over the album's cells, landing on the entry's cell; `end` hears the cell landed on.
    void StartRandom(const AlbumItemConfig& albumItemConfig, EndAction end);
    bool IsRandomRunning() const { return m_random.IsRunning(); }

    float ScrollHorizontalNormalizedPosition() const;
    void SetScrollHorizontalNormalizedPosition(float position);

    const ShopItemsConfigBase* CurrentTab() const { return m_currentTab; }
    int CurrentTabIndex() const { return m_currentTabIndex; }
    const std::vector<platform::engine::Ref<ShopElement>>& Items() const { return m_items; }
    int PagesCount() const { return m_pagesCount; }
    // Cells per page.
    int Capacity() const;
    int CurrentPage() const { return m_currectScroll; }
    bool IsTranslating() const { return m_isTranslate; }
    const std::vector<platform::engine::Ref<ShopPageMapElement>>& PageMarkers() const { return m_pageMapElements; }

private:
    float Step() const { return m_pagesCount > 1 ? 1.0f / static_cast<float>(m_pagesCount - 1) : 0.0f; }
    void ClearPages();
    void CheckPageFlip();
    void ReturnToCurrentPage();
    void UpdateMarkers();
    void StartPageAnimation(float target, float duration);
    void StopPageAnimation();
    platform::engine::Routine PageAnimation(float target, float duration);
    platform::engine::Routine RandomAnimation(std::vector<platform::engine::Ref<ShopElement>> roulette,
                                              platform::engine::Ref<ShopElement> target, int page, EndAction end);
    void Highlight(ShopElement* cell);
    bool FingerDown() const;

    platform::engine::Event<ShopElement&> m_onSelectItemEvent;
    platform::engine::Event<ShopTabElement&> m_onSelectTabEvent;

    ::Modules::Core::Modules::Scripts::Model::User::User* m_user = nullptr;
    ShopConfig* m_config = nullptr;
    platform::di::DiContainer* m_container = nullptr;

    std::shared_ptr<ShowArgs> m_args;
    platform::engine::Ref<ShopElement> m_selectedElement;
    std::vector<platform::engine::Ref<ShopElement>> m_items;
    std::vector<platform::engine::Ref<ShopGridElement>> m_pages;
    std::vector<platform::engine::Ref<ShopPageMapElement>> m_pageMapElements;
    const ShopItemsConfigBase* m_currentTab = nullptr;
    int m_currentTabIndex = -1;
    int m_pagesCount = 0;
    int m_currectScroll = 0;
    bool m_isTap = false;
    bool m_isTranslate = false;
    bool m_pressed = false;
    bool m_released = false;
    platform::engine::RoutineHandle m_translate;
    platform::engine::RoutineHandle m_random;
    std::vector<platform::engine::Connection> m_tabClicks;
    std::vector<platform::engine::Connection> m_cellClicks;
    platform::engine::Connection m_fingerDown;
    platform::engine::Connection m_fingerUp;
};

}  // namespace Tolmo::Modules::Shop
