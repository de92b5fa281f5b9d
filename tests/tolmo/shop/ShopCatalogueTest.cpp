// The shop's catalogue and records without a boot: the stored tags of its items, the catalogue document and
// what it refuses, the authored-data rules, and the two strategies that pick an album's next entry.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>

#include "platform/engine/Random.h"
#include "platform/json/Codec.h"
#include "support/Records.h"
#include "support/TestWorld.h"
#include "tolmo/data/user/User.h"
#include "tolmo/shop/ShopConfig.h"
#include "tolmo/shop/ShopData.h"

namespace {

namespace Shop = Tolmo::Modules::Shop;
using nlohmann::json;
using User = ::Modules::Core::Modules::Scripts::Model::User::User;
using UserModel = ::Modules::Core::Modules::Scripts::Model::User::UserModel;

TEST(ShopCatalogueTest, TheStoredNamesArePinned) {
    // Stored in every user record that owns a shop item, and the shop record's key: a renamed one makes
    // the record unreadable.
    const std::pair<std::string_view, const char*> names[] = {
        {Shop::Model::SkinShopItem::kTypeTag, "Tolmo.Modules.Shop.Model.SkinShopItem, Tolmo.Modules.Shop"},
        {Shop::Model::DecorShopItem::kTypeTag, "Tolmo.Modules.Shop.Model.DecorShopItem, Tolmo.Modules.Shop"},
        {Shop::Model::DataModel::kFullTypeName, "Tolmo.Modules.Shop.Model.DataModel"},
    };
    // The left side is a string view, so the comparison goes by characters and not by address. The
    // two item tags carry a second part after the comma, while the shop record's key is the bare
    // type name, so the two forms are not interchangeable.
    for (const auto& [name, expected] : names) EXPECT_EQ(name, expected);
}

TEST(ShopCatalogueTest, AStoredUserWithASkinAndADecorationReadsBackToTheirClasses) {
    // Done before decoding, because the $type tags in the text below have to lead to the shop's
    // own classes.
    Shop::Model::RegisterShopItemTypes();
    const std::string stored = R"({
      "Items": [{"$type": "Tolmo.Modules.Shop.Model.SkinShopItem, Tolmo.Modules.Shop", "Id": "skin_red",
                 "IsEquipable": true, "Value": 1.0},
                {"$type": "Tolmo.Modules.Shop.Model.DecorShopItem, Tolmo.Modules.Shop", "Id": "decor_cap",
                 "IsEquipable": true, "Value": 1.0}],
      "EquippedItems": [{"$type": "Tolmo.Modules.Shop.Model.DecorShopItem, Tolmo.Modules.Shop", "Id": "decor_cap",
                         "IsEquipable": true, "Value": 1.0}]})";
    UserModel user;
    platform::json::Decode(stored, user);
    // The size is asserted and not just expected, so that a short list ends the test before the
    // indexing below reads past its end.
    ASSERT_EQ(user.Items().size(), 2u);
    // The cast checks the concrete class behind the base pointer. Comparing only the Id would also
    // pass for an item rebuilt as some other class.
    EXPECT_NE(dynamic_cast<Shop::Model::SkinShopItem*>(user.Items()[0].get()), nullptr);
    EXPECT_NE(dynamic_cast<Shop::Model::DecorShopItem*>(user.Items()[1].get()), nullptr);
    ASSERT_EQ(user.EquippedItems().size(), 1u);
    EXPECT_NE(dynamic_cast<Shop::Model::DecorShopItem*>(user.EquippedItems()[0].get()), nullptr);

    // Encodes the decoded record again, so the tags are checked on the way out as well as on the
    // way in.
    const json written = json::parse(platform::json::Encode(user));
    EXPECT_EQ(written["Items"][0].begin().key(), "$type") << "the tag comes first";
    EXPECT_EQ(written["Items"][0]["$type"], "Tolmo.Modules.Shop.Model.SkinShopItem, Tolmo.Modules.Shop");
    EXPECT_EQ(written["Items"][1]["$type"], "Tolmo.Modules.Shop.Model.DecorShopItem, Tolmo.Modules.Shop");
}

