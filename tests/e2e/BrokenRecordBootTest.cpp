// A whole boot of the default game flow over stored progress of which one record cannot be read: every other
// record still loads, the broken one works on its defaults with its bad value kept aside, the start-up
// module still loads (the menu comes up), and the first level start writes over nobody's progress.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/assets/AssetCatalog.h"
#include "platform/assets/AssetSystem.h"
#include "support/Content.h"
#include "support/TestWorld.h"
#include "tolmo/boot/Waiter.h"
#include "tolmo/data/DataModel.h"
#include "tolmo/data/Record.h"
#include "tolmo/data/Storage.h"
#include "tolmo/data/user/User.h"
#include "tolmo/flow/gameplay/LevelStates.h"
#include "tolmo/flow/gameplay/MenuState.h"
#include "tolmo/flow/gameplay/StateManagerProxy.h"
#include "tolmo/flow/levels/LevelsConfig.h"
#include "tolmo/flow/levels/LevelsConfigAddressable.h"
#include "tolmo/flow/main/GameCoreDataModel.h"
#include "tolmo/flow/ui/MenuPanel.h"
#include "tolmo/result/ResultScreenData.h"
#include "tolmo/setup/GameBoot.h"
#include "tolmo/setup/GameCoreInstallation.h"
#include "tolmo/ui/UIManager.h"

namespace {

namespace Gameplay = Tolmo::GameCore::Gameplay;
using Modules::Core::Modules::Scripts::Model::User::User;
using nlohmann::json;
using platform::engine::LogLevel;
using testing_support::TestWorld;

// A holder registered after the user, as the automatically bound holders are.
struct LastRecord final : Tolmo::Data::RecordOf<LastRecord> {
    // This starts at 0 and SetUp stores 9, so the test can tell a loaded record from one left on
    // its defaults.
    int Value = 0;
    // The field name has to match the stored text {"Value": 9}, otherwise the stored number would
    // not reach Value.
    void Serialize(platform::json::Archive& a) override { a.Field("Value", Value); }
};
class LastHolder final : public Tolmo::Data::DataModelOf<LastRecord> {
public:
    static constexpr std::string_view kFullTypeName = "Tests.Records.LastHolder";
    std::string_view FullTypeName() const override { return kFullTypeName; }
};

// Adds LastHolder to the boot's bindings, so that a record the framework knows nothing about is
// loaded along with its own.
class LastHolderInstaller final : public platform::di::ConfigInstaller, public Tolmo::Boot::IOrder {
public:
    int Order() const override { return 0; }  // after the loader configuration, which binds the user
    void InstallBindings() override { Tolmo::Data::DataModel::BindData<LastHolder>(Container()); }
};

// Records are stored under the full type name of their holder. These constants address the same
// rows when SetUp seeds them, when a case spoils one and when the test reads them back. BrokenCase
// keeps pointers to them, so they have to outlive the test parameters.
const std::string kGameCoreKey(Tolmo::GameCore::Main::DataModel::kFullTypeName);
const std::string kResultKey(Tolmo::ResultScreen::DataModel::ResultScreenData::kFullTypeName);
const std::string kUserKey(User::kFullTypeName);
const std::string kLastKey(LastHolder::kFullTypeName);

// Seeds 500 coins and three attempts. None of the Current... counters is present, so CounterAt
// adds its member to an otherwise good record.
const char* const kGoodUser = R"({
  "Items": [{"$type": "Modules.Core.Modules.Scripts.Model.Item.Currency.CoinsCurrency, Tolmo.Core.Modules",
             "Id": "Coins", "IsEquipable": false, "ReactiveValue": {"Value": 500.0, "HasValue": true}, "Value": 500.0}],
  "AttemptsLevel": 0, "AttemptsCount": 3})";
// The text ends after a comma with the outer object still open, so it is not valid JSON and
// parsing it fails as a whole.
const char* const kBadText = R"({"Items": [{"Value": 1}], )";

