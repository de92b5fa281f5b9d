// The shop panel in a booted world: the action shown for each item state, buying for coins and taking by
// advert or for free, the album's unlocks and roulette, paging by swipe, and what survives a restart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/assets/AssetCatalog.h"
#include "platform/assets/AssetSystem.h"
#include "platform/debug/DebugConsole.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"
#include "platform/input/FingerInput.h"
#include "tolmo/rewards/CoinsPanel.h"
#include "tolmo/shop/ShopData.h"
#include "tolmo/shop/ShopWorld.h"
#include "tolmo/ui/UI3DObject.h"
#include "tolmo/ui/UIManager.h"

namespace shop_testing {
namespace {

using nlohmann::json;
using Strings = std::vector<std::string>;
using CoinsPanel = ::Modules::Core::Modules::Scripts::UI::Panels::CoinsPanel;

// A missing label reads as an empty string, so a check on it fails with a readable difference
// instead of dereferencing null.
std::string Text(const platform::engine::Ref<platform::engine::Text>& text) {
    return text ? text->GetText() : "";
}

// Gives the newest event of that name, or null if there was none. The local list holds pointers,
// so the event returned is not destroyed with it.
const Tolmo::Analytics::RecordedEvent* Last(const Services& services, const char* name) {
    const auto events = services.recorder.EventsNamed(name);
    return events.empty() ? nullptr : events.back();
}

std::string Param(const Tolmo::Analytics::RecordedEvent* event, const char* key) {
    const auto* value = event ? event->Find(key) : nullptr;
    return value ? Tolmo::Analytics::ToString(*value) : "<none>";
}

class ShopPanelTest : public ShopWorld {};

TEST_F(ShopPanelTest, EachItemStateShowsItsOneAction) {
    struct Case {
        const char* item;
        int levelNumber;
        bool owned;
        bool equipped;
        Strings shown;
    };
    // The order matters, because one boot serves all the cases: skin_coins has to be seen unowned
    // before the later cases add it. skin_locked is tried on both sides of its unlock level,
    // locked at 3 and for sale at 5.
    const Case cases[] = {
        {"skin_coins", 1, false, false, {"buy"}},    {"skin_ads", 1, false, false, {"ads"}},
        {"skin_free", 1, false, false, {"free"}},    {"skin_locked", 3, false, false, {"locked"}},
        {"skin_locked", 5, false, false, {"buy"}},   {"skin_coins", 1, true, false, {"equip"}},
        {"skin_coins", 1, true, true, {"equipped"}},
    };
    Boot();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " at level " + std::to_string(c.levelNumber));
        User& user = TheUser();
        // The level and the ownership are set before the panel opens, so that it builds its view
        // from the state of this case.
        user.Data()->CurrentLevelNumber = c.levelNumber;
        auto owned = std::make_shared<Shop::Model::SkinShopItem>();
        owned->SetId(c.item);
        // The last two cases both need skin_coins owned. The check keeps the second of them from
        // adding it twice.
        if (c.owned && !Owns(c.item)) user.AddItem(owned, false, false);
        if (c.equipped) user.EquipItem(std::optional<std::string>(c.item), true);
        // Putting skin_a on takes the case's skin off, since only one skin is worn at a time. This
        // way "equip" is tested on an item that is owned but not worn.
        if (!c.equipped && Equipped(c.item)) user.EquipItem(std::optional<std::string>("skin_a"), true);
        ASSERT_TRUE(Open());
        Select(c.item);
        EXPECT_EQ(Shown(), c.shown);
        if (c.shown == Strings{"locked"}) {
            EXPECT_EQ(Text(panel->m_unlockLevel), "Complete level 4") << "the level before the one that unlocks it";
        }
        // Closed so that the next case opens the panel anew with its own state.
        Close();
    }
}