TEST(ShopCatalogueTest, AnItemRecordMakesAnEquipableItemOfItsKind) {
    Shop::SkinShopItemConfig skin;
    skin.SetName("skin_red");
    Shop::DecorShopItemConfig decor;
    decor.SetName("decor_cap");
    const auto item = skin.GetRewardItem();
    EXPECT_EQ(item->Id(), std::optional<std::string>("skin_red"));
    EXPECT_EQ(item->Value(), 1.0);
    EXPECT_TRUE(item->IsEquipable() && skin.CanEquip());
    // The typeid of the dereferenced pointer gives the created object's dynamic class, so the
    // record's kind must equal the class of the item it makes, not that of the base.
    EXPECT_EQ(std::type_index(typeid(*item)), skin.ItemKind());
    EXPECT_NE(skin.ItemKind(), decor.ItemKind()) << "a skin and a decoration are put on side by side";
}

TEST(ShopCatalogueTest, ADocumentTheShopCannotUseIsRefusedNamingWhy) {
    // A small document that is accepted as it stands: one item and one tab that names it. Each
    // case changes one thing in it, so a refusal can only come from that change.
    const json good = {{"Items", json::array({{{"Id", "a"}, {"Kind", "Skin"}}})},
                       {"Tabs", json::array({{{"Name", "T"}, {"Items", json::array({"a"})}}})}};
    // The message is a fragment that must occur somewhere in the exception's text, so a case need
    // not repeat the full wording.
    struct Case {
        const char* name;
        std::function<void(json&)> change;
        const char* message;
    };
    const Case cases[] = {
        {"an unknown key", [](json& d) { d["Colour"] = 1; }, "ShopConfig: unknown key \"Colour\""},
        {"an item without Id", [](json& d) { d["Items"][0].erase("Id"); }, "ShopConfig: an item has no Id"},
        {"an unknown kind", [](json& d) { d["Items"][0]["Kind"] = "Hat"; }, "Kind \"Hat\" is not Skin or Decor"},
        {"an unknown price type", [](json& d) { d["Items"][0]["PriceType"] = "Gems"; },
         "PriceType \"Gems\" is not Free, Coins or Rewarded"},
        {"a negative price", [](json& d) { d["Items"][0]["Price"] = -1; }, "Price must not be negative"},
        {"an item listed twice", [](json& d) { d["Items"].push_back(d["Items"][0]); }, "item \"a\" is listed twice"},
        {"a tab naming an unlisted item", [](json& d) { d["Tabs"][0]["Items"].push_back("b"); },
         "tab \"T\" names the item \"b\", which Items has not"},
        {"an album entry naming an unlisted item",
         [](json& d) {
             // Entries of an album are objects with Item and OpenIndex, while a plain tab lists
             // bare Ids. The missing item therefore has to be caught on this second path too.
             d["Tabs"].push_back({{"Name", "A"}, {"IsAlbum", true}, {"Items", {{{"Item", "z"}, {"OpenIndex", 0}}}}});
         },
         "tab \"A\" names the item \"z\""},
        {"an unknown strategy", [](json& d) { d["NextAlbumItemConfig"] = "Shuffled"; },
         "NextAlbumItemConfig \"Shuffled\" is not Ordered or OrderedRandom"},
        {"a negative roulette", [](json& d) { d["RandomLoop"] = -1; }, "RandomLoop must not be negative"},
        {"a price of the wrong type", [](json& d) { d["Items"][0]["Price"] = "cheap"; }, "Price has the wrong type"},
    };
    // Without this check the cases below could all pass on a parser that refuses everything.
    EXPECT_NO_THROW(Shop::ShopConfig::FromJson(good));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case, since the change edits the document in place and must not
        // carry over to the next one.
        json document = good;
        c.change(document);
        // Only std::invalid_argument counts as a refusal. An exception of another type, such as
        // one from the JSON library for a wrong value type, is not caught here and fails the test.
        try {
            Shop::ShopConfig::FromJson(document);
            // Reached only when nothing was thrown. It marks the case as failed and lets the
            // remaining cases run.
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}

TEST(ShopCatalogueTest, AnOrderedAlbumNeedsEveryPlaceFromZeroOnce) {
    struct Case {
        std::vector<int> openIndexes;
        const char* strategy;
        bool good;
    };
    // With three entries an Ordered album needs the places 0, 1 and 2 in whatever order they are
    // written. {0, 2, 3} lacks 1, {0, 0, 1} repeats 0 and lacks 2, and {1, 2, 3} lacks 0.
    // OrderedRandom takes {3, 3, 5}, since it draws among entries that share a place and skips
    // over gaps.
    const Case cases[] = {
        {{0, 1, 2}, "Ordered", true},       {{2, 0, 1}, "Ordered", true},  {{0, 2, 3}, "Ordered", false},
        {{0, 0, 1}, "Ordered", false},      {{1, 2, 3}, "Ordered", false}, {{}, "Ordered", true},
        {{3, 3, 5}, "OrderedRandom", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.openIndexes) + " " + c.strategy);
        json items = json::array();
        json album = json::array();
        // The Ids i0, i1 and so on are all different, so no case is refused for a duplicate item
        // and only the places decide the outcome.
        for (size_t i = 0; i < c.openIndexes.size(); ++i) {
            items.push_back({{"Id", "i" + std::to_string(i)}});
            album.push_back({{"Item", "i" + std::to_string(i)}, {"OpenIndex", c.openIndexes[i]}});
        }
        // These documents are well formed, so FromJson accepts even the bad ones. A broken rule
        // shows up later as text in the list that Validate returns.
        const auto config = Shop::ShopConfig::FromJson(
            {{"NextAlbumItemConfig", c.strategy},
             {"Items", items},
             {"Tabs", json::array({{{"Name", "Album"}, {"IsAlbum", true}, {"Items", album}}})}});
        EXPECT_EQ(config->Validate().empty(), c.good) << ::testing::PrintToString(config->Validate());
    }
    // An empty object is also accepted by FromJson, and Validate then reports exactly one problem.
    EXPECT_EQ(Shop::ShopConfig::FromJson(json::object())->Validate(), std::vector<std::string>{"the shop has no tabs"});
}

