/*
 * Boots a game with the shop installed over a JSON catalogue and works the shop panel as a player
 * would. Boot builds the installers and the GameBoot, Open brings the panel up and keeps it in
 * `panel`, and Cell, Select, Shown and Close then work on that pointer, so a test calls them in
 * that order. Waiting means stepping the world up to a frame limit. The store belongs to the world
 * and not to the boot, so saved data outlives Restart.
 */
#include "tolmo/shop/ShopWorld.h"

#include "platform/assets/AssetSystem.h"
#include "platform/engine/ui/Button.h"
#include "tolmo/modules/ModulesController.h"
#include "tolmo/rewards/CoinsPanel.h"
#include "tolmo/ui/PanelRegistry.h"
#include "tolmo/ui/UIManager.h"

namespace shop_testing {

using nlohmann::json;

void Services::InstallBindings() {
    // The lambda holds a raw `this`, so this object must stay in place for as long as the boot can
    // call Show.
    m_presenter.Show = [this](const std::string& message) { notices.push_back(message); };
    Container().Rebind<Tolmo::Analytics::IAnalytics>().FromInstance(recorder);
    Container().Rebind<Tolmo::Ads::IAds>().FromInstance(ads);
    Container().Rebind<Tolmo::Ads::NotificationPresenter>().FromInstance(m_presenter);
}

ShopWorld::ShopWorld() {
    // The asset system is one shared instance, so it is reset before this test registers its
    // template there.
    platform::assets::AssetSystem::Instance().Reset();
    ::Modules::Core::Modules::Scripts::UI::Panels::RegisterCoinsPanelTemplate();
}

ShopWorld::~ShopWorld() {
    // The boot goes first, while the world, the services and the UI installer it was given are
    // still alive.
    boot.reset();
}

json ShopWorld::Item(const std::string& id, const std::string& kind, const std::string& priceType, double price,
                     int unlockLevel, bool isDefault) {
    return {{"Id", id},
            {"Kind", kind},
            {"PriceType", priceType},
            {"Price", price},
            {"UnlockLevel", unlockLevel},
            {"IsDefault", isDefault}};
}

json ShopWorld::Catalogue() {
    json items = json::array({Item("skin_a", "Skin", "Free", 0, 1, true), Item("skin_b", "Skin", "Free", 0, 1, true),
                              Item("skin_coins", "Skin", "Coins", 100), Item("skin_ads", "Skin", "Rewarded"),
                              Item("skin_locked", "Skin", "Coins", 50, 5), Item("skin_free", "Skin", "Free"),
                              Item("skin_far", "Skin", "Coins", 10)});
    json skins = json::array();
    // Collected before the decor and album items are appended, so the Skins tab holds exactly
    // these seven ids; "album_free" is of kind Skin too but stays out of the tab.
    for (const json& item : items) skins.push_back(item["Id"]);
    json decor = json::array();
    for (int i = 0; i < 12; ++i) {
        const std::string id = "decor_" + std::to_string(i);
        // Every price differs: decor_0 costs 20 and decor_11 costs 31.
        items.push_back(Item(id, "Decor", "Coins", 20 + i));
        decor.push_back(id);
    }
    items.push_back(Item("album_coins", "Decor", "Coins", 30));
    items.push_back(Item("album_free", "Skin", "Free"));
    items.push_back(Item("album_ads", "Decor", "Rewarded"));
    json album = json::array({{{"Item", "album_coins"}, {"OpenIndex", 0}},
                              {{"Item", "album_free"}, {"OpenIndex", 1}},
                              {{"Item", "album_ads"}, {"OpenIndex", 2}}});
    return {{"RandomSpeed", 0.25},
            {"RandomLoop", 5},
            {"Items", items},
            {"Tabs", json::array({{{"Name", "Skins"}, {"Items", skins}},
                                  {{"Name", "Decor"}, {"Items", decor}},
                                  {{"Name", "Album"}, {"IsAlbum", true}, {"Items", album}}})}};
}

void ShopWorld::Boot(json catalogue) {
    // Only a null document selects the default catalogue; an empty object is used as given. The
    // document is kept so that Restart can boot on it again.
    catalogueDocument = catalogue.is_null() ? Catalogue() : std::move(catalogue);
    // On a restart this replaces the installer the previous boot was given, which is why Restart
    // drops that boot beforehand.
    uiInstaller = std::make_unique<Tolmo::UI::UIInstaller>();
    boot = std::make_unique<Tolmo::Boot::GameBoot>(world.Store());
    boot->AddInstaller(*uiInstaller);
    boot->AddComponentInstaller(services);
    Shop::InstallShop(boot->Project(), Shop::ShopConfig::FromJson(catalogueDocument));
    boot->Start();
    // A failed ASSERT leaves only this function; the calling test carries on unless it checks for
    // the failure itself.
    ASSERT_TRUE(world.RunUntil([&] { return boot->IsFinished(); }, 600));
}

void ShopWorld::Restart() {
    // The panel came from the boot that is about to go, so the pointer is dropped with it.
    panel = nullptr;
    boot.reset();
    Boot(catalogueDocument);
}

Tolmo::Modules::ModulesController& ShopWorld::Controller() const {
    return boot->Container().Resolve<Tolmo::Modules::ModulesController>();
}

Shop::Ui::ShopPanel* ShopWorld::Open(int startTab) {
    auto args = std::make_shared<Shop::ShowArgs>();
    args->StartTab = startTab;
    Controller().TryShowModule("ShopModule", args);
    auto& ui = boot->Container().Resolve<Tolmo::UI::UIManager>();
    const bool up = world.RunUntil(
        [&] {
            // A panel that is not there yet casts to null, which just keeps the wait going.
            auto* shown = dynamic_cast<Shop::Ui::ShopPanel*>(ui.TryGetPanel(Meta::UI::PanelKeys::kShopPanel));
            return shown && shown->State() == Tolmo::UI::PanelState::Show;
        },
        300);
    // A timeout stores null, so the helpers do not go on using a panel from an earlier Open.
    panel = up ? dynamic_cast<Shop::Ui::ShopPanel*>(ui.TryGetPanel(Meta::UI::PanelKeys::kShopPanel)) : nullptr;
    return panel;
}

bool ShopWorld::Loaded() const {
    return Controller().Container().TryGetModule("ShopModule") != nullptr;
}

void ShopWorld::Close() {
    ASSERT_NE(panel, nullptr);
    // The wait reads the panel through this Ref, because the panel may be gone before the wait
    // ends; an empty Ref and the state Hide both count as closed.
    const platform::engine::Ref<Shop::Ui::ShopPanel> closing(panel);
    panel->ClosePanel();
    panel = nullptr;
    ASSERT_TRUE(world.RunUntil(
        [&] { return !Loaded() && (!closing || closing->State() == Tolmo::UI::PanelState::Hide); }, 300));
}

Shop::ShopElement* ShopWorld::Cell(const std::string& id) const {
    if (!panel || !panel->m_tabsController) return nullptr;
    for (const auto& cell : panel->m_tabsController->Items()) {
        if (cell && cell->Config() && cell->Config()->Id() == id) return cell.Get();
    }
    return nullptr;
}

void ShopWorld::Select(const std::string& id) {
    Shop::ShopElement* cell = Cell(id);
    ASSERT_NE(cell, nullptr) << id << " is not on the current tab";
    ASSERT_TRUE(cell->m_button && cell->m_button->Press());
    world.Step();
}

std::vector<std::string> ShopWorld::Shown() const {
    std::vector<std::string> shown;
    if (!panel) return shown;
    const std::pair<const char*, const platform::engine::Button*> buttons[] = {
        {"buy", panel->m_buyButton.Get()},
        {"ads", panel->m_adsButton.Get()},
        {"free", panel->m_freeButton.Get()},
        {"equip", panel->m_equipButton.Get()},
        {"adsRandom", panel->m_adsRandomButton.Get()},
        {"freeRandom", panel->m_freeRandomButton.Get()},
        {"coinsRandom", panel->m_coinsRandomButton.Get()}};
    for (const auto& [name, button] : buttons) {
        // Judged through the whole hierarchy: a button that is on under a parent that is off
        // counts as hidden. Names come out in table order, with "locked" and "equipped" last.
        if (button && button->GetGameObject().ActiveInHierarchy()) shown.push_back(name);
    }
    if (panel->m_lockedDummy && panel->m_lockedDummy->ActiveInHierarchy()) shown.push_back("locked");
    if (panel->m_equipedDummy && panel->m_equipedDummy->ActiveInHierarchy()) shown.push_back("equipped");
    return shown;
}

json ShopWorld::StoredUser() {
    // json::parse throws on text that is not JSON, so a user record must have been stored before
    // this is called.
    return json::parse(world.Store().GetString(std::string(User::kFullTypeName)));
}

bool ShopWorld::Equipped(const std::string& id) const {
    const auto item = TheUser().GetItem(std::optional<std::string>(id));
    // An item the user does not own gives false and not a failure.
    return item && TheUser().IsEquippedItem(*item);
}

}  // namespace shop_testing
