// Whether a level's track brings enough money to each gates to open them and keep some: the cheapest row of
// card hits, the money carried from one gates to the next, what lies behind the track's start, and every
// shipped level (whose run starts at its first segment's start).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "game/LevelFixture.h"
#include "game/generation/LevelFile.h"
#include "game/generation/LevelPlatforms.h"
#include "game/level/LevelAffordability.h"
#include "game/pickups/BudgetObject.h"
#include "platform/assets/ObjectTemplate.h"
#include "platform/engine/GameObject.h"

namespace {

using namespace Content::VaultrunContent;
using game_testing::LevelFixture;
using nlohmann::json;

// The answer is the smallest sum of distinct cards that reaches the price. For 100 against 120, 50
// and 50 that is 50 + 50 = 100, although 120 alone would take fewer hits.
TEST(LevelAffordabilityTest, TheCheapestOpeningHitsEachCardOnceAndReachesThePrice) {
    struct Case {
        const char* name;
        int price;
        std::vector<int32_t> cards;
        // Empty when no set of cards opens the gates, which is different from a cost of 0.
        std::optional<int64_t> cost;
    };
    const std::vector<Case> cases = {
        {"three of 40 against 100 take all three", 100, {40, 40, 40}, 120},
        {"60 and 50 against 100", 100, {60, 50}, 110},
        {"the dearer card alone when it is enough", 100, {40, 100, 60}, 100},
        {"the least over the price, not the fewest cards", 100, {120, 50, 50}, 100},
        {"a card is hit once only", 100, {90}, std::nullopt},
        {"cards that sum short of the price", 100, {40, 40}, std::nullopt},
        {"no cards", 100, {}, std::nullopt},
        {"cards of 0 or less never bring the price nearer", 100, {0, -50, 100}, 100},
        {"a price of 0 still takes a hit, the cheapest", 0, {60, 40}, 40},
        {"a price of 0 without cards never opens", 0, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CheapestOpening(c.price, c.cards), c.cost);
    }
}

// Money is carried along the track: what earlier gates left plus what lies before the next must be
// strictly more than the cheapest opening, because a player left with nothing loses.
TEST(LevelAffordabilityTest, EachGatesNeedsMoreThanItsCheapestOpeningAndPassesOnWhatIsLeft) {
    struct Case {
        const char* name;
        std::vector<GatesOnTrack> gates;
        // Empty means that a run can get through all the gates.
        std::vector<std::string> faults;
    };
    // The last number of each gates is the money gained on the way to them. In the two-gates rows
    // the first leaves 150 - 120 = 30: with 100 more, 130 beats the cost of 120, while with 90
    // more it is exactly 120 and leaves nothing.
    const std::vector<Case> cases = {
        {"150 opens 40, 40, 40 against 100 and keeps 30", {{"G", 100, {40, 40, 40}, 150}}, {}},
        {"100 is short of the price",
         {{"G", 100, {40, 40, 40}, 100}},
         {"gates 1 'G' (price 100, cards 40, 40, 40) cannot be won: a run brings at most 100 money to them, and the "
          "cheapest opening costs 120, which must leave some"}},
        {"spending the last money loses though the gates open",
         {{"G", 100, {60, 60}, 120}},
         {"gates 1 'G' (price 100, cards 60, 60) cannot be won: a run brings at most 120 money to them, and the "
          "cheapest opening costs 120, which must leave some"}},
        {"a gates no row of hits opens",
         {{"G", 100, {40, 40}, 1000}},
         {"gates 1 'G' (price 100, cards 40, 40) can never open: no row of card hits reaches the price"}},
        {"the next gates get what the first left: 30 + 100",
         {{"A", 100, {60, 60}, 150}, {"B", 100, {60, 60}, 100}},
         {}},
        {"the next gates get what the first left: 30 + 90",
         {{"A", 100, {60, 60}, 150}, {"B", 100, {60, 60}, 90}},
         {"gates 2 'B' (price 100, cards 60, 60) cannot be won: a run brings at most 120 money to them, and the "
          "cheapest opening costs 120, which must leave some"}},
        {"only the first gates that stops every run is named",
         {{"A", 100, {60, 60}, 0}, {"B", 100, {60, 60}, 0}},
         {"gates 1 'A' (price 100, cards 60, 60) cannot be won: a run brings at most 0 money to them, and the "
          "cheapest opening costs 120, which must leave some"}},
        {"no gates, nothing to pay", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The whole text is compared, so changing the wording of a fault means changing these rows
        // too.
        EXPECT_EQ(CheckGatesAffordable(c.gates), c.faults);
    }
}

// Builds levels straight from their JSON. Only one template is held at a time, so a test destroys
// the level it built before it builds another.
class LevelAffordabilityLevelTest : public LevelFixture {
protected:
    // The level described, built the way check-content builds it: never initialised.
    platform::engine::GameObject* Build(const json& description) {
        std::string error;
        m_template = platform::assets::ObjectTemplate::FromJson(description, "Checked", error);
        EXPECT_TRUE(m_template) << error;
        // A function that returns a value cannot use gtest's fatal assertions, so it reports the
        // failure and returns null; callers assert on the result.
        if (!m_template) return nullptr;
        platform::engine::GameObject* built = m_template->TryInstantiate({}, nullptr, error);
        EXPECT_TRUE(built) << error;
        return built;
    }

private:
    // Kept as a member so that the template outlives Build and is still there while the test uses
    // the level made from it.
    std::unique_ptr<platform::assets::ObjectTemplate> m_template;
};

TEST_F(LevelAffordabilityLevelTest, WhatLiesBehindTheTracksStartIsNeverCollected) {
    auto generated = GenerateLevelFile({"Road", "Gates", "Finish"}, 4, [&] { world.Step(); });
    ASSERT_TRUE(generated.level) << generated.error;
    // A copy that is edited in the loop below, leaving the generated level as it was.
    json description = *generated.level;
    // The unedited pass has to come first: the edit is made in the description shared by both
    // passes and is not undone.
    for (bool startAtTheRoadsMiddle : {false, true}) {
        SCOPED_TRACE(startAtTheRoadsMiddle ? "the track starts at the road's middle" : "as generated");
        json& roads = description["components"][0]["params"]["roadPositions"];
        // The track's own space: its first point is where it stands, the road's middle is its second.
        if (startAtTheRoadsMiddle) roads[0] = roads[1];
        platform::engine::GameObject* built = Build(description);
        ASSERT_NE(built, nullptr);
        const auto& info = *built->GetComponent<VaultrunLevelInfo>();
        // Road positions are in the track's local space while pickups are compared by world
        // position, so the first point is converted before its z is used.
        const float start = info.m_trackCurve->GetTransform().TransformPoint(info.m_roadPositions[0]).z;
        int64_t ahead = 0;
        int64_t all = 0;
        for (const BudgetObject* budget : built->GetComponentsInChildren<BudgetObject>()) {
            // Objects that take money or give none are left out of both sums, since the check asks
            // for the most a run can bring.
            if (budget->AddedMoney() <= 0) continue;
            all += budget->AddedMoney();
            // A pickup exactly at the start still counts as ahead.
            if (budget->GetTransform().Position().z >= start) ahead += budget->AddedMoney();
        }
        const std::vector<GatesOnTrack> gates = GatesAlongTrack(info);
        ASSERT_EQ(gates.size(), 1u);
        // The name begins with the segment's place in the level, and the gates are the second of
        // the three segments. rfind with position 0 tests for a prefix.
        EXPECT_EQ(gates[0].name.rfind("2_Gates_", 0), 0u) << gates[0].name;
        EXPECT_EQ(gates[0].gainsBefore, ahead) << "the road's gains ahead of the start, no cost taken";
        if (startAtTheRoadsMiddle) {
            EXPECT_LT(ahead, all) << "some of the road's gains lie behind its middle";
        } else {
            EXPECT_EQ(ahead, all) << "the generated track starts at the road's start";
        }
        EXPECT_FALSE(gates[0].cards.empty());
        // Must happen before the next pass, where Build replaces the template this level came
        // from.
        platform::engine::Object::DestroyImmediate(*built);
    }
}

// Checks the affordability of each level file and, on the same built level, that the track and the
// spawn point begin where the first segment does.
TEST_F(LevelAffordabilityLevelTest, EveryShippedLevelCanBeWon) {
    int levels = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(VAULTRUN_CONTENT_DIR) + "/levels")) {
        const std::string file = entry.path().filename().string();
        if (!file.ends_with(".level.json")) continue;
        SCOPED_TRACE(file);
        ++levels;
        std::ifstream stream(entry.path());
        platform::engine::GameObject* built = Build(json::parse(stream));
        ASSERT_NE(built, nullptr);
        const auto& info = *built->GetComponent<VaultrunLevelInfo>();
        // A level without gates has nothing to pay and would pass the next check trivially, so at
        // least one gates is required.
        EXPECT_FALSE(GatesAlongTrack(info).empty());
        // Compared with an empty list instead of testing for emptiness, so a failure prints the
        // faults themselves.
        EXPECT_EQ(CheckLevelAffordable(info), std::vector<std::string>{});
        // The run starts at the first segment's start: its first point is not the segment's centre again.
        ASSERT_GE(info.m_roadPositions.size(), 2u);
        const platform::engine::Transform& track = info.m_trackCurve->GetTransform();
        auto* first = info.m_levelParent->GetChild(0)->GetGameObject().GetComponent<SizePlatform>();
        ASSERT_NE(first, nullptr);
        // A segment's position is its centre, so its start lies half a length back: one of length
        // 20 centred at z 10 starts at 0.
        const float firstStart = first->GetTransform().Position().z - first->LengthPlatform() / 2;
        EXPECT_FLOAT_EQ(track.TransformPoint(info.m_roadPositions[0]).z, firstStart);
        // The second point is the centre of the segment, so the first two points must differ by
        // half its length.
        EXPECT_FLOAT_EQ(track.TransformPoint(info.m_roadPositions[1]).z, first->GetTransform().Position().z);
        EXPECT_FLOAT_EQ(info.m_spawnPlayerPoint->Position().z, firstStart);
        platform::engine::Object::DestroyImmediate(*built);
    }
    // Keeps the test from passing on a folder where no level files, or only a few, were found.
    EXPECT_GE(levels, 5);
}

}  // namespace
