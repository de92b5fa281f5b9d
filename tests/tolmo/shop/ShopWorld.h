// A boot with the interface and the shop module over a catalogue of the test's own, with recording stand-ins
// for analytics, adverts and the notification pop-up. Helpers open the shop, find cells and read which of
// the panel's action controls are shown.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/di/Installer.h"
#include "support/TestWorld.h"
#include "tolmo/analytics/RecordingAnalytics.h"
#include "tolmo/data/user/User.h"
#include "tolmo/flow/FlowFixture.h"
#include "tolmo/setup/GameBoot.h"
#include "tolmo/shop/ShopConfig.h"
#include "tolmo/shop/ShopPanel.h"
#include "tolmo/ui/UIInstaller.h"

namespace shop_testing {

namespace Shop = Tolmo::Modules::Shop;
using User = ::Modules::Core::Modules::Scripts::Model::User::User;

// Analytics, adverts and the pop-up as the test sees them.
class Services final : public platform::di::ComponentInstaller {
public:
    Tolmo::Analytics::RecordingAnalytics recorder;
    flow_testing::FakeAds ads;
    std::vector<std::string> notices;

    void InstallBindings() override;

private:
    Tolmo::Ads::NotificationPresenter m_presenter;
};

class ShopWorld : public ::testing::Test {
protected:
    ShopWorld();
    ~ShopWorld() override;

    // An item of the catalogue document.
    static nlohmann::json Item(const std::string& id, const std::string& kind, const std::string& priceType,
                               double price = 0, int unlockLevel = 1, bool isDefault = false);
    // Two default skins, a few for coins, by advert and locked (seven: two pages), a tab of twelve
    // decorations (exactly two pages) and an ordered album of three (coins, free, by advert).
    static nlohmann::json Catalogue();

    // Boots on the world's store with `catalogue` (Catalogue() when null) and waits for the boot to finish.
    void Boot(nlohmann::json catalogue = nullptr);
    // Takes the boot down and boots again on the same store and catalogue, as a restart of the game does.
    void Restart();
    // Shows the shop and runs until its panel is shown and settled; null when it does not come up.
    Shop::Ui::ShopPanel* Open(int startTab = 0);

    // The shop module is loaded (it is unloaded when hidden).
    bool Loaded() const;
    // Closes the panel as its close button does and runs until the module is gone.
    void Close();
    User& TheUser() const { return boot->Container().Resolve<User>(); }
    Tolmo::Modules::ModulesController& Controller() const;
    Shop::ShopElement* Cell(const std::string& id) const;
    // Clicks the cell of `id` (its button, as a finger would) and runs a frame.
    void Select(const std::string& id);
    // Which of the nine action controls are shown, by name ("buy", "ads", "free", "equip", "adsRandom",
    // "freeRandom", "coinsRandom", "locked", "equipped").
    std::vector<std::string> Shown() const;
    // The user record as stored now.
    nlohmann::json StoredUser();
    bool Owns(const std::string& id) const { return TheUser().GetItem(std::optional<std::string>(id)) != nullptr; }
    bool Equipped(const std::string& id) const;

    testing_support::TestWorld world;
    Services services;
    std::unique_ptr<Tolmo::UI::UIInstaller> uiInstaller;
    std::unique_ptr<Tolmo::Boot::GameBoot> boot;
    nlohmann::json catalogueDocument;
    Shop::Ui::ShopPanel* panel = nullptr;
};

}  // namespace shop_testing