// One way of spoiling one record. The test derives its expectations from key, and what spoil
// returns decides how the copy kept aside is checked.
struct BrokenCase {
    // Becomes the last part of the test's name, so it must be unique and made of letters, digits
    // or underscores.
    const char* label;
    const std::string* key;
    // Replaces the good stored value under `key` with a bad one; returns the bad text, or "" for a row that
    // holds no text at all.
    std::function<std::string(platform::store::MemoryKeyValueStore&, const std::string&)> spoil;
};

std::string BadText(platform::store::MemoryKeyValueStore& store, const std::string& key) {
    // The stored and the returned text must be the same, because the test later compares the copy
    // kept aside with it.
    store.SetString(key, kBadText);
    return kBadText;
}
std::string UnreadableRow(platform::store::MemoryKeyValueStore& store, const std::string& key) {
    // The row exists but reading it fails, so the test has no text to compare and looks at the
    // read status of the copy instead.
    store.SetUnreadable(key, "key '" + key + "' holds a value of an unknown type");
    return "";
}

// The good user with one counter at an int limit: the game counts it on by one, so it cannot be used.
std::function<std::string(platform::store::MemoryKeyValueStore&, const std::string&)> CounterAt(const char* member,
                                                                                                int64_t value) {
    // The lambda keeps the bare pointer, so member must outlive it; the callers pass string
    // literals.
    return [member, value](platform::store::MemoryKeyValueStore& store, const std::string& key) {
        json user = json::parse(kGoodUser);
        // rfind with position 0 is a starts-with test. CurrentLevelIndex and CurrentSubLevel are
        // stored as objects, for example {"Value": 2147483647, "HasValue": true}, while
        // CurrentLevelNumber and the Attempts counters are plain numbers. In the wrong shape the
        // record could fail for its shape and not for its limit.
        if (std::string_view(member).rfind("Current", 0) == 0 && std::string_view(member) != "CurrentLevelNumber") {
            user[member] = {{"Value", value}, {"HasValue", true}};
        } else {
            user[member] = value;
        }
        // Dumped once, so the stored row and the text expected aside are identical down to the
        // white space.
        const std::string text = user.dump(2);
        store.SetString(key, text);
        return text;
    };
}
constexpr int64_t kIntMax = std::numeric_limits<int32_t>::max();
constexpr int64_t kIntMin = std::numeric_limits<int32_t>::min();

// GoogleTest finds this by argument lookup and prints the label when a case fails, in place of the
// raw bytes of the struct.
void PrintTo(const BrokenCase& c, std::ostream* out) {
    *out << c.label;
}

// Boots the game once per case, with four good records in the store of which one has been spoiled.
class BrokenRecordBootTest : public ::testing::TestWithParam<BrokenCase> {
protected:
    void SetUp() override {
        auto& assets = platform::assets::AssetSystem::Instance();
        assets.Reset();
        ASSERT_EQ(testing_support::LoadContentWithFlowFixtures(assets.Catalog()), "");
        Tolmo::GameCore::RegisterGameCoreTypes();

        auto& store = world.Store();
        store.SetString(kGameCoreKey, "{}");
        store.SetString(kResultKey, R"({"ProfitMultiplierTryIndex": 2})");
        store.SetString(kUserKey, kGoodUser);
        store.SetString(kLastKey, R"({"Value": 9})");
        // This runs after every good row is written, since a later SetString on the same key would
        // undo the damage, and before the boot starts and reads the store.
        badText = GetParam().spoil(store, *GetParam().key);

        boot = std::make_unique<Tolmo::Boot::GameBoot>(store);
        boot->AddConfigInstaller(lastInstaller);
        // The framework's flow alone, over its own bare level: the content's levels are the game's.
        auto config = Tolmo::GameCore::LoadGameCoreConfig(Tolmo::GameCore::GameCoreOptions::kConfigKey);
        ASSERT_TRUE(config);
        config->m_levelsConfig = Tolmo::GameCore::Configs::LevelsConfig::FromJson(
            json::parse(R"({"levels_config_list": [{"level_id": "one", "sublevel_ids": ["1a"]}]})"));
        config->m_levelsConfigAddressable = Tolmo::GameCore::Configs::LevelsConfigAddressable::FromJson(
            json::parse(R"({"levels": ["PlaceholderLevel"], "level_infos": [{"name": "1a"}]})"));
        Tolmo::GameCore::GameCoreOptions options;
        options.Config = config;
        setup = &Tolmo::GameCore::InstallGameCore(*boot, options);
        boot->Start();
        ASSERT_TRUE(world.RunUntil([&] { return boot->IsFinished(); }, 600));
        // Resolved once the boot has finished. Finishing does not yet mean the menu is up, hence
        // the second wait.
        proxy = &boot->Container().Resolve<Gameplay::StateManagerProxy>();
        ASSERT_TRUE(
            world.RunUntil([&] { return dynamic_cast<Gameplay::MenuState*>(proxy->CurrentState()) != nullptr; }, 120))
            << "the game-core module, loaded at start, brings the menu up";
    }
    // The boot was built on the world's store and given lastInstaller, so it goes while both are
    // still alive.
    void TearDown() override { boot.reset(); }

