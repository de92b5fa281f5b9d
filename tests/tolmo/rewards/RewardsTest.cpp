// Reward records and their presentation: look-ups by reward name, the model paths of both classes, the
// registered resources of the manager, the content form, and a reward applied to the user.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/Records.h"
#include "support/TestWorld.h"
#include "tolmo/analytics/RecordingAnalytics.h"
#include "tolmo/data/user/User.h"
#include "tolmo/rewards/RewardConfig.h"
#include "tolmo/rewards/RewardsResources.h"

namespace {

using namespace Tolmo::Rewards;
using nlohmann::json;
using User = Modules::Core::Modules::Scripts::Model::User::User;

// Builds coin rewards and resource tables in memory and checks how they are found, either in one
// RewardsResources or through a manager holding several under path keys. Look-ups go by reward
// name and take the first match, inside a table and then across tables in registration order. The
// later tests read such tables from JSON, and apply rewards to a user to follow the coins into the
// balance and the saved store.
std::shared_ptr<CoinsRewardConfig> Coins(const std::string& name, double value) {
    auto config = std::make_shared<CoinsRewardConfig>();
    config->SetName(name);
    config->m_value = value;
    return config;
}

// All entries land in a single group, so the messages of ContentProblems always speak of group 1
// for tables made here.
std::shared_ptr<RewardsResources> Resources(std::vector<RewardResourcesData> entries) {
    auto resources = std::make_shared<RewardsResources>();
    resources->m_rewardsResourcesGroups.push_back({std::move(entries)});
    return resources;
}

TEST(RewardsResourcesTest, ModelPathsOfBothClasses) {
    struct Case {
        const char* id;
        std::optional<std::string> model, uiModel, managerModel, managerUiModel;
    };
    // The two classes differ only in the ".prefab" ending, which the manager leaves out. For the
    // UI path, ids that begin with a lower-case "coin" share the ui_Coins model: "coins_pack" and
    // "coin" do, while "skin_coin" and "Coin" keep their own names. Empty and blank ids give no
    // path at all.
    const Case cases[] = {
        {"coins_pack", "Models/coins_pack.prefab", "Gifts/ui_Coins.prefab", "Models/coins_pack", "Gifts/ui_Coins"},
        {"skin_coin", "Models/skin_coin.prefab", "Gifts/ui_skin_coin.prefab", "Models/skin_coin", "Gifts/ui_skin_coin"},
        {"Coin", "Models/Coin.prefab", "Gifts/ui_Coin.prefab", "Models/Coin", "Gifts/ui_Coin"},
        {"coin", "Models/coin.prefab", "Gifts/ui_Coins.prefab", "Models/coin", "Gifts/ui_Coins"},
        {"", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"  \t", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        // The quotes make an empty or blank id visible in a failure message.
        SCOPED_TRACE(std::string("'") + c.id + "'");
        EXPECT_EQ(RewardsResources::GetItemModelPrefabPath(c.id), c.model);
        EXPECT_EQ(RewardsResources::GetItemModelForUIPrefabPath(c.id), c.uiModel);
        EXPECT_EQ(RewardsResourcesManager::GetItemModelPrefabPath(c.id), c.managerModel);
        EXPECT_EQ(RewardsResourcesManager::GetItemModelForUIPrefabPath(c.id), c.managerUiModel);
    }
    testing_support::TestWorld world;
    RewardsResources resources;
    EXPECT_FALSE(resources.GetItemModelPrefab(" ")) << "a blank id loads nothing";
}

TEST(RewardsResourcesTest, IconsAndRecordsAreFoundByRewardName) {
    auto small = Coins("coins_small", 10);
    auto big = Coins("coins_big", 100);
    // The first entry has no reward record, so every look-up by name has to pass over it without
    // reading a name from it. The last one repeats "coins_big" and must stay hidden behind the
    // earlier entry.
    auto resources = Resources({{nullptr, "orphan", std::nullopt},
                                {small, "icon_small", std::string("icon_small_little")},
                                {big, "icon_big", std::nullopt},
                                {Coins("coins_big", 999), "icon_shadowed", std::nullopt}});
    // This compares shared pointers, so the very same record must come back and not an equal copy.
    EXPECT_EQ(resources->GetRewardConfig("coins_big"), big) << "the first of a name";
    EXPECT_EQ(resources->GetRewardConfig("nothing"), nullptr);
    EXPECT_EQ(resources->GetItemIconSprite("coins_small"), "icon_small");
    EXPECT_EQ(resources->GetItemSmallIconSprite("coins_small"), "icon_small_little");
    EXPECT_EQ(resources->GetItemSmallIconSprite("coins_big"), "icon_big") << "no small icon: the icon";
    EXPECT_EQ(resources->GetItemIconSprite(""), std::nullopt);
    EXPECT_EQ(resources->GetItemIconSprite("nothing"), std::nullopt);
    // Groups and entries are counted from 1 in the message. The repeated name "coins_big" is not
    // reported as a problem.
    EXPECT_EQ(resources->ContentProblems(),
              std::vector<std::string>{"group 1, entry 1 (icon 'orphan') has no reward record"});
}

TEST(RewardsResourcesTest, TheManagerKeepsItsListsParallel) {
    auto first = Resources({{Coins("a", 1), "icon_a", std::nullopt}});
    auto second = Resources({{Coins("b", 2), "icon_b", std::nullopt}});
    auto third = Resources({{Coins("a", 3), "icon_a3", std::nullopt}});
    RewardsResourcesManager manager;
    manager.AddRewardsResources("first", first);
    // The path is already taken, so this call changes nothing, and the same resources can still be
    // added under a path of their own below.
    manager.AddRewardsResources("first", second);
    EXPECT_EQ(manager.RewardsResourcesConfigs(), std::vector<std::shared_ptr<RewardsResources>>{first})
        << "a path registered twice keeps its first resources";
    manager.AddRewardsResources("second", second);
    manager.AddRewardsResources("third", third);
    // Both "first" and "third" hold a reward named "a"; the one registered earlier wins, for the
    // icon as well as for the record with value 1.
    EXPECT_EQ(manager.GetItemIconSprite("a"), "icon_a") << "in registration order";
    EXPECT_EQ(manager.GetGiftConfig("b")->Id(), "b");
    EXPECT_EQ(manager.GetGiftConfig<CoinsRewardConfig>("a")->m_value, 1);
    // Collecting all configs does not merge equal names, so "a" counts twice: a, b, a.
    EXPECT_EQ(manager.GetGiftConfigs<CoinsRewardConfig>().size(), 3u);

    // Removal must take the path and its resources from the same index of both lists, or the
    // remaining paths would point at the wrong tables. With "first" gone, "a" is found in "third".
    EXPECT_TRUE(manager.RemoveRewardsResources("first"));
    EXPECT_FALSE(manager.RemoveRewardsResources("first"));
    EXPECT_EQ(manager.RewardsResourcesPathes(), (std::vector<std::string>{"second", "third"}));
    EXPECT_EQ(manager.RewardsResourcesConfigs(), (std::vector<std::shared_ptr<RewardsResources>>{second, third}));
    EXPECT_EQ(manager.GetItemIconSprite("a"), "icon_a3");
}

TEST(RewardsResourcesTest, ContentFormAndTextForms) {
    // The record class is chosen by the "Type" text in the JSON, so the types are registered
    // before anything is read.
    RewardsResources::RegisterConfigTypes();
    const auto resources = RewardsResources::FromJson(json::parse(R"({"Groups": [{"Entries": [
        {"Reward": {"Type": "CoinsRewardConfig", "Name": "coins_pack", "Value": 250}, "Icon": "i", "SmallIcon": "s"},
        {"Icon": "lost"}]}]})"));
    const auto& entries = resources->RewardsResourcesGroups()[0].m_rewardResourcesDatas;
    // The second entry has no "Reward" and is still kept; it turns up in ContentProblems instead
    // of making the read fail. The ASSERT also guards the indexing below.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].ToString(),
              "[RewardResourcesData rewardConfig=[CoinsRewardConfig: {\"m_value\":250.0}] rewardIconSprite=i "
              "rewardSmallIconSprite=s]");
    EXPECT_EQ(resources->ContentProblems().size(), 1u);
    // std::get throws if the parameter holds another type, so this checks that gift_id is a string
    // as well as its value.
    EXPECT_EQ(std::get<std::string>(*entries[0].m_rewardConfig->GetAnalyticsParams()->Find("gift_id")), "coins_pack");

    // In turn: an unknown type, a reward without a name, a value that is not a number, groups that
    // are not an array, and a root without "Groups". All of it is valid JSON, so parsing succeeds
    // and the error has to come from FromJson. The exceptions of nlohmann::json do not derive from
    // std::invalid_argument, so one that slipped through would fail the test.
    for (const char* broken : {R"({"Groups": [{"Entries": [{"Reward": {"Type": "Nope", "Name": "x"}}]}]})",
                               R"({"Groups": [{"Entries": [{"Reward": {"Type": "CoinsRewardConfig"}}]}]})",
                               R"({"Groups": [{"Entries": [{"Reward": {"Type": "CoinsRewardConfig", "Name": "x",
                                                                        "Value": "many"}}]}]})",
                               R"({"Groups": {}})", R"({"Other": []})"}) {
        EXPECT_THROW(RewardsResources::FromJson(json::parse(broken)), std::invalid_argument) << broken;
    }
}

