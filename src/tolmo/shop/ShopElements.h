// The shop's small interface pieces: an item cell (ShopElement), a page of cells (ShopGridElement), a tab
// button (ShopTabElement) and a page marker (ShopPageMapElement).
#pragma once

#include <string>
#include <vector>

#include "platform/assets/IInjectable.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineFwd.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "tolmo/data/DataFwd.h"
#include "tolmo/shop/ShopFwd.h"

namespace Tolmo::Modules::Shop {

// A price as the shop shows it: the short money form, "0" for nothing.
std::string PriceText(double price);

// One item cell.
class ShopElement : public platform::engine::Component, public platform::assets::IInjectable {
public:
    // Editor-set.
    platform::engine::Ref<platform::engine::GameObject> m_view;
    std::vector<platform::engine::Ref<platform::engine::Image>> m_icons;
    platform::engine::Ref<platform::engine::GameObject> m_hideIcon;
    platform::engine::Ref<platform::engine::GameObject> m_lockedBackground;
    platform::engine::Ref<platform::engine::GameObject> m_background;
    std::vector<platform::engine::Ref<platform::engine::GameObject>> m_selected;
    platform::engine::Ref<platform::engine::GameObject> m_equiped;
    platform::engine::Ref<platform::engine::GameObject> m_priceDummy;
    platform::engine::Ref<platform::engine::Text> m_priceCount;
    // The item's identifier, where no icon sprite is drawn.
    platform::engine::Ref<platform::engine::Text> m_title;
    // The cell's button, bound to OnSelectItemClick.
    platform::engine::Ref<platform::engine::Button> m_button;

    platform::engine::EventSink<ShopElement&> OnSelectEvent() { return m_onSelectEvent.Sink(); }

    void Inject(platform::di::DiContainer& container) override;
    void Awake() override;

    // None for an empty cell.
    const AbstractShopItemConfig* Config() const { return m_config; }
    bool IsEnabled() const { return m_config != nullptr; }
    bool IsAlbum() const { return m_isAlbum; }
    bool IsSelected() const { return m_isSelected; }

    virtual void Initialize(const AbstractShopItemConfig* config, bool isAlbum);
    virtual void DeInitialize();
    virtual void UpdateItem();
    virtual void SelectItem(bool isSelect);
    virtual void OnSelectItemClick();

private:
    platform::engine::Event<ShopElement&> m_onSelectEvent;
    ::Modules::Core::Modules::Scripts::Model::User::User* m_user = nullptr;
    const AbstractShopItemConfig* m_config = nullptr;
    bool m_isAlbum = false;
    bool m_isSelected = false;
    platform::engine::Connection m_click;
};

// One page of cells; its pre-placed cells set a page's capacity.
class ShopGridElement final : public platform::engine::Component {
public:
    std::vector<platform::engine::Ref<ShopElement>> m_items;

    int ItemsCount() const { return static_cast<int>(m_items.size()); }
    // Cell i gets configs[i] where there is one and is emptied otherwise; returns the cells given a config.
    std::vector<ShopElement*> CreateItems(const std::vector<const AbstractShopItemConfig*>& configs, bool isAlbum);
    void ClearItems();
};

// One tab button.
class ShopTabElement final : public platform::engine::Component {
public:
    // Editor-set.
    platform::engine::Ref<platform::engine::GameObject> m_select;
    platform::engine::Ref<platform::engine::GameObject> m_unselect;
    platform::engine::Ref<platform::engine::GameObject> m_indicator;
    platform::engine::Ref<platform::engine::Button> m_button;
    platform::engine::Ref<platform::engine::Text> m_label;

    platform::engine::EventSink<ShopTabElement&> OnSelectTabEvent() { return m_onSelectTabEvent.Sink(); }

    void Awake() override;
    const ShopItemsConfigBase* Config() const { return m_config; }
    // Shown only with a tab; unselected, indicator hidden.
    void Initialize(const ShopItemsConfigBase* config);
    void SelectTab(bool isVisible);
    void ShowIndicator();
    void OnSelectTabClick();
    void DeInitialize() { m_config = nullptr; }

private:
    platform::engine::Event<ShopTabElement&> m_onSelectTabEvent;
    const ShopItemsConfigBase* m_config = nullptr;
    platform::engine::Connection m_click;
};

// One page marker.
class ShopPageMapElement final : public platform::engine::Component {
public:
    platform::engine::Ref<platform::engine::GameObject> m_select;
    platform::engine::Ref<platform::engine::GameObject> m_unselect;
    void SetActive(bool isActive);
    bool IsActive() const { return m_isActive; }

private:
    bool m_isActive = false;
};

}  // namespace Tolmo::Modules::Shop