    // Compares keys and not labels, so all the cases that spoil the user share one set of
    // expectations.
    bool Broken(const std::string& key) const { return *GetParam().key == key; }

    TestWorld world;
    LastHolderInstaller lastInstaller;
    std::unique_ptr<Tolmo::Boot::GameBoot> boot;
    // Borrowed from the boot, like proxy below, and not to be used once TearDown has reset it.
    Tolmo::GameCore::GameCoreSetup* setup = nullptr;
    Gameplay::StateManagerProxy* proxy = nullptr;
    std::string badText;
};

TEST_P(BrokenRecordBootTest, EveryOtherRecordLoadsAndTheBrokenOneWorksOnItsDefaults) {
    auto& c = boot->Container();
    User& user = c.Resolve<User>();
    auto& result = c.Resolve<Tolmo::ResultScreen::DataModel::ResultScreenData>();
    LastHolder& last = c.Resolve<LastHolder>();
    const std::string& key = *GetParam().key;

    // Copies the errors logged so far. The level start further down runs more frames, and its log
    // lines are not part of this count.
    const std::vector<platform::engine::LogEntry> errors = [&] {
        std::vector<platform::engine::LogEntry> out;
        for (const auto& entry : world.Logs().Entries()) {
            if (entry.level == LogLevel::Error) out.push_back(entry);
        }
        return out;
    }();
    ASSERT_EQ(errors.size(), 1u) << "one clear error line, and no failed sequence";
    EXPECT_NE(errors[0].message.find("Error on load "), std::string::npos) << errors[0].message;
    EXPECT_NE(errors[0].message.find("by key '" + key + "'"), std::string::npos) << errors[0].message;

    // Holds in each case, even when the game core's own record is the broken one.
    EXPECT_EQ(c.Resolve<Tolmo::GameCore::Main::DataModel>().JustCreate(), false);
    // From here each expectation pairs the default with the seeded value: 0 or 2 here, 0 or 9 for
    // the last holder, 0 or 500 coins and 0 or 3 attempts for the user.
    EXPECT_EQ(result.Data()->ProfitMultiplierTryIndex, Broken(kResultKey) ? 0 : 2);
    EXPECT_EQ(last.Data()->Value, Broken(kLastKey) ? 0 : 9);
    EXPECT_EQ(user.CoinsCount(), Broken(kUserKey) ? 0.0 : 500.0);
    EXPECT_EQ(user.Data()->AttemptsCount, Broken(kUserKey) ? 0 : 3);
    // Adds a coin and takes it away again, 500 to 501 to 500 or 0 to 1 to 0, so the balance
    // checked after the save is unchanged.
    user.SetCoinsCount(user.CoinsCount() + 1);
    EXPECT_EQ(user.CoinsCountReactive().Value(), Broken(kUserKey) ? 1.0 : 501.0) << "coins can be counted and set";
    user.SetCoinsCount(user.CoinsCount() - 1);

    const std::string aside = Tolmo::Data::Storage::CorruptCopyKey(key);
    if (badText.empty()) {
        EXPECT_EQ(world.Store().Read(aside).status, platform::store::ReadStatus::Unreadable);
    } else {
        EXPECT_EQ(world.Store().GetString(aside), badText);
    }

    // The first level start saves the user: the player's 500 coins are still there afterwards.
    auto& ui = c.Resolve<Tolmo::UI::UIManager>();
    // The menu state can be current before its panel shows, and the panel is needed to start the
    // game.
    ASSERT_TRUE(world.RunUntil([&] { return ui.IsShow<Tolmo::GameCore::UI::Panels::MenuPanel>(); }, 60));
    auto* menu = ui.TryGetPanel<Tolmo::GameCore::UI::Panels::MenuPanel>();
    ASSERT_NE(menu, nullptr);
    menu->OnStartGame();
    // The stored user is read after this state is reached, when the level start has saved the
    // record.
    ASSERT_TRUE(world.RunUntil(
        [&] { return dynamic_cast<Gameplay::SubLevelStartState*>(proxy->CurrentState()) != nullptr; }, 120));
    const json stored = json::parse(world.Store().GetString(kUserKey));
    EXPECT_EQ(stored["Items"][0]["Value"], Broken(kUserKey) ? 0.0 : 500.0);
    // Starting the level adds one attempt, so 3 becomes 4, and a user on defaults goes from 0 to
    // 1. That includes the case whose stored count was at the int limit.
    EXPECT_EQ(stored["AttemptsCount"], Broken(kUserKey) ? 1 : 4);
    if (!Broken(kResultKey)) {
        // Compared as text and not as JSON, so even a rewrite with the same values in another
        // layout would fail.
        EXPECT_EQ(world.Store().GetString(kResultKey), R"({"ProfitMultiplierTryIndex": 2})");
    }
    if (!Broken(kLastKey)) {
        EXPECT_EQ(world.Store().GetString(kLastKey), R"({"Value": 9})");
    }
    // Checked again at the end, because the user record has been saved under its own key since the
    // first look.
    EXPECT_TRUE(world.Store().HasKey(aside)) << "the bad value stays aside";
}

