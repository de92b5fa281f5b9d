/*
 * Runs the shop window: tab and cell choices, button clicks and ad callbacks become calls on the
 * module, followed by a redraw. UpdateSelected works out from the selected tab, the selected cell
 * and the user's items which buttons and labels show, and restarts the preview, so handlers change
 * state first and call it afterwards. A random unlock sets m_isRandomAnimation before the item is
 * given and OnRandomEnd clears it; in between, selections are ignored and the action buttons stay
 * hidden. Ad and animation callbacks hold the panel through a Ref, because it may be gone when
 * they arrive.
 */
#include "tolmo/shop/ShopPanel.h"

#include "platform/assets/AssetSystem.h"
#include "platform/assets/ObjectTemplate.h"
#include "platform/di/DiContainer.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Screenshots.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"
#include "platform/l10n/LocalizationManager.h"
#include "tolmo/ads/Ads.h"
#include "tolmo/analytics/Analytics.h"
#include "tolmo/data/user/User.h"
#include "tolmo/rewards/CoinsPanel.h"
#include "tolmo/ui/Layers.h"
#include "tolmo/ui/UI3DObject.h"
#include "tolmo/ui/UIManager.h"

namespace Tolmo::Modules::Shop::Ui {

using ::Modules::Core::Modules::Scripts::Model::User::User;
using platform::engine::GameObject;
using CoinsPanel = ::Modules::Core::Modules::Scripts::UI::Panels::CoinsPanel;
using platform::engine::Ref;

namespace {

// Accepts null, so a view reference left unset in the editor is skipped.
void Show(GameObject* object, bool show) {
    if (object) object->SetActive(show);
}

template <class T>
void Show(const Ref<T>& component, bool show) {
    // Switches the component's whole game object, so a hidden button takes its children with it.
    if (T* c = component.Get()) c->GetGameObject().SetActive(show);
}

// A layer belongs to one object and is not inherited, so the whole tree under the model has to be
// walked.
void SetLayerRecursively(platform::engine::Transform& transform, int layer) {
    transform.GetGameObject().SetLayer(layer);
    for (int i = 0; i < transform.ChildCount(); ++i) SetLayerRecursively(*transform.GetChild(i), layer);
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    // The cast to unsigned char is needed because std::tolower is undefined for negative values
    // other than EOF, which a plain char can hold.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

}  // namespace

void ShopPanel::OnInject(platform::di::DiContainer& container) {
    m_user = &container.Resolve<User>();
    m_adsProxy = &container.Resolve<Ads::IAds>();
    m_analytics = &container.Resolve<Analytics::IAnalytics>();
    m_shopConfig = &container.Resolve<ShopConfig>();
    // The one optional dependency: it may be null, and ShowNotEnoughMoney tests for that.
    m_notification = container.TryResolve<Ads::NotificationPresenter>();
}

void ShopPanel::Awake() {
    // Skips buttons the layout does not have and keeps the connections in m_clicks, apart from
    // m_subscriptions, which DeInitialize clears.
    const auto bind = [this](const Ref<platform::engine::Button>& button, void (ShopPanel::*handler)()) {
        if (button) m_clicks.push_back(button->OnClick().Subscribe([this, handler] { (this->*handler)(); }));
    };
    bind(m_buyButton, &ShopPanel::OnItemBuyClick);
    bind(m_adsButton, &ShopPanel::OnGetItemRewardedClick);
    bind(m_freeButton, &ShopPanel::OnGetFreeItemClick);
    // The cast picks the overload without arguments; the name alone is ambiguous.
    bind(m_equipButton, static_cast<void (ShopPanel::*)()>(&ShopPanel::OnItemEquipClick));
    bind(m_adsRandomButton, &ShopPanel::OnGetRandomItemRewardedClick);
    bind(m_freeRandomButton, &ShopPanel::OnGetFreeRandomItemClick);
    bind(m_coinsRandomButton, &ShopPanel::OnRandomItemBuyClick);
    bind(m_closeButton, &ShopPanel::ClosePanel);
}

// For paths that need the module to act. Callers test the result for null before using it.
ShopModule* ShopPanel::TheModule() const {
    ShopModule* module = Module();
    ENGINE_CHECK_V(module, nullptr, "the shop panel is used without its module");
    return module;
}

void ShopPanel::Initialize(UI::UIPanelDataPtr data) {
    UiPanelWithArgs::Initialize(std::move(data));
    // Redraws the selected cell as well as the buttons, since a change in ad availability or a
    // failed ad can alter what the cell shows. The new availability value itself is not used.
    const auto refresh = [this] {
        if (ShopElement* selected = m_selectedElement.Get()) selected->UpdateItem();
        UpdateSelected();
    };
    m_subscriptions.push_back(
        m_adsProxy->EventRewardedVideoAvailabilityChanged().Subscribe([refresh](bool) { refresh(); }));
    m_subscriptions.push_back(m_adsProxy->EventRewardedVideoAdShowFailed().Subscribe(refresh));
    ENGINE_CHECK(m_tabsController, "the shop panel has no tabs controller");
    // Both handlers are connected before the tabs controller is initialized below, so a tab or
    // cell it selects while starting up already reaches this panel.
    m_subscriptions.push_back(
        m_tabsController->OnSelectItemEvent().Subscribe([this](ShopElement& cell) { OnSelectItem(&cell); }));
    m_subscriptions.push_back(
        m_tabsController->OnSelectTabEvent().Subscribe([this](ShopTabElement& tab) { OnSelectTab(tab); }));
    if (m_shopConfig->TabsCount() <= 0) {
        platform::engine::Log::Error("Not found no one tabs config!");
        UpdateSelected();
        return;
    }
    ShopModule* module = Module();
    m_tabsController->Initialize(module ? module->SharedArgs() : nullptr);
}

void ShopPanel::DeInitialize() {
    // Stopped first, because a preview still waiting for its model would otherwise go on to fill
    // the view of a closed panel.
    StopRoutine(m_preview);
    if (m_tabsController) m_tabsController->DeInitialize();
    m_subscriptions.clear();
    m_selectedElement = nullptr;
    m_selectedTab = nullptr;
    m_nextAlbumItemConfig = nullptr;
    // Cleared here too, since the panel can close in the middle of an unlock; left set, it would
    // block selection the next time the panel opens.
    m_isRandomAnimation = false;
    UiPanelWithArgs::DeInitialize();
}

void ShopPanel::ShowPanel(bool showInstance) {
    UiPanelWithArgs::ShowPanel(showInstance);
    // The balance, above the shop, while the shop is up.
    if (UI::UIManager* ui = Manager(); ui && !ui->IsShow<CoinsPanel>()) {
        ui->ShowPanel<CoinsPanel>();
        // Remembers that this panel opened the balance. HidePanel closes it only in that case, so
        // a balance that was already up stays up.
        m_showedCoinsPanel = true;
    }
    SendEvent("game_open_shop");
}

void ShopPanel::HidePanel(bool hideInstance) {
    SendEvent("game_close_shop");
    if (UI::UIManager* ui = Manager(); ui && m_showedCoinsPanel && ui->IsShow<CoinsPanel>())
        ui->HidePanel<CoinsPanel>();
    m_showedCoinsPanel = false;
    UiPanelWithArgs::HidePanel(hideInstance);
}

void ShopPanel::Tick() {
    // Waits until the panel has fully reached the Show state; the flag then keeps later ticks from
    // asking again.
    if (m_screenshotAsked || State() != UI::PanelState::Show) return;
    m_screenshotAsked = true;
    platform::engine::Screenshots::Request("shop");
}

// Does not hide the panel directly. The event reaches the handler ShopModule set in OnShow, which
// asks the controller to hide the module.
void ShopPanel::ClosePanel() {
    if (ShowArgs* args = Args()) args->InvokeShopWindowClosed();
}

void ShopPanel::OnSelectTab(ShopTabElement& tab) {
    if (m_isRandomAnimation) return;
    m_selectedTab = tab.Config();
    if (ShopElement* previous = m_selectedElement.Get()) previous->SelectItem(false);
    // The selected cell belonged to the tab being left, so the new tab starts with no selection
    // and an empty preview.
    m_selectedElement = nullptr;
    UpdateSelected();
}

void ShopPanel::OnSelectItem(ShopElement* element) {
    if (m_isRandomAnimation || !element || !element->IsEnabled()) return;
    // The old cell is cleared before the new one is marked, so clicking the same cell twice leaves
    // it selected.
    if (ShopElement* previous = m_selectedElement.Get()) previous->SelectItem(false);
    element->SelectItem(true);
    m_selectedElement = element;
    const AbstractShopItemConfig& config = *element->Config();
    // On an album tab, choosing an owned item equips it at once; on other tabs the equip button
    // does that. The test for an item already equipped avoids a needless equip and save.
    if (m_selectedTab && m_selectedTab->IsAlbum()) {
        const auto owned = m_user->GetItem(std::optional<std::string>(config.Id()));
        if (owned && config.CanEquip() && !m_user->IsEquippedItem(*owned)) {
            if (ShopModule* module = TheModule()) module->EquipItem(config);
        }
    }
    UpdateSelected();
}

// Hides every action button and label first, then shows those that fit the current state, so no
// branch has to undo what another one showed.
void ShopPanel::UpdateSelected() {
    for (const auto* button : {&m_buyButton, &m_adsButton, &m_freeButton, &m_equipButton, &m_adsRandomButton,
                               &m_freeRandomButton, &m_coinsRandomButton}) {
        Show(*button, false);
    }
    Show(m_lockedDummy.Get(), false);
    Show(m_equipedDummy.Get(), false);
    // During a random unlock the work stops here: the buttons are hidden, but cells and preview
    // keep their old look, so the new item is not given away before the animation lands.
    if (m_isRandomAnimation) return;
    if (m_tabsController) m_tabsController->UpdateItems();
    // The cast also gives null when no tab is selected. An album tab offers its next random item
    // whatever cell is selected; without a next item, no button shows.
    if (const auto* album = dynamic_cast<const AlbumItemsConfig*>(m_selectedTab)) {
        // Kept in a member so that the click handlers unlock the same entry whose price is on
        // display.
        m_nextAlbumItemConfig = m_shopConfig->GetNextAlbumItemConfig().GetNextAlbumItem(*album);
        if (m_nextAlbumItemConfig) {
            const AbstractShopItemConfig& item = m_nextAlbumItemConfig->ShopItemConfig();
            Show(m_adsRandomButton, item.PriceType == ShopPriceType::Rewarded);
            Show(m_freeRandomButton, item.PriceType == ShopPriceType::Free);
            Show(m_coinsRandomButton, item.PriceType == ShopPriceType::Coins);
            if (m_randomPrice) m_randomPrice->SetText(PriceText(item.Price));
        }
    } else if (ShopElement* selected = m_selectedElement.Get(); selected && selected->Config()) {
        const AbstractShopItemConfig& item = *selected->Config();
        const auto owned = m_user->GetItem(std::optional<std::string>(item.Id()));
        if (!owned) {
            // With UnlockLevel 5, a user at level 4 sees "Complete level 4"; once the current
            // level is 5, the button for the item's price type appears instead.
            if (m_user->Data()->CurrentLevelNumber < item.UnlockLevel) {
                Show(m_lockedDummy.Get(), true);
                if (m_unlockLevel) m_unlockLevel->SetText("Complete level " + std::to_string(item.UnlockLevel - 1));
            } else {
                Show(m_adsButton, item.PriceType == ShopPriceType::Rewarded);
                Show(m_freeButton, item.PriceType == ShopPriceType::Free);
                Show(m_buyButton, item.PriceType == ShopPriceType::Coins);
            }
        } else if (item.CanEquip()) {
            // An owned item shows either the equipped label or the equip button. One that cannot
            // be equipped shows neither.
            const bool equipped = m_user->IsEquippedItem(*owned);
            Show(m_equipedDummy.Get(), equipped);
            Show(m_equipButton, !equipped);
        }
    }
    // The previous preview may still be loading; stopping it keeps an older model from appearing
    // over the newer selection.
    StopRoutine(m_preview);
    m_preview = StartRoutine(Preview());
}

// Empties both views, then picks one of three pictures: the darkened locked icon for an album item
// not yet owned, the tinted icon for an item without a model, or the 3D model. With nothing
// selected both views stay hidden.
platform::engine::Routine ShopPanel::Preview() {
    if (UI::UI3DObject* root = m_3dRoot.Get()) root->ClearModel();
    m_3dModel = nullptr;
    Show(m_3dViewDummy.Get(), false);
    Show(m_2dViewDummy.Get(), false);
    ShopElement* selected = m_selectedElement.Get();
    if (!selected || !selected->Config()) co_return;
    const AbstractShopItemConfig& item = *selected->Config();
    const bool isAlbum = m_selectedTab && m_selectedTab->IsAlbum();
    const bool owned = m_user->GetItem(std::optional<std::string>(item.Id())) != nullptr;
    // Comes before the model test, so an album item that has a model still shows its locked icon
    // until it is owned.
    if (isAlbum && !owned) {
        Show(m_2dViewDummy.Get(), true);
        if (m_2dIcon) m_2dIcon->SetSprite(item.LockedIcon);
        if (m_2dIcon) m_2dIcon->SetColor({0.3f, 0.3f, 0.35f, 1});
        co_return;
    }
    if (!item.PrefabReference.RuntimeKeyIsValid()) {
        Show(m_2dViewDummy.Get(), true);
        if (m_2dIcon) m_2dIcon->SetSprite(item.Icon);
        if (m_2dIcon) m_2dIcon->SetColor(item.IconColor);
        co_return;
    }
    // The view is shown before the model is ready, so it stays empty for the frames the load
    // takes.
    Show(m_3dViewDummy.Get(), true);
    auto load = platform::assets::AssetSystem::Instance().LoadAssetAsync<platform::assets::ObjectTemplate>(
        item.PrefabReference.RuntimeKey());
    while (!load.IsDone()) co_await platform::engine::NextFrame{};
    const platform::assets::ObjectTemplate* model = load.Result();
    // Fetched again after the wait, because the object may have been destroyed during those
    // frames. A load without a result leaves the view empty.
    UI::UI3DObject* root = m_3dRoot.Get();
    if (!model || !root) co_return;
    if (platform::engine::Transform* shown = root->Setup(model)) {
        m_3dModel = &shown->GetGameObject();
        // Where the project names no such layer the model keeps its own.
        if (const int layer = UI::Layers::UI3D_INDEX(); layer >= 0) SetLayerRecursively(*shown, layer);
    }
}

void ShopPanel::ShowNotEnoughMoney() {
    std::string text;
    // An empty translation counts as missing, so the player does not get a blank message.
    if (!platform::l10n::LocalizationManager::Instance().TryGetTranslation(kNotEnoughMoneyTerm, text) || text.empty()) {
        text = kNotEnoughMoneyFallback;
    }
    // Show is a callable that may itself be unset, hence the second test.
    if (m_notification && m_notification->Show) m_notification->Show(text);
}

void ShopPanel::UpdateCoinsPanel() {
    if (UI::UIManager* ui = Manager(); ui && ui->IsShow<CoinsPanel>()) ui->UpdatePanel<CoinsPanel>(nullptr);
}

void ShopPanel::SendEvent(const std::string& name) {
    m_analytics->CustomEvent(Analytics::AnalyticsEvent(name), Analytics::AnalyticsType::Default, true);
}

// Sent for decorations as well as skins: skin_id carries the record's identifier whatever the
// item's kind.
void ShopPanel::SendGetSkin(const AbstractShopItemConfig& config, std::string_view currencyType) {
    Analytics::AnalyticsEvent event("game_get_skin");
    event.AddParameter("placement", std::string("shop"));
    event.AddParameter("currency_type", std::string(currencyType));
    event.AddParameter("skin_id", config.Id());
    m_analytics->CustomEvent(event, Analytics::AnalyticsType::Default, true);
}

void ShopPanel::OnItemBuyClick() {
    ShopElement* selected = m_selectedElement.Get();
    ShopModule* module = TheModule();
    if (!selected || !selected->Config() || !module) return;
    const AbstractShopItemConfig& config = *selected->Config();
    // The affordability check belongs here, because BuyItem subtracts the price without looking at
    // the balance.
    if (!module->CanBuyItem(config)) {
        ShowNotEnoughMoney();
        return;
    }
    // Saved by the module before anything shows the new balance.
    module->BuyItem(config);
    if (config.CanEquip()) OnItemEquipClick(config);
    // Equipping has already redrawn the panel, but an item that cannot be equipped skips that step
    // and still needs its buy button removed.
    UpdateSelected();
    UpdateCoinsPanel();
    SendGetSkin(config, "coins");
}

void ShopPanel::OnItemEquipClick() {
    if (ShopElement* selected = m_selectedElement.Get(); selected && selected->Config()) {
        OnItemEquipClick(*selected->Config());
    }
}

void ShopPanel::OnItemEquipClick(const AbstractShopItemConfig& config) {
    if (ShopModule* module = TheModule()) module->EquipItem(config);
    UpdateSelected();
}

void ShopPanel::OnGetItemRewardedClick() {
    // The video can outlast the panel. The Ref gives null once the panel is destroyed, where a
    // captured this would dangle.
    Ref<ShopPanel> self(this);
    m_adsProxy->TryShowRewardedVideo(
        {}, {},
        [self] {
            if (ShopPanel* panel = self.Get()) panel->OnGetFreeItemClick();
        },
        {}, "new_shop_item");
}

// Serves both the free button and the rewarded video's callback. The selection is read at the time
// of the call, so nothing is granted if there is none by then.
void ShopPanel::OnGetFreeItemClick() {
    if (ShopElement* selected = m_selectedElement.Get(); selected && selected->Config()) GrantItem(*selected->Config());
}

// Adds the item before equipping it, and the module saves after each step. The currency type
// reported is the price type in lower case: "free" for Free, "rewarded" for Rewarded.
void ShopPanel::GrantItem(const AbstractShopItemConfig& config) {
    ShopModule* module = TheModule();
    if (!module) return;
    module->GetRewardItem(config);
    if (config.CanEquip()) module->EquipItem(config);
    UpdateSelected();
    SendGetSkin(config, Lower(ToString(config.PriceType)));
}

void ShopPanel::OnRandomItemBuyClick() {
    // Copied to a local because the member is replaced when UpdateSelected next runs for an album
    // tab, while this purchase must stay with one entry to the end.
    const AlbumItemConfig* entry = m_nextAlbumItemConfig;
    ShopModule* module = TheModule();
    if (!entry || !module || m_isRandomAnimation) return;
    const AbstractShopItemConfig& item = entry->ShopItemConfig();
    if (!module->CanBuyItem(item)) {
        ShowNotEnoughMoney();
        return;
    }
    // Set before anything is bought: the redraw that follows then just hides the buttons, and a
    // second click is turned away by the test above.
    m_isRandomAnimation = true;
    UpdateSelected();
    // The item is paid for, saved and equipped before the animation starts, so closing the shop
    // halfway does not lose it.
    module->BuyRandomItem(item);
    if (item.CanEquip()) module->EquipItem(item);
    UpdateCoinsPanel();
    StartRandomUnlock(*entry);
    SendGetSkin(item, "coins");
}

void ShopPanel::OnGetRandomItemRewardedClick() {
    Ref<ShopPanel> self(this);
    m_adsProxy->TryShowRewardedVideo(
        {}, {},
        [self] {
            if (ShopPanel* panel = self.Get()) panel->OnGetFreeRandomItemClick();
        },
        {}, "random_shop_item");
}

void ShopPanel::OnGetFreeRandomItemClick() {
    const AlbumItemConfig* entry = m_nextAlbumItemConfig;
    if (!entry || m_isRandomAnimation) return;
    // Set before GrantItem, whose own UpdateSelected then returns early instead of revealing the
    // item.
    m_isRandomAnimation = true;
    UpdateSelected();
    GrantItem(entry->ShopItemConfig());
    StartRandomUnlock(*entry);
}

// Starts the animation for an item the user already has. The callback holds a Ref, so an animation
// that ends after the panel is destroyed does nothing to it.
void ShopPanel::StartRandomUnlock(const AlbumItemConfig& entry) {
    Ref<ShopPanel> self(this);
    m_tabsController->StartRandom(entry, [self](ShopElement* landedOn) {
        if (ShopPanel* panel = self.Get()) panel->OnRandomEnd(landedOn);
    });
    // Does not wait for the animation's callback, so the entry is applied even if the panel closes
    // before the landing.
    m_shopConfig->GetNextAlbumItemConfig().ApplyAlbumItem(entry);
}

void ShopPanel::OnRandomEnd(ShopElement* landedOn) {
    // Has to be cleared first: OnSelectItem returns at once and UpdateSelected stops after hiding
    // the buttons while it is set.
    m_isRandomAnimation = false;
    if (landedOn) {
        // Selecting the cell also redraws the panel and starts the preview of the new item.
        // Without a cell to land on, the redraw is called directly so the buttons come back.
        OnSelectItem(landedOn);
    } else {
        UpdateSelected();
    }
}

}  // namespace Tolmo::Modules::Shop::Ui