TEST(GetRewardTest, ACoinsRewardRaisesTheBalanceAndSaves) {
    testing_support::TestWorld world;
    auto& c = world.Container();
    testing_support::BindRecordServices(c);
    auto& user = Tolmo::Data::DataModel::BindData<User>(c);
    Tolmo::Analytics::RecordingAnalytics analytics;
    // The container gets the local recorder itself, so the test can read its events at the end. It
    // is bound before the roots are resolved and before GetReward is injected.
    c.Bind<Tolmo::Analytics::IAnalytics>().FromInstance(analytics);
    c.ResolveRoots();
    user.Load();
    user.SetCoinsCount(40);
    auto& reward = world.Create("Reward").AddComponent<GetReward>();
    reward.Inject(c);
    // The reward is added to the balance and does not replace it: 40 + 250 = 290.
    reward.Apply(*Coins("coins_pack", 250));
    EXPECT_EQ(user.CoinsCount(), 290);
    // The user is stored as JSON text under its full type name, so reading it back proves that
    // Apply saved the new balance and did not only change it in memory.
    const json stored = json::parse(world.Store().GetString(std::string(User::kFullTypeName)));
    // Starts at a value no balance here has, so a missing "Coins" item fails the check below.
    double coins = -1;
    for (const auto& item : stored["Items"]) {
        if (item["Id"] == "Coins") coins = item["ReactiveValue"]["Value"].get<double>();
    }
    EXPECT_EQ(coins, 290);
    // The form with a second argument adds coins in the same way, 290 + 10 = 300, and sends no
    // event either.
    reward.Apply(*Coins("coins_pack", 10), "shop");
    EXPECT_EQ(user.CoinsCount(), 300);
    EXPECT_TRUE(analytics.Events().empty()) << "no event is sent for rewards";
}

}  // namespace
