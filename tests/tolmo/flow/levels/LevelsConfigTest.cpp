/*
 * Checks how a level index becomes a playable catalogue entry, and how a catalogue arrives from
 * code, remote JSON or asset files. An index inside the list is answered by its own entry and one
 * past the end by a repeat rule; where that gives nothing playable, a nearby playable entry
 * answers and an error is logged. Tests that check those reports hold a TestWorld and read its
 * log. Tests that need assets replace the catalogue of the shared AssetSystem instance, so each
 * has to set its own before loading or checking keys.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "LevelsCatalogue.h"
#include "platform/assets/AssetCatalog.h"
#include "platform/assets/AssetSystem.h"
#include "support/TestWorld.h"
#include "tolmo/flow/levels/LevelsResourcesCheck.h"

namespace {

using namespace Tolmo::GameCore::Configs;
using levels_test::Catalogue;
using levels_test::Entry;
using platform::engine::LogLevel;

// Records what it is asked and answers the last entry.
class RecordingStrategy : public RepeatLevelsConfig {
public:
    std::vector<int> asked;
    // Returns a reference into the caller's list, which lets a test compare addresses to see that
    // the strategy's answer is passed on as it is.
    const LevelConfig& GetRepeatLevel(int level, const std::vector<LevelConfig>& levels) override {
        asked.push_back(level);
        return levels.back();
    }
};

TEST(LevelsConfigTest, InsideTheCatalogueTheEntryAtTheIndexAndNoStrategyIsAsked) {
    LevelsConfig config;
    config.Levels = Catalogue(10);
    auto strategy = std::make_shared<RecordingStrategy>();
    config.SetRepeatLevelsConfig(strategy);
    // Addresses are compared, not contents: the config must hand out its own entry and not a copy.
    EXPECT_EQ(&config.GetLevelConfig(9), &config.Levels[9]);
    EXPECT_EQ(&config.GetLevelConfig(0), &config.Levels[0]);
    EXPECT_TRUE(strategy->asked.empty());
    // Index 10 is the first one past a list of ten. The strategy receives that index as asked, not
    // reduced to a position in the list.
    EXPECT_EQ(&config.GetLevelConfig(10), &config.Levels[9]);
    EXPECT_EQ(strategy->asked, std::vector<int>{10});

    Entry copy;
    EXPECT_TRUE(config.TryGetLevelConfig(copy, 3));
    EXPECT_EQ(copy.LevelId, "L3");
    // This lookup does not use the repeat rule: an index past the end, or below zero, is simply
    // refused.
    EXPECT_FALSE(config.TryGetLevelConfig(copy, 10));
    EXPECT_FALSE(config.TryGetLevelConfig(copy, -1));
}

TEST(LevelsConfigTest, BuiltInRuleCyclesTheRepeatableEntriesInCatalogueOrder) {
    LevelsConfig config;
    config.Levels = Catalogue(10, {2, 5, 7});
    // The answer is the repeatable entry at (index - 10) modulo 3. For 13 that is 3 modulo 3 = 0,
    // so L2 again; for 105 it is 95 modulo 3 = 2, the third one, L7.
    const std::pair<int, const char*> expected[] = {{10, "L2"}, {11, "L5"}, {12, "L7"}, {13, "L2"}, {105, "L7"}};
    for (auto [index, id] : expected) EXPECT_EQ(config.GetLevelConfig(index).LevelId, id) << index;
}

// Every way of answering past the end, for the failure cases below.
std::vector<std::pair<std::string, std::shared_ptr<RepeatLevelsConfig>>> AllRules() {
    // A null strategy stands for the built-in rule. The others are made anew on each call, so no
    // state passes from one test to another.
    return {{"built-in", nullptr},
            {"queue", std::make_shared<RepeatQueueLevelsConfig>()},
            {"random", std::make_shared<RepeatRandomLevelsConfig>()},
            {"half", std::make_shared<RepeatRandomHalfLevelsConfig>()},
            {"unique", std::make_shared<RepeatRandomUniqueLevelsConfig>()}};
}

TEST(LevelsConfigTest, NoRepeatableEntryIsReportedOncePerIndexAndAnswersTheLastPlayableEntry) {
    for (auto& [name, strategy] : AllRules()) {
        SCOPED_TRACE(name);
        // A new world for each rule, so that the count of errors below starts from zero.
        testing_support::TestWorld world;
        LevelsConfig config;
        // An empty set makes Catalogue mark all entries as repeatable, which is why the next line
        // has to clear the flags one by one.
        config.Levels = Catalogue(4, {});
        for (Entry& entry : config.Levels) entry.RepeatLevel = false;
        config.Levels[3].SubLevels.clear();  // the last playable entry is then L2
        config.SetRepeatLevelsConfig(strategy);
        config.Init(world.Container());

        EXPECT_EQ(config.GetLevelConfig(12).LevelId, "L2");
        // The same index again must give the same answer without a second log line; index 13
        // further down is new and is reported in its own right.
        EXPECT_EQ(config.GetLevelConfig(12).LevelId, "L2");
        EXPECT_EQ(world.Logs().Count(LogLevel::Error), 1u);
        EXPECT_TRUE(world.Logs().Contains(LogLevel::Error, "index out of range: level index 12"));
        EXPECT_EQ(config.GetLevelConfig(13).LevelId, "L2");
        EXPECT_TRUE(world.Logs().Contains(LogLevel::Error, "level index 13"));
    }
}

// Index 3 steps back to L2, and index 0 has nothing before it, so it goes forward to L1. Index 8
// is past the end and cycles to position 8 - 5 = 3, the empty L3, so it too ends at L2. Index -1
// gets the first playable entry, L1.
TEST(LevelsConfigTest, EmptySubLevelListIsReportedWithTheIndexAndTheNearestPlayableEntryAnswers) {
    testing_support::TestWorld world;
    LevelsConfig config;
    config.Levels = Catalogue(5);
    config.Levels[0].SubLevels.clear();
    config.Levels[3].SubLevels.clear();
    struct Case {
        int index;
        const char* answer;
    };
    // Earlier entries are preferred; the first entry has none before it.
    for (Case c : {Case{3, "L2"}, Case{0, "L1"}, Case{8, "L2"}, Case{-1, "L1"}}) {
        SCOPED_TRACE(c.index);
        const Entry& answer = config.GetLevelConfig(c.index);
        EXPECT_EQ(answer.LevelId, c.answer);
        EXPECT_FALSE(answer.SubLevels.empty());
        // The log names the index that was asked for: for 8 it says 8, not the position 3 it
        // cycled to.
        EXPECT_TRUE(world.Logs().Contains(LogLevel::Error, "level index " + std::to_string(c.index)));
    }
    EXPECT_TRUE(world.Logs().Contains(LogLevel::Error, "level index 3 (level_id \"L3\") has an empty sub-level list"));

    // With no entries at all the answer is one shared empty entry, so the returned reference is
    // valid even then.
    LevelsConfig empty;
    EXPECT_EQ(&empty.GetLevelConfig(0), &LevelsConfig::EmptyEntry());
    EXPECT_EQ(&empty.GetLevelConfig(5), &LevelsConfig::EmptyEntry());
}

TEST(LevelsConfigTest, RemoteJsonReplacesTheWholeListAndABrokenOneIsReportedByKey) {
    testing_support::TestWorld world;
    LevelsConfig config;
    config.Levels = Catalogue(3);
    // The first entry leaves out "repeat_level" and must come out repeatable; the unknown
    // "comment" key is ignored and does not spoil the list.
    EXPECT_TRUE(config.SetJsonToConfig(
        "levels_config_list",
        R"([{"level_id": "r1", "sublevel_ids": ["a", "b"]}, {"level_id": "r2", "repeat_level": false,
            "sublevel_ids": ["c"], "comment": "ignored"}])"));
    ASSERT_EQ(config.Levels.size(), 2u);
    EXPECT_EQ(config.Levels[0], (Entry{"r1", true, {"a", "b"}}));
    EXPECT_EQ(config.Levels[1], (Entry{"r2", false, {"c"}}));
    EXPECT_EQ(world.Logs().Count(LogLevel::Error), 0u);
    // Index 3 is past the new list of two, where r1 is the one repeatable entry, so the cycle has
    // a single answer.
    EXPECT_EQ(config.GetLevelConfig(3).LevelId, "r1");

    // Empty text, a number as id, an object in place of the list and a string in place of the
    // sub-level list. Each is refused as a whole, and the list applied before stays in force.
    for (const char* bad : {"", "[{\"level_id\": 5}]", "{\"level_id\": \"x\"}", "[{\"sublevel_ids\": \"a\"}]"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(config.SetJsonToConfig("levels_config_list", bad));
        EXPECT_EQ(config.Levels.size(), 2u);
    }

    // Well-formed JSON is applied even when its content cannot be played; the problems go to the
    // log and the call still returns true.
    EXPECT_TRUE(config.SetJsonToConfig("levels_config_list",
                                       R"([{"level_id": "x", "repeat_level": false, "sublevel_ids": []}])"));
    EXPECT_TRUE(world.Logs().Contains(LogLevel::Error, "remote \"levels_config_list\": no entry is repeatable"));
    EXPECT_TRUE(world.Logs().Contains(
        LogLevel::Error, "remote \"levels_config_list\": entry 0 (level_id \"x\") has an empty sub-level list"));
    // The single entry has no sub-levels, so no neighbour can stand in and the shared empty entry
    // is the answer.
    EXPECT_EQ(&config.GetLevelConfig(4), &LevelsConfig::EmptyEntry());
    EXPECT_EQ(config.GetConfigJson(),
              "levels_config_list - [{\"level_id\":\"x\",\"repeat_level\":false,\"sublevel_ids\":[]}] \n");
}

TEST(LevelsConfigTest, ValidateNamesWhatCannotBeServed) {
    struct Case {
        const char* name;
        std::vector<Entry> levels;
        std::shared_ptr<RepeatLevelsConfig> strategy;
        std::vector<std::string> problems;
    };
    // Not repeatable but playable, so a problem reported for it comes from the rule for indexes
    // past the end and not from its sub-levels.
    const Entry lone{"lone", false, {"s"}};
    // The index in a message is the first one past the end, which equals the list's size: 2 for
    // two entries, 1 for one. The half rule can serve a single non-repeatable entry where the
    // unique rule cannot, so Validate depends on the strategy set.
    const Case cases[] = {
        {"empty", {}, nullptr, {"the catalogue is empty"}},
        {"good", Catalogue(3, {1}), nullptr, {}},
        {"no repeatable",
         {lone, lone},
         std::make_shared<RepeatQueueLevelsConfig>(),
         {"no entry is repeatable, so level indexes past the end (2 and up) cannot be served"}},
        {"half serves one entry", {lone}, std::make_shared<RepeatRandomHalfLevelsConfig>(), {}},
        {"unique does not",
         {lone},
         std::make_shared<RepeatRandomUniqueLevelsConfig>(),
         {"no entry is repeatable, so level indexes past the end (1 and up) cannot be served"}},
        {"empty sub-levels",
         {{"a", true, {"s"}}, {"b", true, {}}},
         nullptr,
         {"entry 1 (level_id \"b\") has an empty sub-level list"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelsConfig config;
        config.Levels = c.levels;
        config.SetRepeatLevelsConfig(c.strategy);
        // The whole list is compared, so an extra problem fails a case just as a missing one does.
        EXPECT_EQ(config.Validate(), c.problems);
    }
}

TEST(LevelsConfigAddressableTest, LooksUpTheFirstInfoAndTheAssetBesideIt) {
    testing_support::TestWorld world;
    LevelsConfigAddressable table;
    table.Levels = {platform::assets::AssetReference("first"), platform::assets::AssetReference("second")};
    // An info and its asset are matched by position. "a" appears at 0 and 2 and the first one
    // wins; "b" at 1 leads to the asset "second".
    table.LevelInfos = {{"a", false}, {"b", true}, {"a", true}};
    // Lands at position 3 while there are two assets, so its info is found but no asset stands
    // beside it.
    table.LevelInfos.push_back({"orphan", false});

    EXPECT_EQ(table.GetLevelInfo("a"), &table.LevelInfos[0]);
    EXPECT_EQ(table.GetLevel("b")->AssetGUID(), "second");
    EXPECT_EQ(world.Logs().Count(LogLevel::Error), 0u);

    EXPECT_EQ(table.GetLevelInfo("zzz"), nullptr);
    EXPECT_TRUE(world.Logs().Contains(LogLevel::Error, "\"zzz\""));
    EXPECT_EQ(table.GetLevel("orphan"), nullptr);
    EXPECT_TRUE(world.Logs().Contains(LogLevel::Error, "\"orphan\" is at position 3, which has no level asset"));
}

// Loads real catalogue files through the asset system. The config types are registered before the
// test body runs, ahead of any load that has to build them.
class LevelsContentTest : public ::testing::Test {
protected:
    void SetUp() override { LevelsConfig::RegisterConfigTypes(); }

    // Loads a catalogue fixture's asset as T through the asset system.
    template <class T>
    platform::assets::AsyncOperationHandle<T> Load(const std::string& fixture, const std::string& key) {
        platform::assets::AssetCatalog catalog;
        const std::filesystem::path root = std::filesystem::path(VAULTRUN_FIXTURES_DIR) / "levels" / fixture;
        // An empty string means success and anything else is the error text. This is EXPECT_
        // because an ASSERT_ cannot be used in a function that returns a value.
        EXPECT_EQ(catalog.LoadFromFile(root / "catalog.json", root), "");
        platform::assets::AssetSystem::Instance().SetCatalog(std::move(catalog));
        auto handle = platform::assets::AssetSystem::Instance().LoadAssetAsync<T>(key);
        // Loading needs frames to run. The result of the wait is not checked here and the handle
        // is returned either way, so callers must look at its status first.
        world.RunUntil([&] { return handle.IsDone(); }, 10);
        return handle;
    }

    // Being a fixture member, the world outlives the handles and configs that the test bodies hold
    // as locals.
    testing_support::TestWorld world;
};

TEST_F(LevelsContentTest, LoadsTheCatalogueWithItsStrategyWhichDrawsIntoTheInjectedStore) {
    auto handle = Load<LevelsConfig>("good", "LevelsConfig");
    ASSERT_EQ(handle.Status(), platform::assets::AsyncOperationStatus::Succeeded);
    LevelsConfig& config = *handle.Result();
    ASSERT_EQ(config.Levels.size(), 3u);
    EXPECT_EQ(config.Levels[0], (Entry{"tutorial", false, {"a"}}));
    EXPECT_EQ(config.Levels[2], (Entry{"second", true, {"b", "c", "a"}}));
    EXPECT_EQ(config.RepeatLevelsConfigKey(), "RepeatUnique");
    ASSERT_NE(dynamic_cast<RepeatRandomUniqueLevelsConfig*>(config.RepeatLevels()), nullptr);

    config.Init(world.Container());
    // Repeatable: "first" (position 0) and "second" (position 1); the stored queue decides the draw.
    world.Store().SetString("rrulc.rlik", "1,0");
    // The stored queue "1,0" gives its front, 1. Positions count the repeatable entries alone, so
    // 1 is "second", which is Levels[2], because "tutorial" at the front is not repeatable. The
    // rest, "0", is written back for the next draw.
    EXPECT_EQ(config.GetLevelConfig(3).LevelId, "second");
    EXPECT_EQ(world.Store().GetString("rrulc.rlik"), "0");
    // The index just served is stored as well; the default of -1 tells a missing key from a stored
    // value.
    EXPECT_EQ(world.Store().GetInt("rrulc.rlll", -1), 3);
    EXPECT_EQ(world.Logs().Count(LogLevel::Error), 0u);

    auto table =
        platform::assets::AssetSystem::Instance().LoadAssetAsync<LevelsConfigAddressable>("LevelsConfigAddressable");
    world.RunUntil([&] { return table.IsDone(); }, 10);
    ASSERT_EQ(table.Status(), platform::assets::AsyncOperationStatus::Succeeded);
    EXPECT_TRUE(table.Result()->LevelInfos[0].NeedInstantiate);
    EXPECT_EQ(table.Result()->GetLevel("c")->RuntimeKey(), "Level_c");
    EXPECT_TRUE(LevelsResourcesCheck::Find(config, *table.Result()).empty());
}

TEST_F(LevelsContentTest, AStrategyKeyTheCatalogueDoesNotHoldFailsTheLoadNamingIt) {
    auto handle = Load<LevelsConfig>("broken-strategy", "LevelsConfig");
    // An unknown strategy key fails the whole load; the config does not quietly fall back to the
    // built-in rule.
    EXPECT_EQ(handle.Status(), platform::assets::AsyncOperationStatus::Failed);
    EXPECT_TRUE(world.Logs().Contains(LogLevel::Error, "repeat_levels_config \"Nowhere\" is not in the catalogue"));
}

TEST(LevelsConfigFromJsonTest, RejectsWhatAnAuthorCouldMistype) {
    // A misnamed top-level key, a misnamed entry key, an object in place of the list, a number as
    // strategy key and an array at the top. Authored files are read more strictly than remote
    // ones: a mistake throws, where a remote list that is refused returns false.
    const char* bad[] = {
        R"({"levels": []})",
        R"({"levels_config_list": [{"level": "x"}]})",
        R"({"levels_config_list": {"level_id": "x"}})",
        R"({"levels_config_list": [], "repeat_levels_config": 3})",
        R"([])",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        // The base class is expected because errors from the JSON library and the config's own
        // both derive from it.
        EXPECT_THROW(LevelsConfig::FromJson(nlohmann::json::parse(text)), std::exception);
    }
    EXPECT_THROW(LevelsConfigAddressable::FromJson(nlohmann::json::parse(R"({"level_infos": [{"Name": "a"}]})")),
                 std::invalid_argument);
    EXPECT_THROW(LevelsConfigAddressable::FromJson(nlohmann::json::parse(R"({"levels": [3]})")), std::invalid_argument);
}

TEST(LevelsResourcesCheckTest, ReportsUnknownIdsAndInvalidKeysInCatalogueOrder) {
    testing_support::TestWorld world;
    platform::assets::AssetCatalog catalog;
    // LevelA is the one key the asset catalogue knows, which makes the reference "Unknown" below
    // invalid. Add returns an error text, empty on success.
    ASSERT_EQ(catalog.Add({.name = "LevelA",
                           .type = platform::assets::AssetType::ObjectTemplate,
                           .source = platform::assets::AssetSource::Inline,
                           .data = nlohmann::json::object()}),
              "");
    platform::assets::AssetSystem::Instance().SetCatalog(std::move(catalog));

    LevelsConfig config;
    // "nope" has no info in the table. "gone" is at position 1, whose reference is not in the
    // asset catalogue, and "short" is at position 2, past the two references. The last two are
    // reported alike, as an invalid key, and "a" is fine both times.
    config.Levels = {{"one", true, {"a", "nope"}}, {"two", true, {"gone", "a", "short"}}};
    LevelsConfigAddressable table;
    table.Levels = {platform::assets::AssetReference("LevelA"), platform::assets::AssetReference("Unknown")};
    table.LevelInfos = {{"a", false}, {"gone", false}, {"short", false}};

    std::vector<std::string> entries;
    for (const LevelResourceProblem& problem : LevelsResourcesCheck::Find(config, table)) {
        entries.push_back(problem.Entry());
    }
    // Problems follow the order in which the entries and their sub-levels are listed, not the
    // order of the table.
    EXPECT_EQ(entries,
              (std::vector<std::string>{"nope[ec:levels does not contain this sublevel!]",
                                        "gone[ec:RuntimeKey Is not Valid]", "short[ec:RuntimeKey Is not Valid]"}));
    // "a" is used by both entries, yet its asset is listed once. The result holds pointers into
    // the table, so the table must outlive it.
    EXPECT_EQ(LevelsResourcesCheck::UsedLevels(config, table),
              (std::vector<const platform::assets::AssetReference*>{&table.Levels[0]}));
}

}  // namespace

namespace {

TEST(LevelsConfigRemoteSubLevelsTest,
     EntriesNamingSubLevelsNoLevelHoldsAreSkippedAndAllOfThemGiveWayToTheAuthoredList) {
    struct Case {
        const char* name;
        const char* remote;
        std::vector<std::string> answers;  // the level_id answered for indexes 0, 1, 2
        size_t skippedLines;
    };
    // One unknown sub-level rules out its whole entry, and the playable neighbour answers in its
    // place. When no remote entry is left, the authored list takes over: indexes 0 and 1 get their
    // own entries, and index 2, past its end, gets the last one, authored_b, and not the start of
    // a new cycle.
    const std::vector<Case> cases = {
        {"one entry is unknown",
         R"([{"level_id": "x", "sublevel_ids": ["gone"]}, {"level_id": "r", "sublevel_ids": ["b"]}])",
         {"r", "r", "r"},
         1},
        {"a known and an unknown sub-level in one entry",
         R"([{"level_id": "r", "sublevel_ids": ["a"]}, {"level_id": "x", "sublevel_ids": ["b", "gone"]}])",
         {"r", "r", "r"},
         1},
        {"no entry can be played",
         R"([{"level_id": "x", "sublevel_ids": ["gone"]}, {"level_id": "y", "sublevel_ids": ["lost"]}])",
         {"authored_a", "authored_b", "authored_b"},
         2},
        {"every entry can be played", R"([{"level_id": "r", "sublevel_ids": ["b", "a"]}])", {"r", "r", "r"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TestWorld world;
        auto config = LevelsConfig::FromJson(nlohmann::json::parse(
            R"({"levels_config_list": [{"level_id": "authored_a", "sublevel_ids": ["a"]},
                                       {"level_id": "authored_b", "sublevel_ids": ["b"]}]})"));
        // Set before the remote list is applied, so that the check is in place when the entries
        // are examined and reported.
        config->SetSubLevelCheck([](std::string_view id) { return id == "a" || id == "b"; });
        ASSERT_TRUE(config->SetJsonToConfig("levels_config_list", c.remote)) << "a well-formed list is applied";
        // Counted before any level is asked for, so these lines come from applying the list, one
        // for each entry that will be skipped.
        size_t skipped = 0;
        for (const auto& entry : world.Logs().Entries()) {
            skipped += entry.message.find("which no level holds; it is skipped when played") != std::string::npos;
        }
        EXPECT_EQ(skipped, c.skippedLines);
        std::vector<std::string> answers;
        for (int index = 0; index < 3; ++index) answers.push_back(config->GetLevelConfig(index).LevelId);
        EXPECT_EQ(answers, c.answers);
        // Whichever list answered, each sub-level handed out must be one that the check accepts.
        for (int index = 0; index < 3; ++index) {
            for (const std::string& subLevel : config->GetLevelConfig(index).SubLevels) {
                EXPECT_TRUE(subLevel == "a" || subLevel == "b") << subLevel;
            }
        }
    }
}

}  // namespace