TEST(ShopCatalogueTest, TabsAndAlbumEntriesAreFoundByPlace) {
    const auto config = Shop::ShopConfig::FromJson(
        {{"Items", json::array({{{"Id", "a"}}, {{"Id", "b"}}, {{"Id", "c"}}})},
         {"Tabs", json::array({{{"Name", "List"}, {"Items", json::array({"c", "a"})}},
                               {{"Name", "Album"},
                                {"IsAlbum", true},
                                {"Items", json::array({{{"Item", "a"}, {"OpenIndex", 1}},
                                                       {{"Item", "b"}, {"OpenIndex", 0}},
                                                       {{"Item", "c"}, {"OpenIndex", 1}}})}}})}});
    // Both ends are tried: with two tabs the valid places are 0 and 1, and -1 and 2 give null
    // instead of throwing.
    EXPECT_EQ(config->GetTabConfig(-1), nullptr);
    EXPECT_EQ(config->GetTabConfig(2), nullptr);
    const auto* list = config->GetTabConfig(0);
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->IsAlbum());
    ASSERT_EQ(list->Items().size(), 2u);
    EXPECT_EQ(list->Items()[0]->Id(), "c") << "display order";
    const auto* album = dynamic_cast<const Shop::AlbumItemsConfig*>(config->GetTabConfig(1));
    ASSERT_NE(album, nullptr);
    // Compares pointers, not contents. The album's first entry and the list's second both name "a"
    // and must lead to the same record.
    EXPECT_EQ(album->Items()[0], list->Items()[1]) << "one record per identifier, shared by the tabs";
    // Both "a" and "c" have OpenIndex 1, so the argument is an OpenIndex and not a position in the
    // list. Position 1 would have given "b".
    EXPECT_EQ(album->GetConfig(1)->ShopItemConfig().Id(), "a") << "the first entry at that place";
    EXPECT_EQ(album->GetConfig(2), nullptr);
    // Returns both entries with OpenIndex 1 in document order, "a" and then "c", where GetConfig
    // gives only the first.
    const auto available = album->GetAvailableConfigs(1);
    ASSERT_EQ(available.size(), 2u);
    EXPECT_EQ(available[1]->ShopItemConfig().Id(), "c");
}