// The text cases break a holder near the start, in the middle and at the end, as well as the user,
// to show that a failure stops neither the records before it nor those after it.
INSTANTIATE_TEST_SUITE_P(
    Records, BrokenRecordBootTest,
    ::testing::Values(BrokenCase{"FirstHolder", &kGameCoreKey, &BadText},
                      BrokenCase{"MiddleHolder", &kResultKey, &BadText}, BrokenCase{"LastHolder", &kLastKey, &BadText},
                      BrokenCase{"UserRecord", &kUserKey, &BadText},
                      BrokenCase{"UserRowUnreadable", &kUserKey, &UnreadableRow},
                      BrokenCase{"LevelIndexAtIntMax", &kUserKey, CounterAt("CurrentLevelIndex", kIntMax)},
                      BrokenCase{"LevelIndexAtIntMin", &kUserKey, CounterAt("CurrentLevelIndex", kIntMin)},
                      BrokenCase{"SubLevelAtIntMax", &kUserKey, CounterAt("CurrentSubLevel", kIntMax)},
                      BrokenCase{"LevelNumberAtIntMin", &kUserKey, CounterAt("CurrentLevelNumber", kIntMin)},
                      BrokenCase{"AttemptsCountAtIntMax", &kUserKey, CounterAt("AttemptsCount", kIntMax)},
                      BrokenCase{"AttemptsLevelAtIntMin", &kUserKey, CounterAt("AttemptsLevel", kIntMin)}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
