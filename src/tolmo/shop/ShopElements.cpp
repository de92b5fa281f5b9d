/*
 * Fills the shop's cells, tabs and page marks from the configuration and passes button clicks on
 * as events. The grid hands each cell a configuration, or null to hide it, and the cell compares
 * that item with what the user owns and has equipped to choose its visible parts. A cell must be
 * injected before it is given a configuration, since UpdateItem reads the user.
 */
#include "tolmo/shop/ShopElements.h"

#include "platform/di/DiContainer.h"
#include "platform/engine/Check.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"
#include "tolmo/data/user/User.h"
#include "tolmo/rewards/GameStrings.h"
#include "tolmo/shop/ShopConfig.h"

namespace Tolmo::Modules::Shop {

using ::Modules::Core::Modules::Scripts::Model::User::User;

namespace {
// A reference that is not set is skipped, so a cell or tab may lack some of these parts.
void Show(const platform::engine::Ref<platform::engine::GameObject>& object, bool show) {
    if (auto* o = object.Get()) o->SetActive(show);
}
}  // namespace

std::string PriceText(double price) {
    return Rewards::GameStrings::GetMoneyShortVariant(price, "0");
}

void ShopElement::Inject(platform::di::DiContainer& container) {
    m_user = &container.Resolve<User>();
}

void ShopElement::Awake() {
    if (m_button) m_click = m_button->OnClick().Subscribe([this] { OnSelectItemClick(); });
}

void ShopElement::Initialize(const AbstractShopItemConfig* config, bool isAlbum) {
    m_config = config;
    m_isAlbum = isAlbum;
    Show(m_view, config != nullptr);
    if (!config) return;
    if (m_priceCount) m_priceCount->SetText(PriceText(config->Price));
    if (m_title) m_title->SetText(config->Id());
    for (const auto& icon : m_icons) {
        if (!icon) continue;
        icon->SetSprite(config->Icon);
        icon->SetColor(config->IconColor);
    }
    SelectItem(false);
    UpdateItem();
}

void ShopElement::DeInitialize() {
    m_config = nullptr;
    m_isSelected = false;
}

void ShopElement::UpdateItem() {
    if (!m_config) return;
    ENGINE_CHECK(m_user, "a shop cell was used before it was injected");
    const auto owned = m_user->GetItem(std::optional<std::string>(m_config->Id()));
    const bool equipped = owned && m_user->IsEquippedItem(*owned);
    // An unowned item gets the locked background in a plain tab, but the normal background with
    // the hiding icon in an album. The price shows only while an item sold for Coins is unowned.
    Show(m_lockedBackground, !owned && !m_isAlbum);
    Show(m_background, owned || m_isAlbum);
    Show(m_hideIcon, !owned && m_isAlbum);
    Show(m_priceDummy, !owned && m_config->PriceType == ShopPriceType::Coins);
    Show(m_equiped, equipped);
}

void ShopElement::SelectItem(bool isSelect) {
    m_isSelected = isSelect;
    for (const auto& selected : m_selected) Show(selected, isSelect);
}

void ShopElement::OnSelectItemClick() {
    m_onSelectEvent.Invoke(*this);
}

std::vector<ShopElement*> ShopGridElement::CreateItems(const std::vector<const AbstractShopItemConfig*>& configs,
                                                       bool isAlbum) {
    std::vector<ShopElement*> created;
    // Walks the cells, not the configurations: with 6 cells and 4 configurations the last two
    // cells are hidden, and with 8 configurations the last two are not shown.
    for (size_t i = 0; i < m_items.size(); ++i) {
        ShopElement* cell = m_items[i].Get();
        if (!cell) continue;
        const AbstractShopItemConfig* config = i < configs.size() ? configs[i] : nullptr;
        cell->Initialize(config, isAlbum);
        if (config) created.push_back(cell);
    }
    return created;
}

// Cells keep their current look; without a configuration, UpdateItem does nothing until the next
// Initialize.
void ShopGridElement::ClearItems() {
    for (const auto& cell : m_items) {
        if (cell) cell->DeInitialize();
    }
}

void ShopTabElement::Awake() {
    if (m_button) m_click = m_button->OnClick().Subscribe([this] { OnSelectTabClick(); });
}

void ShopTabElement::Initialize(const ShopItemsConfigBase* config) {
    GetGameObject().SetActive(config != nullptr);
    m_config = config;
    if (m_label && config) m_label->SetText(config->m_name);
    SelectTab(false);
    Show(m_indicator, false);
}

void ShopTabElement::SelectTab(bool isVisible) {
    Show(m_select, isVisible);
    Show(m_unselect, !isVisible);
    // Selecting a tab clears its indicator; unselecting leaves it alone, so a mark set by
    // ShowIndicator lasts until the tab is opened or initialized again.
    if (isVisible) Show(m_indicator, false);
}

void ShopTabElement::ShowIndicator() {
    Show(m_indicator, true);
}

void ShopTabElement::OnSelectTabClick() {
    m_onSelectTabEvent.Invoke(*this);
}

void ShopPageMapElement::SetActive(bool isActive) {
    m_isActive = isActive;
    Show(m_select, isActive);
    Show(m_unselect, !isActive);
}

}  // namespace Tolmo::Modules::Shop