// A user and the shop's record in a container of their own.
class StrategyTest : public ::testing::Test {
protected:
    StrategyTest() {
        auto& c = world.Container();
        testing_support::BindRecordServices(c);
        user = &Tolmo::Data::DataModel::BindData<User>(c);
        shopData = &Tolmo::Data::DataModel::BindData<Shop::Model::DataModel>(c);
        // The services and both records are bound before the roots are resolved, and the records
        // are loaded last, once the container is complete.
        c.ResolveRoots();
        user->Load();
        shopData->Load();
    }
    // Gives the user a decoration with this Id, so that the random strategy no longer offers the
    // album entry of that name.
    void Own(const std::string& id) {
        auto item = std::make_shared<Shop::Model::DecorShopItem>();
        item->SetId(id);
        user->AddItem(item, false, false);
    }
    // Each entry is a triple of Id, price type and OpenIndex. The caller must keep the returned
    // config alive for as long as it uses the album, which is a reference into it.
    static std::unique_ptr<Shop::ShopConfig> Album(const json& entries) {
        json items = json::array();
        json album = json::array();
        for (const json& entry : entries) {
            items.push_back({{"Id", entry[0]}, {"PriceType", entry[1]}});
            album.push_back({{"Item", entry[0]}, {"OpenIndex", entry[2]}});
        }
        return Shop::ShopConfig::FromJson(
            {{"Items", items}, {"Tabs", json::array({{{"Name", "A"}, {"IsAlbum", true}, {"Items", album}}})}});
    }

    testing_support::TestWorld world;
    // Both pointers are set in the constructor to records bound in the world's container. The
    // fixture does not delete them.
    User* user = nullptr;
    Shop::Model::DataModel* shopData = nullptr;
};

TEST_F(StrategyTest, InOrderTheStoredIndexPicksTheEntryUntilTheAlbumIsComplete) {
    // "a" is written first but has place 1, so an offer that followed the document order would
    // show up as "a", "b".
    const auto config = Album(json::array({{"a", "Coins", 1}, {"b", "Free", 0}}));
    const auto& album = dynamic_cast<const Shop::AlbumItemsConfig&>(*config->GetTabConfig(0));
    Shop::OrderedNextAlbumItemConfig ordered;
    // The strategy works on the shop record in the container, which is how the index checked below
    // comes to move.
    ordered.Inject(world.Container());
    std::vector<std::string> offered;
    while (const Shop::AlbumItemConfig* next = ordered.GetNextAlbumItem(album)) {
        offered.push_back(next->ShopItemConfig().Id());
        // Applying the entry moves the stored index on. Without it the same entry would be offered
        // on every pass.
        ordered.ApplyAlbumItem(*next);
        // Stops the loop if the strategy never returns null. Two offers are expected, so the bound
        // leaves a little room.
        ASSERT_LE(offered.size(), 3u);
    }
    EXPECT_EQ(offered, (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(shopData->Data()->AlbumIndex, 2) << "equal to the album's size: nothing more is offered";
    EXPECT_EQ(json::parse(world.Store().GetString("Tolmo.Modules.Shop.Model.DataModel")), json({{"AlbumIndex", 2}}))
        << "saved with each entry";
}

TEST_F(StrategyTest, AtRandomTheLowestUnownedPaidPlaceIsDrawnEvenly) {
    // "free" has the lowest place but is not paid for, so the draw starts at place 3 with "x" and
    // "y". "z" at 5 has to wait until both of those are owned.
    const auto config =
        Album(json::array({{"free", "Free", 0}, {"x", "Coins", 3}, {"y", "Rewarded", 3}, {"z", "Coins", 5}}));
    const auto& album = dynamic_cast<const Shop::AlbumItemsConfig&>(*config->GetTabConfig(0));
    Shop::OrderedRandomNextAlbumItemConfig random;
    random.Inject(world.Container());
    std::map<std::string, int> drawn;
    // A fixed seed gives the same sequence on each run, so the counts below do not vary between
    // runs.
    platform::engine::Random::InitState(7);
    // Nothing is applied or added to the user during the loop, so all 400 draws choose from the
    // same two entries.
    for (int i = 0; i < 400; ++i) ++drawn[random.GetNextAlbumItem(album)->ShopItemConfig().Id()];
    EXPECT_EQ(drawn.size(), 2u) << "never the free entry (index 0), never the one at 5";
    // An even draw gives about 200 each with a standard deviation of 10, so 150 is far below what
    // chance would produce.
    EXPECT_GT(drawn["x"], 150);
    EXPECT_GT(drawn["y"], 150);
    Own("x");
    Own("y");
    EXPECT_EQ(random.GetNextAlbumItem(album)->ShopItemConfig().Id(), "z");
    Own("z");
    // "free" is still not owned here, yet the result is null: the strategy is finished once the
    // paid entries are owned.
    EXPECT_EQ(random.GetNextAlbumItem(album), nullptr);
}

}  // namespace