TEST_F(ShopPanelTest, BuyingForCoinsNeverGoesBelowZeroAndIsStoredAtOnce) {
    struct Case {
        double coins;
        bool bought;
    };
    // skin_coins costs 100, so 100 coins are just enough and leave 0, 99 are one short and must
    // stay untouched, and 250 leave 150.
    for (const Case c : {Case{100, true}, Case{99, false}, Case{250, true}}) {
        SCOPED_TRACE(c.coins);
        // Each case starts as a first launch, with an empty store and no recorded events or
        // notices. Otherwise the skin bought in the first case would still be owned in the second.
        world.Store().DeleteAll();
        services.recorder.Clear();
        services.notices.clear();
        Boot();
        TheUser().SetCoinsCount(c.coins);
        ASSERT_TRUE(Open());
        Select("skin_coins");
        ASSERT_EQ(Shown(), Strings{"buy"});
        ASSERT_TRUE(panel->m_buyButton->Press());
        // Read back before any frame runs: what the coins panel will show next is already saved.
        const json stored = StoredUser();
        if (c.bought) {
            EXPECT_EQ(TheUser().CoinsCount(), c.coins - 100);
            EXPECT_TRUE(Owns("skin_coins") && Equipped("skin_coins")) << "bought and put on in place of skin_a";
            EXPECT_FALSE(Equipped("skin_a"));
            // A bought item is appended, so it is the last one in the stored list.
            EXPECT_EQ(stored["Items"].back()["Id"], "skin_coins");
            // The coin balance is itself an item, stored first in the list with the number of
            // coins as its Value.
            EXPECT_EQ(stored["Items"][0]["Value"], c.coins - 100);
            EXPECT_EQ(Shown(), Strings{"equipped"});
            // The stored record is already right at this point. The coins panel is given one frame
            // to take over the new balance.
            world.Step();
            auto* coins = boot->Container().Resolve<Tolmo::UI::UIManager>().TryGetPanel<CoinsPanel>();
            ASSERT_NE(coins, nullptr) << "the coins panel is up with the shop";
            EXPECT_EQ(coins->ShowedCoins(), c.coins - 100) << "and shows the new balance";
            const auto* event = Last(services, "game_get_skin");
            EXPECT_EQ(Param(event, "placement"), "shop");
            EXPECT_EQ(Param(event, "currency_type"), "coins");
            EXPECT_EQ(Param(event, "skin_id"), "skin_coins");
            EXPECT_TRUE(services.notices.empty());
        } else {
            EXPECT_EQ(services.notices, Strings{"Error, try again"}) << "the term has no translation here";
            EXPECT_EQ(TheUser().CoinsCount(), c.coins);
            EXPECT_FALSE(Owns("skin_coins"));
            EXPECT_EQ(Shown(), Strings{"buy"}) << "every button stays usable";
            // The recorder was cleared at the start of the case, so null here proves that the
            // refused purchase reported nothing.
            EXPECT_EQ(Last(services, "game_get_skin"), nullptr);
        }
        // The panel belongs to the booted world, so the pointer to it is cleared together with the
        // boot and cannot be used in the next case.
        boot.reset();
        panel = nullptr;
    }
}

TEST_F(ShopPanelTest, APurchaseSurvivesARestartWithTheItemEquipped) {
    Boot();
    TheUser().SetCoinsCount(150);
    ASSERT_TRUE(Open());
    Select("skin_coins");
    ASSERT_TRUE(panel->m_buyButton->Press());
    world.RunFrames(5);
    // From here on the state comes from what was stored, because the objects of the first boot are
    // gone.
    Restart();
    // 150 coins less the price of 100. The payment is kept along with the item, so a restart gives
    // neither free coins nor a second charge.
    EXPECT_EQ(TheUser().CoinsCount(), 50);
    EXPECT_TRUE(Owns("skin_coins"));
    EXPECT_TRUE(Equipped("skin_coins")) << "compared by Id: the equipped entry is a separate object after a load";
    // Looked up by class, which is how the one item worn of each kind is found.
    const auto equipped = TheUser().GetEquippedItem(typeid(Shop::Model::SkinShopItem));
    ASSERT_NE(equipped, nullptr);
    EXPECT_EQ(equipped->Id(), std::optional<std::string>("skin_coins"));
    EXPECT_TRUE(Owns("skin_a") && !Equipped("skin_a")) << "the default skin is owned, no longer put on";
}

