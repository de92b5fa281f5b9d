// The shipped game's shop: opened from the menu's SHOP button, an item bought for coins, and the game run
// again on the same data directory finds it owned and equipped.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/desktop/SqliteKeyValueStore.h"
#include "platform/engine/ui/Button.h"
#include "support/ShippedGame.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"
#include "tolmo/data/user/User.h"
#include "tolmo/flow/gameplay/MenuState.h"
#include "tolmo/flow/gameplay/StateManagerProxy.h"
#include "tolmo/flow/ui/MenuPanel.h"
#include "tolmo/shop/ShopPanel.h"
#include "tolmo/ui/PanelRegistry.h"
#include "tolmo/ui/UIManager.h"

namespace {

using User = Modules::Core::Modules::Scripts::Model::User::User;
using Tolmo::Modules::Shop::Ui::ShopPanel;
using Tolmo::UI::PanelState;

// One run of the shipped game on a data directory, up to its menu.
struct GameRun {
    // Members are built in declaration order, so the store is open before the body hands it to the
    // game by reference.
    explicit GameRun(const std::filesystem::path& dir) : store(platform::desktop::SqliteKeyValueStore::Open(dir)) {
        // A non-fatal check, because gtest's ASSERT macros return from the function and cannot be
        // used in a constructor. For the same reason the outcome of the wait below goes into
        // atMenu, which each run's caller asserts before using the rest.
        EXPECT_EQ(testing_support::LoadShippedCatalog(), "");
        game = std::make_unique<testing_support::BootedGame>(*store);
        auto& proxy = game->Container().Resolve<Tolmo::GameCore::Gameplay::StateManagerProxy>();
        ui = &game->Container().Resolve<Tolmo::UI::UIManager>();
        atMenu = world.RunUntil(
            [&] {
                return dynamic_cast<Tolmo::GameCore::Gameplay::MenuState*>(proxy.CurrentState()) &&
                       ui->IsShow<Tolmo::GameCore::UI::Panels::MenuPanel>();
            },
            900);
        user = &game->Container().Resolve<User>();
    }
    // Looked up afresh on each call and null while no such panel exists, so the test can use it to
    // wait both for the opening and for the closing.
    ShopPanel* Shop() const { return dynamic_cast<ShopPanel*>(ui->TryGetPanel(Meta::UI::PanelKeys::kShopPanel)); }
    bool Owns(const std::string& id) const { return user->GetItem(std::optional<std::string>(id)) != nullptr; }
    // False for an item that is not owned as well as for one that is owned but not worn, so a
    // negative check needs Owns beside it.
    bool Equipped(const std::string& id) const {
        const auto item = user->GetItem(std::optional<std::string>(id));
        return item && user->IsEquippedItem(*item);
    }

    // Destruction runs in reverse order: the game goes first, then the store it was given, then
    // the world. The raw pointers below come from the game's container and are of use only while
    // the game lives.
    testing_support::TestWorld world;
    std::unique_ptr<platform::desktop::SqliteKeyValueStore> store;
    std::unique_ptr<testing_support::BootedGame> game;
    Tolmo::UI::UIManager* ui = nullptr;
    User* user = nullptr;
    bool atMenu = false;
};

TEST(ShopFlowTest, AnItemBoughtFromTheMenusShopIsOwnedAndEquippedInTheNextRun) {
    // Declared outside the inner block so that the directory outlasts the first run. That block's
    // end destroys the first game and its store before the second run opens the same directory.
    testing_support::TempDir scratch;
    {
        GameRun first(scratch.Path());
        ASSERT_TRUE(first.atMenu);
        EXPECT_TRUE(first.Owns("skin_classic") && first.Equipped("skin_classic")) << "the shop's default skin";
        // The purchase must take exactly 150 coins: 200 here, 50 after the buy button is pressed.
        first.user->SetCoinsCount(200);
        first.user->Save();
        auto* menu = first.ui->TryGetPanel<Tolmo::GameCore::UI::Panels::MenuPanel>();
        ASSERT_TRUE(menu && menu->m_shopButton);
        ASSERT_TRUE(menu->m_shopButton->Press());
        ASSERT_TRUE(
            first.world.RunUntil([&] { return first.Shop() && first.Shop()->State() == PanelState::Show; }, 300))
            << "SHOP opens the shop module";
        ShopPanel& shop = *first.Shop();
        Tolmo::Modules::Shop::ShopElement* red = nullptr;
        for (const auto& cell : shop.m_tabsController->Items()) {
            if (cell && cell->Config() && cell->Config()->Id() == "skin_red") red = cell.Get();
        }
        // Stays null when no cell carries that id, which stops the test before the press below.
        ASSERT_NE(red, nullptr);
        ASSERT_TRUE(red->m_button->Press());
        // One step between choosing the cell and looking at the buy button, which must be active
        // before it is pressed.
        first.world.Step();
        ASSERT_TRUE(shop.m_buyButton->GetGameObject().ActiveInHierarchy());
        ASSERT_TRUE(shop.m_buyButton->Press());
        EXPECT_EQ(first.user->CoinsCount(), 50);
        ASSERT_TRUE(shop.m_closeButton->Press());
        ASSERT_TRUE(first.world.RunUntil([&] { return !first.Shop(); }, 300)) << "CLOSE takes the shop away";
    }
    GameRun second(scratch.Path());
    ASSERT_TRUE(second.atMenu);
    // Nothing sets coins in this run, so the 50 can come only from what the first run left in the
    // directory.
    EXPECT_EQ(second.user->CoinsCount(), 50);
    EXPECT_TRUE(second.Owns("skin_red"));
    EXPECT_TRUE(second.Equipped("skin_red"));
    EXPECT_TRUE(second.Owns("skin_classic") && !second.Equipped("skin_classic"))
        << "the default skin stays owned and is not put on again over the bought one";
}

}  // namespace
