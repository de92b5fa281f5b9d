/*
 * Checks how record holders load from and save to the key-value store, mostly through the
 * failures. A load reads the text under the holder's key, writes a default record if there is
 * none, and on bad content reports false, logs one error and keeps a copy under a ".corrupt" key.
 * A save that cannot produce valid text leaves the stored text as it was. The tests plant text or
 * odd values in the in-memory store, run a load or save command, then compare its result, the
 * holder's record, the log and the store.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <limits>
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

// Serves as both the holder's type name and its storage key, which is why the expected error
// messages contain it twice.
const std::string kUserKey = "Modules.Core.Modules.Scripts.Model.User.User";

std::string ReadFixture(const std::string& name) {
    // Binary mode keeps line endings as they are in the file, since the text is compared byte for
    // byte with the stored one.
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
        // Left empty until the command reports, so a load that has not reported can be told from
        // one that reported false.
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
    // The fixture has no coins item: the default record is written before the load adds that item
    // in memory.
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
    // The text departs from what a save would write: EquippedItems precedes Items, the first item
    // has no Id, CurrentLevelNumber is absent and NewerMember is unknown. The "$type" still comes
    // first in each item, and the load depends on that.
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
    // Unknown members are skipped on load and are not carried along, so the next save drops them.
    EXPECT_EQ(text.find("NewerMember"), std::string::npos);
    EXPECT_NE(text.find("{\n      \"$type\": \"Modules.Core.Modules.Scripts.Model.Item.Currency.CrystalsCurrency"),
              std::string::npos);
    EXPECT_EQ(text.find("\"Id\": null"), std::string::npos) << "nulls are left out";
    ASSERT_TRUE(LoadUser());
    // Loading an existing record leaves its stored text untouched.
    EXPECT_EQ(world.Store().GetString(kUserKey), text);
}

TEST_F(StorageTest, BadStoredTextFailsTheLoadKeepsTheRecordAndACopy) {
    // In order: a syntax error, a text where a number belongs, an unregistered item class, a
    // "$type" that is not the first member, a number beyond the range of a double, one above the
    // 32-bit limit of 2147483647, and a UTF-8 lead byte followed by 0x28, which is no continuation
    // byte.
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
    // Set in memory and not saved, so a 7 after a failed load can only come from the record the
    // holder already had.
    user->Data()->AttemptsCount = 7;
    for (const char* text : bad) {
        world.Logs().Clear();
        world.Store().SetString(kUserKey, text);
        EXPECT_FALSE(LoadUser()) << text;
        EXPECT_EQ(user->Data()->AttemptsCount, 7) << "the holder keeps its record: " << text;
        ASSERT_EQ(world.Logs().Count(LogLevel::Error), 1u) << "one line says what failed and where the copy is";
        const std::string& line = world.Logs().Entries().back().message;
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix check.
        EXPECT_EQ(line.rfind("Error on load " + kUserKey + " by key '" + kUserKey + "': ", 0), 0u) << line;
        // The closing quote is left out on purpose, because copies after the first get a number
        // behind ".corrupt".
        EXPECT_NE(line.find("a copy is kept under '" + kUserKey + ".corrupt"), std::string::npos) << line;
    }
    EXPECT_EQ(world.Store().GetString(kUserKey + ".corrupt"), "not json") << "the first copy stays";
    EXPECT_EQ(world.Store().GetString(kUserKey + ".corrupt.1"), R"({"CurrentLevelNumber": "three"})");

    world.Logs().Clear();
    // This equals the copy made for the first entry of the list, so the load still fails but adds
    // no further copy.
    world.Store().SetString(kUserKey, "not json");
    EXPECT_FALSE(LoadUser());
    EXPECT_FALSE(world.Logs().Contains("a copy is kept")) << "the same bad text is copied once";
}

TEST_F(StorageTest, AHolderWhoseFirstLoadFailsGetsAUsableDefaultRecordAndTheBadTextStays) {
    world.Store().SetString(kUserKey, "{\"CurrentLevelNumber\": ");
    EXPECT_FALSE(LoadUser());
    // The default record here is a fallback after a failure and does not count as a first launch.
    EXPECT_FALSE(user->JustCreate());
    EXPECT_EQ(user->CoinsCount(), 0.0);
    user->SetCoinsCount(40);
    EXPECT_EQ(user->CoinsCount(), 40.0) << "the default record has its coins item, so coins can be set";
    EXPECT_EQ(user->CoinsCountReactive().Value(), 40.0);
    EXPECT_EQ(world.Store().GetString(kUserKey), "{\"CurrentLevelNumber\": ") << "no default written over it";
    EXPECT_EQ(world.Store().GetString(kUserKey + ".corrupt"), "{\"CurrentLevelNumber\": ");
}

TEST_F(StorageTest, ABadValueThatCouldNotBeCopiedAsideIsNeverSavedOver) {
    world.Store().SetString(kUserKey, "not json");
    world.Store().SetWritesFail(true);  // the copy aside fails, as on a full disk
    EXPECT_FALSE(LoadUser());
    EXPECT_TRUE(world.Logs().Contains(LogLevel::Error, "could not be copied aside"));
    // The store accepts writes again, so the refused save below is due to the holder's bad value
    // having no copy, not to a failing store.
    world.Store().SetWritesFail(false);

    world.Logs().Clear();
    user->SetCoinsCount(5);
    user->Save();
    EXPECT_EQ(world.Store().GetString(kUserKey), "not json") << "the only copy of the player's data stays";
    EXPECT_TRUE(world.Logs().Contains(LogLevel::Error, "Error on save " + kUserKey));

    // Once a load copies it aside, saves go through again.
    EXPECT_FALSE(LoadUser());
    EXPECT_EQ(world.Store().GetString(kUserKey + ".corrupt"), "not json");
    user->Save();
    // The copy under ".corrupt" now holds the old text, which is what allows this save to replace
    // it.
    EXPECT_NE(world.Store().GetString(kUserKey), "not json");
}

TEST_F(StorageTest, ARowTheStoreCannotReadIsAFailedLoadNotAnAbsentRecord) {
    struct Case {
        const char* label;
        // A function rather than a text, because these values cannot be planted with SetString.
        std::function<void(platform::store::MemoryKeyValueStore&)> store;
        const char* says;
    } cases[] = {
        {"unknown type",
         [](auto& s) { s.SetUnreadable(kUserKey, "key '" + kUserKey + "' holds a value of an unknown type"); },
         "holds a value of an unknown type"},
        {"a number, not a text", [](auto& s) { s.SetInt(kUserKey, 500); }, "holds a value of type int"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case gets its own world. Otherwise the record, the log lines and the ".corrupt"
        // copy of the previous case would affect the checks.
        TestWorld fresh;
        auto& container = fresh.Container();
        testing_support::BindRecordServices(container);
        User& holder = DataModel::BindData<User>(container);
        container.ResolveRoots();
        c.store(fresh.Store());
        // The whole row is taken, status and entry, since these values cannot be compared as text.
        const auto before = fresh.Store().Read(kUserKey);

        std::optional<bool> result;
        auto load = holder.GetLoader();
        auto conn = load->Completed().Subscribe([&](Tolmo::Boot::ICommand&, bool r) { result = r; });
        load->Execute();
        // An empty optional does not equal false, so this also fails if the command has not
        // reported.
        EXPECT_EQ(result, false);
        EXPECT_FALSE(holder.JustCreate());
        ASSERT_EQ(fresh.Logs().Count(LogLevel::Error), 1u);
        const std::string& line = fresh.Logs().Entries().back().message;
        EXPECT_NE(line.find("Error on load " + kUserKey + " by key '" + kUserKey + "': "), std::string::npos);
        EXPECT_NE(line.find(c.says), std::string::npos) << line;
        EXPECT_NE(line.find("a copy is kept under '" + kUserKey + ".corrupt'"), std::string::npos) << line;

        const auto after = fresh.Store().Read(kUserKey);
        EXPECT_EQ(after.status, before.status) << "no default record is written over it";
        EXPECT_EQ(after.entry, before.entry);
        EXPECT_TRUE(fresh.Store().SameValue(kUserKey + ".corrupt", kUserKey)) << "kept aside as it was";
        holder.SetCoinsCount(3);
        EXPECT_EQ(holder.CoinsCount(), 3.0) << "the holder works on its default record";
    }
}

TEST_F(StorageTest, ARecordThatCannotBeWrittenFailsItsSaveAndLeavesTheLastGoodText) {
    // Each case puts in one value that JSON cannot hold and knows how to take it out again, so the
    // cases can share one user.
    struct Case {
        const char* label;
        std::function<void(User&)> spoil;
        std::function<void(User&)> mend;
        // Path of the offending member, starting at the record's root "$". The error has to name
        // it.
        const char* member;
    } cases[] = {
        {"NaN", [](User& u) { u.Data()->PlayTime = std::numeric_limits<float>::quiet_NaN(); },
         [](User& u) { u.Data()->PlayTime = 1; }, "$.PlayTime"},
        {"infinite coins", [](User& u) { u.SetCoinsCount(std::numeric_limits<double>::infinity()); },
         [](User& u) { u.SetCoinsCount(1); }, "$.Items[0].ReactiveValue.Value"},
        {"invalid UTF-8", [](User& u) { u.Data()->Id = "\xff\xfe"; }, [](User& u) { u.Data()->Id = "me"; }, "$.Id"},
    };
    ASSERT_TRUE(LoadUser());
    user->SetCoinsCount(500);
    user->Save();
    const std::string good = world.Store().GetString(kUserKey);
    // user->Save() returns a command that has already completed. Building it through the factory
    // leaves time to subscribe before it executes.
    auto& saves = world.Container().Resolve<SaveDataCommand::Factory>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        world.Logs().Clear();
        c.spoil(*user);
        // The second attempt shows that a failed save neither changes the stored text nor makes
        // the next one pass. It also accounts for the two errors expected below.
        for (int attempt = 0; attempt < 2; ++attempt) {
            std::optional<bool> result;
            auto save = saves.Create(*user);
            auto conn = save->Completed().Subscribe([&](Tolmo::Boot::ICommand&, bool r) { result = r; });
            EXPECT_NO_THROW(save->Execute());
            EXPECT_EQ(result, false) << "every save fails the same way until the value is mended";
        }
        EXPECT_EQ(world.Store().GetString(kUserKey), good);
        ASSERT_EQ(world.Logs().Count(LogLevel::Error), 2u);
        const std::string& line = world.Logs().Entries().back().message;
        EXPECT_EQ(line.rfind("Error on save " + kUserKey + " by key '" + kUserKey + "': ", 0), 0u) << line;
        EXPECT_NE(line.find(c.member), std::string::npos) << line;

        c.mend(*user);
        EXPECT_TRUE(world.Container().Resolve<IStorage>().Save(*user, kUserKey));
        // The mended values, such as a play time of 1 or 1 coin, differ from those in the good
        // text, so a successful save must change it.
        EXPECT_NE(world.Store().GetString(kUserKey), good);
        EXPECT_TRUE(LoadUser()) << "what was written reads back";
        // Puts back 500 coins, no play time and no id, so that the next case starts from the same
        // good text. The assertion below stops the loop if that did not work.
        user->SetCoinsCount(500);
        user->Data()->PlayTime = 0;
        user->Data()->Id.reset();
        user->Save();
        ASSERT_EQ(world.Store().GetString(kUserKey), good);
    }
}

struct CounterRecord final : RecordOf<CounterRecord> {
    int Count = 0;
    void Serialize(platform::json::Archive& a) override { a.Field("Count", Count); }
};
class CounterHolder final : public DataModelOf<CounterRecord> {
public:
    // Also the storage key, as the text planted for this holder in the test shows.
    std::string_view FullTypeName() const override { return "Tests.CounterHolder"; }
};

TEST_F(StorageTest, LoadingAllHoldersGoesOnPastAFailedOneAndMayBeDroppedByItsListener) {
    auto& c = world.Container();
    auto& broken = DataModel::BindData<CounterHolder>(c);
    c.ResolveRoots();
    // Valid JSON, but an array where a record needs an object, so this holder's load fails.
    world.Store().SetString("Tests.CounterHolder", "[1]");
    world.Store().SetString(kUserKey, R"({"AttemptsCount": 4})");

    // The broken holder comes first, so the user's record can load only if the command goes on
    // after a failure.
    auto all = std::make_shared<LoadAllDataCommand>(std::vector<DataModel*>{&broken, user});
    std::optional<bool> result;
    // The listener captures the pointer by reference and empties it while Execute is still
    // running. The command therefore has to stay alive on its own until that call returns.
    auto conn = all->Completed().Subscribe([&](Tolmo::Boot::ICommand&, bool r) {
        result = r;
        all.reset();  // the owner lets go of the command from inside its report
    });
    all->Execute();
    EXPECT_EQ(result, true) << "every holder has a usable record";
    EXPECT_EQ(all, nullptr);
    EXPECT_EQ(user->Data()->AttemptsCount, 4) << "the holder after the failed one loaded its record";
    EXPECT_EQ(world.Logs().Count(LogLevel::Error), 1u);
    EXPECT_EQ(world.Store().GetString("Tests.CounterHolder.corrupt"), "[1]");
}

TEST_F(StorageTest, EmptyTextCountsAsNoRecordAndAFailedWriteIsReported) {
    world.Store().SetString(kUserKey, "");
    EXPECT_TRUE(LoadUser());
    EXPECT_TRUE(user->JustCreate());

    world.Store().SetWritesFail(true);
    auto save = user->Save();
    // Completed means finished, not successful. The failure shows in the log and in the command's
    // reported result.
    EXPECT_TRUE(save->IsCompleted());
    EXPECT_TRUE(world.Logs().Contains(LogLevel::Error, "Error on save " + kUserKey + " by key '" + kUserKey + "'"));
    world.Store().SetWritesFail(false);
    // Writes are let through just for this wipe. The next load then finds no record and has to
    // write the default one, which fails.
    world.Store().DeleteAll();
    world.Store().SetWritesFail(true);
    EXPECT_FALSE(LoadUser()) << "a first launch whose default record cannot be written fails its load";
}

}  // namespace