TEST_F(ShopPanelTest, TakingByAdvertWaitsForTheRewardAndForFreeGrantsAtOnce) {
    Boot();
    ASSERT_TRUE(Open());
    Select("skin_ads");
    ASSERT_TRUE(panel->m_adsButton->Press());
    EXPECT_EQ(services.ads.rewardedRequests, 1);
    EXPECT_FALSE(Owns("skin_ads")) << "nothing before the advert has paid";
    // Asserted before the call, since calling an empty std::function would throw.
    ASSERT_TRUE(services.ads.onSuccess);
    // Plays the part of the advert that was watched to the end. The grant happens inside this
    // callback, so the checks after it need no frame in between.
    services.ads.onSuccess();
    EXPECT_TRUE(Owns("skin_ads") && Equipped("skin_ads"));
    EXPECT_EQ(Param(Last(services, "game_get_skin"), "currency_type"), "rewarded");

    Select("skin_free");
    // No callback is involved here: the press itself grants the item and puts it on.
    ASSERT_TRUE(panel->m_freeButton->Press());
    EXPECT_TRUE(Owns("skin_free") && Equipped("skin_free"));
    EXPECT_EQ(Param(Last(services, "game_get_skin"), "currency_type"), "free");
    EXPECT_EQ(Param(Last(services, "game_get_skin"), "skin_id"), "skin_free");
}

TEST_F(ShopPanelTest, TheFirstDefaultOfEachKindIsEquippedAndAnEquippedSkinIsKept) {
    struct Case {
        const char* name;
        const char* stored;  // the user record before the boot, or null for a first launch
        const char* equipped;
    };
    // The stored user already owns skin_a but wears skin_coins. Granting the defaults must add
    // skin_b without putting skin_a back on.
    const Case cases[] = {
        {"a first launch", nullptr, "skin_a"},
        {"a user who owns the first default and wears another skin",
         R"({"Items": [{"$type": "Tolmo.Modules.Shop.Model.SkinShopItem, Tolmo.Modules.Shop", "Id": "skin_a",
                        "Value": 1.0},
                       {"$type": "Tolmo.Modules.Shop.Model.SkinShopItem, Tolmo.Modules.Shop", "Id": "skin_coins",
                        "Value": 1.0}],
             "EquippedItems": [{"$type": "Tolmo.Modules.Shop.Model.SkinShopItem, Tolmo.Modules.Shop",
                                "Id": "skin_coins", "Value": 1.0}]})",
         "skin_coins"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.Store().DeleteAll();
        // Written before the boot, because the boot is what loads the user and then grants the
        // defaults.
        if (c.stored) world.Store().SetString(std::string(User::kFullTypeName), c.stored);
        Boot();
        EXPECT_TRUE(Owns("skin_a") && Owns("skin_b")) << "every default is owned";
        EXPECT_TRUE(Equipped(c.equipped));
        EXPECT_EQ(TheUser().Data()->EquippedItems().size(), 1u) << "one skin on, no decoration is a default";
        // Read from the store and not from memory, so it fails if the defaults were granted but
        // not saved.
        const json stored = StoredUser();
        EXPECT_EQ(stored["EquippedItems"].size(), 1u) << "saved once the defaults are granted";
        boot.reset();
    }
}

