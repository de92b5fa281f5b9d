#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/Records.h"
#include "support/TestWorld.h"
#include "tolmo/data/DataModel.h"
#include "tolmo/data/user/User.h"

using namespace Tolmo::Data;
using namespace Modules::Core::Modules::Scripts::Model::User;
using namespace Modules::Core::Modules::Scripts::Model::Item::Currency;
using platform::engine::LogLevel;
using testing_support::TestWorld;

namespace {

const std::string kUserKey = "Modules.Core.Modules.Scripts.Model.User.User";

std::string ReadFixture(const std::string& name) {
    std::ifstream in(std::string(VAULTRUN_FIXTURES_DIR) + "/records/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A user holder wired as at boot: storage, the two command factories, the holder itself.
class StorageTest : public ::testing::Test {
protected:
    StorageTest() {
        auto& c = world.Container();
        testing_support::BindRecordServices(c);
        user = &DataModel::BindData<User>(c);
        c.ResolveRoots();
    }
    bool LoadUser() {
        std::optional<bool> result;
        auto command = user->GetLoader();
        auto conn = command->Completed().Subscribe([&](Tolmo::Boot::ICommand&, bool r) { result = r; });
        command->Execute();
        EXPECT_TRUE(result.has_value()) << "loads complete at once";
        return result.value_or(false);
    }

    TestWorld world;
    User* user = nullptr;
};

TEST_F(StorageTest, FirstLaunchWritesTheDefaultRecordInTheStoredFormAndReadsItBack) {
    EXPECT_TRUE(LoadUser());
    EXPECT_TRUE(user->JustCreate());
    EXPECT_EQ(user->CoinsCount(), 0.0);
    EXPECT_EQ(world.Store().GetString(kUserKey), ReadFixture("default_user.json"));

    user->SetCoinsCount(25);
    user->Save();
    EXPECT_NE(world.Store().GetString(kUserKey).find("CoinsCurrency, Tolmo.Core.Modules"), std::string::npos)
        << "the coins item made during the load reaches the text with the next save";
    EXPECT_TRUE(LoadUser());
    EXPECT_FALSE(user->JustCreate());
    EXPECT_EQ(user->CoinsCount(), 25.0);
    EXPECT_EQ(user->CoinsCountReactive().Value(), 25.0);
}

TEST_F(StorageTest, ItemsOfTwoClassesRoundTripAndMembersMayComeInAnyOrder) {
    world.Store().SetString(kUserKey, R"({"EquippedItems": [], "Items": [
        {"$type": "Modules.Core.Modules.Scripts.Model.Item.Currency.CrystalsCurrency, Tolmo.Core.Modules", "Value": 3.5},
        {"$type": "Modules.Core.Modules.Scripts.Model.Item.Currency.CoinsCurrency, Tolmo.Core.Modules",
         "Value": 120.0, "ReactiveValue": {"HasValue": true, "Value": 120.0}, "IsEquipable": false, "Id": "Coins"}],
        "CurrentLevelIndex": {"HasValue": true, "Value": 4}, "AttemptsCount": 2, "NewerMember": [1, 2, 3]})");
    ASSERT_TRUE(LoadUser());
    UserModel& data = *user->Data();
    ASSERT_EQ(data.Items().size(), 2u);
    EXPECT_NE(std::dynamic_pointer_cast<CrystalsCurrency>(data.Items()[0]), nullptr);
    EXPECT_FALSE(data.Items()[0]->Id().has_value());
    EXPECT_EQ(user->CoinsCount(), 120.0);
    EXPECT_EQ(data.CurrentLevelIndex.Value(), 4);
    EXPECT_EQ(data.CurrentLevelNumber, 1) << "absent members keep the constructor's value";

    user->Save();
    const std::string text = world.Store().GetString(kUserKey);
    EXPECT_EQ(text.find("NewerMember"), std::string::npos);
    EXPECT_NE(text.find("{\n      \"$type\": \"Modules.Core.Modules.Scripts.Model.Item.Currency.CrystalsCurrency"),
              std::string::npos);
    EXPECT_EQ(text.find("\"Id\": null"), std::string::npos) << "nulls are left out";
    ASSERT_TRUE(LoadUser());
    EXPECT_EQ(world.Store().GetString(kUserKey), text);
}

TEST_F(StorageTest, BadStoredTextFailsTheLoadKeepsTheRecordAndACopy) {
    const char* bad[] = {
        "not json",
        R"({"CurrentLevelNumber": "three"})",
        R"({"Items": [{"$type": "Unknown.Item, Nowhere"}]})",
        R"({"Items": [{"Value": 1, "$type": "Modules.Core.Modules.Scripts.Model.Item.Currency.CoinsCurrency, Tolmo.Core.Modules"}]})",
        R"({"AttemptsCount": 1e400})",
        R"({"AttemptsCount": 3000000000})",
        "{\"Id\": \"\xc3\x28\"}",
    };
    ASSERT_TRUE(LoadUser());
    user->Data()->AttemptsCount = 7;
    for (const char* text : bad) {
        world.Logs().Clear();
        world.Store().SetString(kUserKey, text);
        EXPECT_FALSE(LoadUser()) << text;
        EXPECT_EQ(user->Data()->AttemptsCount, 7) << "the holder keeps its record: " << text;
        EXPECT_TRUE(
            world.Logs().Contains(LogLevel::Error, "Error on load " + kUserKey + " by key '" + kUserKey + "': "))
            << text;
        EXPECT_TRUE(world.Logs().Contains(LogLevel::Error, "a copy is kept under '" + kUserKey + ".corrupt")) << text;
    }
    EXPECT_EQ(world.Store().GetString(kUserKey + ".corrupt"), "not json") << "the first copy stays";
    EXPECT_EQ(world.Store().GetString(kUserKey + ".corrupt.1"), R"({"CurrentLevelNumber": "three"})");

    world.Logs().Clear();
    world.Store().SetString(kUserKey, "not json");
    EXPECT_FALSE(LoadUser());
    EXPECT_FALSE(world.Logs().Contains("a copy is kept")) << "the same bad text is copied once";
}

TEST_F(StorageTest, EmptyTextCountsAsNoRecordAndAFailedWriteIsReported) {
    world.Store().SetString(kUserKey, "");
    EXPECT_TRUE(LoadUser());
    EXPECT_TRUE(user->JustCreate());

    world.Store().SetWritesFail(true);
    auto save = user->Save();
    EXPECT_TRUE(save->IsCompleted());
    EXPECT_TRUE(world.Logs().Contains(LogLevel::Error, "Error on save " + kUserKey + " by key '" + kUserKey + "'"));
    world.Store().SetWritesFail(false);
    world.Store().DeleteAll();
    world.Store().SetWritesFail(true);
    EXPECT_FALSE(LoadUser()) << "a first launch whose default record cannot be written fails its load";
}

}  // namespace