TEST_F(ShopPanelTest, AnUnreadableStoredUserIsLeftAsItIs) {
    // The text breaks off after the Items list, so it is not valid JSON as a whole even though the
    // first item in it could be read.
    const std::string broken = R"({"Items": [{"Value": 500.0}], )";
    world.Store().SetString(std::string(User::kFullTypeName), broken);
    Boot();
    // Granting the defaults would lead to a save, and that save would replace the broken text with
    // an almost empty user.
    EXPECT_FALSE(Owns("skin_a")) << "no defaults granted onto a record that was not read";
    EXPECT_EQ(world.Store().GetString(std::string(User::kFullTypeName)), broken)
        << "the player's stored progress is not overwritten";
    size_t errors = 0;
    // The comparison adds 1 for an error entry and 0 for any other.
    for (const auto& entry : world.Logs().Entries()) errors += entry.level == platform::engine::LogLevel::Error;
    EXPECT_EQ(errors, 1u) << "the boot's load reports it once";
}

TEST_F(ShopPanelTest, TheAlbumUnlocksInOrderWhateverCellIsSelected) {
    Boot();
    // Exactly the price of the first unlock, so the balance must end at 0.
    TheUser().SetCoinsCount(30);
    ASSERT_TRUE(Open(2));
    EXPECT_EQ(Shown(), Strings{"coinsRandom"});
    EXPECT_EQ(Text(panel->m_randomPrice), "30");
    // album_ads is the last in the unlock order. Selecting it shows that the choice of cell
    // neither equips it nor changes which item comes next.
    Select("album_ads");
    EXPECT_FALSE(Equipped("album_ads")) << "not owned: selecting it does nothing";

    ASSERT_TRUE(panel->m_coinsRandomButton->Press());
    EXPECT_TRUE(panel->IsRandomAnimation());
    EXPECT_EQ(Shown(), Strings{}) << "every action is hidden while the roulette runs";
    // The coins are taken and the unlock is reported at the press, before the roulette has ended.
    // The animation only shows a result that is already decided.
    EXPECT_EQ(TheUser().CoinsCount(), 0);
    EXPECT_EQ(Param(Last(services, "game_get_skin"), "skin_id"), "album_coins");
    // The frame limit makes a roulette that never ends fail the test instead of hanging it.
    ASSERT_TRUE(world.RunUntil([&] { return !panel->IsRandomAnimation(); }, 600));
    EXPECT_EQ(panel->SelectedElement(), Cell("album_coins")) << "the roulette lands on the unlocked item";
    EXPECT_TRUE(Equipped("album_coins"));
    // One unlock moves the index from 0 to 1, both in memory and in the store, so a restart goes
    // on with the second entry.
    EXPECT_EQ(boot->Container().Resolve<Shop::Model::DataModel>().Data()->AlbumIndex, 1);
    EXPECT_EQ(json::parse(world.Store().GetString("Tolmo.Modules.Shop.Model.DataModel"))["AlbumIndex"], 1);

    EXPECT_EQ(Shown(), Strings{"freeRandom"});
    // Selects a cell other than the next unlock, so that the Id in the event shows which of the
    // two was used.
    Select("album_ads");
    ASSERT_TRUE(panel->m_freeRandomButton->Press());
    const auto* event = Last(services, "game_get_skin");
    EXPECT_EQ(Param(event, "currency_type"), "free");
    EXPECT_EQ(Param(event, "skin_id"), "album_free") << "the unlocked item, not the one selected before";
    ASSERT_TRUE(world.RunUntil([&] { return !panel->IsRandomAnimation(); }, 600));

    EXPECT_EQ(Shown(), Strings{"adsRandom"});
    ASSERT_TRUE(panel->m_adsRandomButton->Press());
    // As with a single item, nothing is unlocked until the advert calls back. Only then does the
    // roulette start.
    ASSERT_TRUE(services.ads.onSuccess);
    services.ads.onSuccess();
    ASSERT_TRUE(world.RunUntil([&] { return !panel->IsRandomAnimation(); }, 600));
    EXPECT_EQ(Param(Last(services, "game_get_skin"), "currency_type"), "rewarded");
    EXPECT_EQ(Shown(), Strings{}) << "the album is complete: no unlock is offered";

    // Selecting an owned album item puts it on at once.
    EXPECT_FALSE(Equipped("album_coins")) << "replaced by the decoration unlocked last";
    // No button is pressed here. The earlier selection of album_ads did nothing because it was not
    // owned then.
    Select("album_coins");
    EXPECT_TRUE(Equipped("album_coins"));
}

TEST_F(ShopPanelTest, TheRouletteHighlightsOnlyWhereThereIsMoreThanOneCandidate) {
    // Frames from the unlock to the landing: the scroll to the page, then a highlight per round where the page
    // has several candidates.
    struct Case {
        const char* name;
        int albumSize;
        double seconds;
    };
    // A single candidate takes only the 0.25 s scroll. With three candidates the total is 7 * 0.25
    // = 1.75 s, which leaves 1.5 s for the highlights after the scroll.
    const Case cases[] = {{"the only candidate on its page", 1, 0.25}, {"three candidates", 3, 0.25 * 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.Store().DeleteAll();
        json catalogue = Catalogue();
        json& album = catalogue["Tabs"][2]["Items"];
        for (json& item : catalogue["Items"]) {
            // Gives the other two album items the same price type as album_coins, so that all
            // three can be candidates in the same roulette.
            if (item["Id"] == "album_free" || item["Id"] == "album_ads") item["PriceType"] = "Coins";
        }
        // Keeps the first albumSize entries of the tab. For 3 the range is empty and nothing is
        // removed. The items themselves stay in the catalogue's Items.
        album.erase(album.begin() + c.albumSize, album.end());
        Boot(catalogue);
        TheUser().SetCoinsCount(100);
        ASSERT_TRUE(Open(2));
        ASSERT_TRUE(panel->m_coinsRandomButton->Press());
        int frames = 0;
        // The comma operator counts the check first and then yields the condition. The count is
        // therefore of checks, and one is taken off before it is turned into seconds.
        ASSERT_TRUE(world.RunUntil([&] { return ++frames, !panel->IsRandomAnimation(); }, 600));
        // Simulated frame time is compared, not the clock, so a slow machine does not change the
        // result. The margin of 0.05 s allows for the steps falling on whole frames.
        EXPECT_NEAR((frames - 1) * testing_support::TestWorld::kFrameDt, c.seconds, 0.05);
        EXPECT_EQ(panel->SelectedElement(), Cell("album_coins"));
        boot.reset();
        panel = nullptr;
    }
}

TEST_F(ShopPanelTest, ASwipeFlipsAPageBeyondATenthAndSpringsBackBelowIt) {
    struct Case {
        float dragged;  // share of a page
        int page;       // the page afterwards
    };
    Boot();
    auto& fingers = platform::input::FingerInput::Instance();
    // The limit is a tenth of a page: 0.15 goes on to page 1, while 0.05 stays on page 0.
    for (const Case c : {Case{0.15f, 1}, Case{0.05f, 0}}) {
        SCOPED_TRACE(c.dragged);
        ASSERT_TRUE(Open(1));
        // Taken again after each opening, because closing may leave a reference to the earlier
        // controller invalid.
        Shop::ShopTabsController& tabs = *panel->m_tabsController;
        ASSERT_EQ(tabs.PagesCount(), 2) << "twelve decorations fill exactly two pages";
        ASSERT_EQ(tabs.PageMarkers().size(), 2u);
        EXPECT_TRUE(tabs.PageMarkers()[0]->IsActive() && !tabs.PageMarkers()[1]->IsActive());
        // The touch gets a frame of its own before the view is moved, so the movement counts as a
        // drag that began on page 0.
        fingers.FeedDown(0, {10, 10});
        world.Step();
        // With two pages the scroll range from 0 to 1 spans exactly one page, so the normalized
        // position equals the share of a page dragged.
        tabs.SetScrollHorizontalNormalizedPosition(c.dragged);
        world.Step();
        EXPECT_EQ(tabs.CurrentPage(), c.page);
        // Twice the length of a flip. In the 0.05 case nothing moves in this time, since the view
        // springs back only on release.
        world.Advance(0.5);
        EXPECT_NEAR(tabs.ScrollHorizontalNormalizedPosition(), c.page == 1 ? 1.0f : c.dragged, 1e-3)
            << "a flip lands on its page in 0.25 s and is held there while the finger stays down";
        if (c.page == 1) {
            EXPECT_TRUE(tabs.PageMarkers()[1]->IsActive() && !tabs.PageMarkers()[0]->IsActive());
            // Half a page back from page 1 is well beyond a tenth, yet it must not flip again
            // during the same touch.
            tabs.SetScrollHorizontalNormalizedPosition(0.5f);
            world.Step();
            EXPECT_EQ(tabs.CurrentPage(), 1) << "a second flip needs a new touch";
        }
        // The release starts the return: from 0.5 to 1 in the first case and from 0.05 to 0 in the
        // second. It also ends the touch, so the next case starts with a new one.
        fingers.FeedUp(0, {10, 10});
        world.Step();
        world.Advance(0.15);
        EXPECT_NEAR(tabs.ScrollHorizontalNormalizedPosition(), static_cast<float>(c.page), 1e-3)
            << "on release the view returns to the current page in 0.15 s";
        Close();
    }
}

TEST_F(ShopPanelTest, TheViewOpensOnThePageOfTheEquippedItem) {
    Boot();
    auto far = std::make_shared<Shop::Model::SkinShopItem>();
    far->SetId("skin_far");
    // Added and put on before the panel opens, because the first page to show is chosen from the
    // item worn at that moment.
    TheUser().AddItem(far, true, true);
    ASSERT_TRUE(Open());
    Shop::ShopTabsController& tabs = *panel->m_tabsController;
    EXPECT_EQ(tabs.PagesCount(), 2);
    EXPECT_EQ(panel->SelectedElement(), Cell("skin_far")) << "the cell of the skin put on, not the first";
    EXPECT_EQ(tabs.CurrentPage(), 1);
    // 1.0 is the second of two pages. It is checked with no frames run after opening, so the view
    // must already be there and not scroll to it.
    EXPECT_NEAR(tabs.ScrollHorizontalNormalizedPosition(), 1.0f, 1e-3);
}

TEST_F(ShopPanelTest, ThePreviewShowsTheModelWhereThereIsOneAndTheIconOtherwise) {
    // Puts a template into the shared catalogue under the name that the item's Prefab uses below,
    // so the preview can build a model without an asset file.
    platform::assets::AssetSystem::Instance().Catalog().RegisterTemplateBuilder(
        "SkinModel", [](platform::engine::Transform* parent) -> platform::engine::GameObject& {
            auto& model = platform::engine::GameObject::Create("SkinModel", parent);
            model.AddComponent<platform::engine::MeshRenderer>().SetSharedMesh(platform::engine::Mesh::Box({1, 2, 1}));
            // The lambda declares its return type as a reference. A deduced type would drop the
            // reference and try to return the object by value.
            return model;
        });
    json catalogue = Catalogue();
    for (json& item : catalogue["Items"]) {
        // Only skin_coins gets a model. The other items keep none, which makes skin_free the
        // contrast for the icon view.
        if (item["Id"] == "skin_coins") item["Prefab"] = "SkinModel";
        if (item["Id"] == "album_free") item["LockedIcon"] = "album_cover";
    }
    Boot(catalogue);
    ASSERT_TRUE(Open());
    Select("skin_coins");
    // The model arrives some frames after the selection, so its appearance under the root is
    // awaited before the two views are compared.
    ASSERT_TRUE(world.RunUntil([&] { return panel->m_3dRoot->GetTransform().ChildCount() > 0; }, 60))
        << "the model is loaded and put into the preview root";
    // Takes the parents into account too, so a view that is switched on under a hidden parent
    // would not pass.
    EXPECT_TRUE(panel->m_3dViewDummy->ActiveInHierarchy());
    EXPECT_FALSE(panel->m_2dViewDummy->ActiveInHierarchy());

    Select("skin_free");
    world.RunFrames(2);
    EXPECT_FALSE(panel->m_3dViewDummy->ActiveInHierarchy());
    EXPECT_TRUE(panel->m_2dViewDummy->ActiveInHierarchy()) << "no model: the icon";
    EXPECT_EQ(panel->m_2dIcon->Sprite(), "");
    Close();

    ASSERT_TRUE(Open(2));
    // The item is in the album but not owned, which is the state in which LockedIcon is used.
    Select("album_free");
    world.RunFrames(2);
    EXPECT_TRUE(panel->m_2dViewDummy->ActiveInHierarchy());
    EXPECT_EQ(panel->m_2dIcon->Sprite(), "album_cover") << "an album item not yet owned shows its locked icon";
}

TEST_F(ShopPanelTest, OpeningAndClosingAreReportedAndClosingHidesTheModule) {
    Boot();
    ASSERT_TRUE(Open());
    EXPECT_NE(Last(services, "game_open_shop"), nullptr);
    // Checked while the shop is still open, so that a close event sent too early is noticed.
    EXPECT_EQ(Last(services, "game_close_shop"), nullptr);
    panel->m_closeButton->Press();
    ASSERT_TRUE(world.RunUntil([&] { return !Loaded(); }, 300))
        << "the close handler hides the module, which is unloaded";
    // The event may come some frames after the unloading, so it is awaited and not read at once.
    EXPECT_TRUE(world.RunUntil([&] { return Last(services, "game_close_shop") != nullptr; }, 300));
    auto& ui = boot->Container().Resolve<Tolmo::UI::UIManager>();
    EXPECT_TRUE(world.RunUntil([&] { return !ui.IsShow<CoinsPanel>(); }, 300)) << "the coins panel goes with the shop";
    // Gives a repeated report a second of frames or so to turn up before the events are counted.
    world.RunFrames(60);
    EXPECT_EQ(services.recorder.EventsNamed("game_close_shop").size(), 1u);
    EXPECT_EQ(services.recorder.EventsNamed("game_open_shop").size(), 1u);
    EXPECT_TRUE(Open()) << "and it opens again";
}

TEST_F(ShopPanelTest, TheDebugConsoleOpensTheShop) {
    // The console is a single instance shared by the process. It is enabled before the boot that
    // adds the shop's option to it.
    platform::debug::DebugConsole::Instance().SetEnabled(true);
    Boot();
    ASSERT_TRUE(platform::debug::DebugConsole::Instance().Execute("Modules/ShopShow"));
    auto& ui = boot->Container().Resolve<Tolmo::UI::UIManager>();
    // The command only starts the opening, and the panel shows up some frames later.
    EXPECT_TRUE(world.RunUntil([&] { return ui.IsShow(Meta::UI::PanelKeys::kShopPanel); }, 300));
    // The option acts on this boot's objects. If it stayed in the shared console it would call
    // into a world that has been destroyed.
    boot.reset();
    EXPECT_FALSE(platform::debug::DebugConsole::Instance().Execute("Modules/ShopShow"))
        << "the option leaves the console with its boot";
}

TEST_F(ShopPanelTest, AShopWithoutTabsSaysSoAndShowsAnEmptyPanel) {
    json catalogue = Catalogue();
    // Only the tabs are emptied. The items stay listed, so the missing tabs are the one thing this
    // catalogue differs in.
    catalogue["Tabs"] = json::array();
    Boot(catalogue);
    // The opening must still succeed: a shop with no tabs gives a panel with no actions and no
    // cells, not a failed load.
    ASSERT_TRUE(Open());
    EXPECT_EQ(Shown(), Strings{});
    EXPECT_TRUE(panel->m_tabsController->Items().empty());
    bool said = false;
    // Looks through the whole log and not just its last entry, since other messages may come after
    // this one.
    for (const auto& entry : world.Logs().Entries()) said = said || entry.message == "Not found no one tabs config!";
    EXPECT_TRUE(said);
}

}  // namespace
}  // namespace shop_testing
