// The finish-follower sets: each area drawn with a chance in proportion to its size, the grid of positions
// inside an area, the walk to them with the dance and the one report when the last has arrived, and a set
// that can place nobody.
#include <gtest/gtest.h>

#include <map>

#include "game/LevelFixture.h"
#include "game/followers/FinishFollowers.h"
#include "game/followers/FollowByTarget.h"
#include "game/followers/Follower.h"
#include "game/followers/FollowerAnimator.h"
#include "game/followers/FollowersPickuper.h"
#include "game/generation/LevelFile.h"
#include "platform/assets/AssetSystem.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Collider.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"

namespace {

using namespace Content::VaultrunContent;
using game_testing::LevelFixture;
using platform::engine::GameObject;
using platform::engine::Vector2;
using platform::engine::Vector3;

// Puts a trigger box and a FinishFollowerBounds on an object of their own, so a test can destroy
// one area and leave the others. The box is added and sized before the bounds component, so its
// size is there however early the component reads it. The position is the middle of the box, not a
// corner: the grid test subtracts half the size from it to find the min corner.
FinishFollowerBounds& MakeBounds(testing_support::TestWorld& world, Vector3 position, Vector3 size,
                                 platform::engine::Transform* parent = nullptr) {
    auto& object = world.Create("Bounds", parent);
    object.GetTransform().SetPosition(position);
    auto& box = object.AddComponent<platform::engine::BoxCollider>();
    box.SetSize(size);
    box.SetIsTrigger(true);
    return object.AddComponent<FinishFollowerBounds>();
}

// Two areas, 3 x 1 and 1 x 1, share the span from 0 to 1: 3 / (3 + 1) = 0.75 for the first and the
// remaining 0.25 for the second. The ranges lie end to end in list order, so swapping the two
// bounds would move the border to 0.25.
TEST(FinishBoundsTest, AreasShareZeroToOneInListOrderAndOpenRangesPickTheirBounds) {
    testing_support::TestWorld world;
    FinishFollowerBounds& big = MakeBounds(world, {0, 0, 0}, {3, 0.1f, 1});
    // Its height of 5 is there to be ignored: counted in, it would make the area 5 and turn the
    // shares round in favour of the small box.
    FinishFollowerBounds& small = MakeBounds(world, {5, 0, 0}, {1, 5, 1});
    EXPECT_FLOAT_EQ(small.Area(), 1) << "the box's height does not count";
    const auto ranges = FinishFollowersPoints::CalculateBoundsProbabilities({big, small});
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_EQ(ranges[0].second, Vector2(0, 0.75f));
    EXPECT_EQ(ranges[1].second, Vector2(0.75f, 1));
    struct Case {
        float r;
        FinishFollowerBounds* chosen;
    };
    // 0.5 and 0.8 lie inside a range. 0, 0.75 and 1 are edges that no open range contains, so they
    // fall back to the first entry; that is why 1 gives the big box although the small one's range
    // ends there.
    for (const Case& c : std::vector<Case>{{0.5f, &big}, {0.8f, &small}, {0.75f, &big}, {0, &big}, {1, &big}}) {
        SCOPED_TRACE(c.r);
        EXPECT_EQ(FinishFollowersPoints::BoundsForDraw(ranges, c.r), c.chosen)
            << "a draw on a range's edge falls outside every open range and picks the first";
    }
    // Without ranges there is no first entry to fall back on, so the result is null and callers
    // have to check for it.
    EXPECT_EQ(FinishFollowersPoints::BoundsForDraw({}, 0.5f), nullptr);

    // Areas of zero give no usable bounds (they would share out a division by zero): nobody is placed.
    FinishFollowerBounds& line = MakeBounds(world, {9, 0, 0}, {2, 1, 0});
    // A 2 x 0 line and a 0 x 0 point add up to a total area of 0. The expected answer is an empty
    // list, not ranges holding NaN.
    FinishFollowerBounds& point = MakeBounds(world, {12, 0, 0}, {0, 1, 0});
    const auto flat = FinishFollowersPoints::CalculateBoundsProbabilities({line, point});
    EXPECT_TRUE(flat.empty());
    EXPECT_TRUE(FinishFollowersPoints::GetFollowersOfBounds(std::vector<Follower*>(3, nullptr), flat).empty());

    // The fixed seed makes the 400 draws the same in each run. The tolerance of 0.06 allows
    // between 276 and 324 followers on the bigger area. Null followers are enough here, as only
    // the number per bounds is looked at.
    platform::engine::Random::InitState(7);
    std::vector<Follower*> many(400, nullptr);
    const auto assigned = FinishFollowersPoints::GetFollowersOfBounds(many, ranges);
    ASSERT_EQ(assigned.size(), 2u);
    // Looks for the big box in either entry, so the check does not depend on the order in which
    // the assignment lists its bounds.
    const size_t onBig = assigned[0].first.Get() == &big ? assigned[0].second.size() : assigned[1].second.size();
    EXPECT_NEAR(static_cast<double>(onBig) / 400.0, 0.75, 0.06) << "about three quarters go to the bigger area";
}

// Works out the expected result with a loop of its own, then rewinds the random generator and lets
// GetFollowersOfBounds draw from the same state. Both the followers per bounds and the generator's
// final state have to agree, so a change to the number or order of draws in the code shows up
// here.
TEST(FinishBoundsTest, ADrawOfAGoneBoundsIsDrawnAgainUpToFourDrawsInAll) {
    struct Case {
        const char* name;
        std::vector<bool> gone;  // per bounds of areas 3 and 1
        int seed;
    };
    // With the bigger box gone a draw misses with chance 0.75, and four in a row with 0.75^4,
    // about 0.32. Of 40 followers some 13 are then left out and some 17 placed after a retry,
    // enough for both to show up with either seed.
    const std::vector<Case> cases = {
        {"the bigger one gone", {true, false}, 3},
        {"the bigger one gone, another state", {true, false}, 11},
        {"both gone: nobody is placed", {true, true}, 5},
        {"none gone: one draw each", {false, false}, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TestWorld world;
        FinishFollowerBounds& big = MakeBounds(world, {0, 0, 0}, {3, 0.1f, 1});
        FinishFollowerBounds& small = MakeBounds(world, {5, 0, 0}, {1, 0.1f, 1});
        // The ranges have to be made while both bounds exist. A bounds destroyed afterwards keeps
        // its share of 0 to 1, and a draw that lands in that share gives null.
        const auto ranges = FinishFollowersPoints::CalculateBoundsProbabilities({big, small});
        if (c.gone[0]) platform::engine::Object::DestroyImmediate(big.GetGameObject());
        if (c.gone[1]) platform::engine::Object::DestroyImmediate(small.GetGameObject());
        const std::vector<Follower*> followers(40, nullptr);
        // What the rule gives for this random state: up to four draws each, until one lands on a bounds that
        // is still there.
        platform::engine::Random::InitState(c.seed);
        // Counts per bounds instead of lists, because the followers are all null and cannot be
        // told apart.
        std::map<FinishFollowerBounds*, size_t> expected;
        int needingSeveral = 0;
        int leftOut = 0;
        for (size_t i = 0; i < followers.size(); ++i) {
            FinishFollowerBounds* drawn = nullptr;
            int draws = 0;
            // A follower finishes its own draws before the next one begins, and it takes one
            // random value per draw. With both bounds gone that makes 40 x 4 = 160 values.
            while (!drawn && draws < 4) {
                drawn = FinishFollowersPoints::BoundsForDraw(ranges, platform::engine::Random::Value());
                ++draws;
            }
            if (drawn) ++expected[drawn];
            if (drawn && draws > 1) ++needingSeveral;
            if (!drawn) ++leftOut;
        }
        // Has to be read before the generator is seeded again below; it marks how far the expected
        // draws went.
        const platform::engine::Random::State after = platform::engine::Random::GetState();
        // Only this combination can show both effects: with none gone the first draw lands, and
        // with both gone no draw does.
        if (c.gone[0] && !c.gone[1]) {
            ASSERT_GT(needingSeveral, 0) << "the state shows the retry";
            ASSERT_GT(leftOut, 0) << "and its limit";
        }

        platform::engine::Random::InitState(c.seed);
        const auto assigned = FinishFollowersPoints::GetFollowersOfBounds(followers, ranges);
        std::map<FinishFollowerBounds*, size_t> got;
        // Adds up instead of assigning, so a bounds listed in more than one entry would still be
        // counted in full.
        for (const auto& [bounds, list] : assigned) got[bounds.Get()] += list.size();
        EXPECT_EQ(got, expected);
        // Equal counts alone could hide a draw too many or too few; the generator's state gives it
        // away.
        EXPECT_TRUE(platform::engine::Random::GetState() == after) << "as many draws as the rule makes";
    }
}

// A side that holds n positions is cut into n + 1 equal parts, which keeps the outer positions off
// the edges. In the 4 x 3 box three columns stand 4 / 4 = 1 apart and two rows 3 / 3 = 1 apart.
// Positions run along x first, so a short last row is missing its high x places.
TEST(FinishBoundsTest, PositionsAreAnEvenGridStrictlyInsideTheBoxAtItsFloor) {
    testing_support::TestWorld world;
    struct Case {
        const char* name;
        Vector3 size;
        int count;
        std::vector<Vector3> positions;  // relative to the box's min corner
    };
    // The last two cases have sides of length zero: positions collapse onto the line or the point,
    // but the count asked for is still returned.
    const std::vector<Case> cases = {
        {"4 in a square: 2 x 2 at thirds", {3, 1, 3}, 4, {{1, 0, 1}, {2, 0, 1}, {1, 0, 2}, {2, 0, 2}}},
        {"5 in a 3:1 box: one row at sixths", {6, 1, 2}, 5, {{1, 0, 1}, {2, 0, 1}, {3, 0, 1}, {4, 0, 1}, {5, 0, 1}}},
        {"5 in a 4:3 box: two rows of three, the second cut short",
         {4, 1, 3},
         5,
         {{1, 0, 1}, {2, 0, 1}, {3, 0, 1}, {1, 0, 2}, {2, 0, 2}}},
        {"1 in the middle", {2, 1, 2}, 1, {{1, 0, 1}}},
        {"3 on a line with no depth: one row at quarters", {4, 1, 0}, 3, {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}}},
        {"2 on a point", {0, 1, 0}, 2, {{0, 0, 0}, {0, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FinishFollowerBounds& bounds = MakeBounds(world, {10, 2, -4}, c.size);
        // Half the size is taken off in height too, so for a height of 1 the expected floor is 2 -
        // 0.5 = 1.5, not the object's own y of 2.
        const Vector3 min = Vector3(10, 2, -4) - c.size * 0.5f;
        const auto positions = bounds.GetPositions(c.count);
        ASSERT_EQ(positions.size(), c.positions.size());
        for (size_t i = 0; i < positions.size(); ++i) {
            EXPECT_NEAR(glm::distance(positions[i], min + c.positions[i]), 0, 1e-4f) << "position " << i;
        }
        platform::engine::Object::DestroyImmediate(bounds.GetGameObject());
    }
}

// Builds a set by hand at x = 30 next to a shown level, which supplies the player. Its two areas
// of 3 and 1 are children of the set's object and exist before FinishFollowersPoints is added, so
// the component can find them from its first moment.
class FinishSetTest : public LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        ASSERT_NE(ShowLevel("Level01"), nullptr);
        world.RunFrames(3);
        auto& setObject = world.Create("Set");
        setObject.GetTransform().SetPosition({30, 0, 0});
        MakeBounds(world, {28, 0, 5}, {3, 0.1f, 1}, &setObject.GetTransform());
        MakeBounds(world, {33, 0, 5}, {1, 0.1f, 1}, &setObject.GetTransform());
        set = &setObject.AddComponent<FinishFollowersPoints>();
    }
    // Starts the followers in rows of four, one unit apart, going back from z = -2: index 5 stands
    // at x = 31, z = -3. The areas lie at z = 5, so each follower has a real way to walk.
    std::vector<Follower*> MakeFollowers(int count) {
        auto handle =
            platform::assets::AssetSystem::Instance().LoadAssetAsync<platform::assets::ObjectTemplate>("Follower");
        // EXPECT and not ASSERT, because a fatal gtest assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(world.RunUntil([&] { return handle.IsDone(); }, 10));
        std::vector<Follower*> made;
        for (int i = 0; i < count; ++i) {
            GameObject* object = handle.Result()->Instantiate(nullptr, false, &world.Container());
            object->GetTransform().SetPosition(
                {30.0f + static_cast<float>(i % 4), 0, -2.0f - static_cast<float>(i / 4)});
            made.push_back(object->GetComponent<Follower>());
        }
        return made;
    }
    FinishFollowersPoints* set = nullptr;
};

// Follows a set through its whole run: SetFollowers hands out positions, the followers walk while
// frames pass, and the last arrival brings the report. By the time the report is sent the list of
// walkers has been emptied, which the handler checks from inside.
TEST_F(FinishSetTest, FollowersWalkToTheirPositionsDanceFacingThePlayerAndTheSetReportsOnceWhenAllArrived) {
    const auto followers = MakeFollowers(8);
    int reports = 0;
    auto connection = set->EventFollowersPositionReached().Subscribe([&](FinishFollowersPoints& reached) {
        EXPECT_EQ(&reached, set);
        EXPECT_TRUE(reached.FinishFollowers().empty());
        ++reports;
    });
    ASSERT_TRUE(set->SetFollowers(ThePlayer(), followers));
    EXPECT_EQ(set->FinishFollowers().size(), 8u);
    // A finish position of zero means none, so a value other than zero shows that the follower was
    // given a place.
    for (Follower* follower : followers) EXPECT_NE(follower->Mover()->FinishPosition(), Vector3(0, 0, 0));
    ASSERT_TRUE(world.RunUntil([&] { return reports > 0; }, 600));
    // The extra second gives a second report time to appear, and lets the last follower finish its
    // half-second turn before the facing is checked.
    world.Advance(1.0);
    EXPECT_EQ(reports, 1);
    for (Follower* follower : followers) {
        SCOPED_TRACE(follower->GetGameObject().Name());
        EXPECT_NEAR(glm::distance(follower->GetTransform().Position(), follower->Mover()->FinishPosition()), 0, 0.11f);
        EXPECT_TRUE(
            follower->GetComponent<platform::engine::Animator>()->GetCurrentAnimatorStateInfo(0).IsName("Dance"));
        Vector3 toPlayer = ThePlayer().GetTransform().Position() - follower->GetTransform().Position();
        // Height is dropped so that only the turn about the vertical counts. A dot product above
        // 0.99 allows about 8 degrees.
        toPlayer.y = 0;
        EXPECT_GT(glm::dot(glm::normalize(toPlayer), follower->GetTransform().Forward()), 0.99f)
            << "it faces the player";
    }
}

TEST_F(FinishSetTest, AnArrivedFollowerTurnsToThePlayerOverHalfASecond) {
    const auto followers = MakeFollowers(1);
    Follower& follower = *followers.front();
    bool arrived = false;
    auto connection = follower.EventFinishPositionReached().Subscribe([&](Follower&) { arrived = true; });
    ASSERT_TRUE(set->SetFollowers(ThePlayer(), followers));
    ASSERT_TRUE(world.RunUntil([&] { return arrived; }, 600));
    // Taken once, at the arrival: from here on the follower only turns, so this direction stays
    // the goal of the turn.
    Vector3 toPlayer = ThePlayer().GetTransform().Position() - follower.GetTransform().Position();
    toPlayer.y = 0;
    const platform::engine::Quaternion facing = platform::engine::Math::LookRotation(toPlayer, {0, 1, 0});
    // The turn is eased, so it is timed by the last frame that still moves it.
    const double from = world.Engine().Now();
    // Starts at the arrival, so a follower that does not turn at all gives 0 seconds and fails the
    // lower limit.
    double lastTurnAt = from;
    platform::engine::Quaternion last = follower.GetTransform().Rotation();
    // 90 frames at 60 a second are 1.5 seconds, three times the expected turn, so a turn that runs
    // late is measured and not cut off.
    for (int frame = 0; frame < 90; ++frame) {
        world.Step();
        const platform::engine::Quaternion now = follower.GetTransform().Rotation();
        if (now != last) lastTurnAt = world.Engine().Now();
        last = now;
    }
    // The absolute value is needed because a quaternion and its negative describe the same
    // rotation.
    EXPECT_GT(std::abs(glm::dot(last, facing)), 1 - 1e-6f) << "it faces the player";
    const double seconds = lastTurnAt - from;
    // The tween already takes the time of the frame the follower arrived in.
    EXPECT_GE(seconds, 0.5 - 1.0 / 60 - 1e-3) << "not before its time";
    // With the lower limit this leaves a window from about 0.482 to 0.542 seconds.
    EXPECT_LE(seconds, 0.5 + 2.5 / 60) << "but at it";
}

// Tells two empty outcomes apart. An empty follower list counts as done: true, with the report
// sent inside the call, before a frame runs. Followers without a place give false and no report,
// so the caller has to carry on by itself.
TEST_F(FinishSetTest, NoFollowersReportsAtOnceAndASetThatCanPlaceNobodyIsToldSo) {
    int reports = 0;
    auto connection = set->EventFollowersPositionReached().Subscribe([&](FinishFollowersPoints&) { ++reports; });
    EXPECT_TRUE(set->SetFollowers(ThePlayer(), {}));
    EXPECT_EQ(reports, 1);
    for (const auto& bounds : set->FinishFollowerBoundsList())
        platform::engine::Object::DestroyImmediate(bounds->GetGameObject());
    const auto followers = MakeFollowers(3);
    EXPECT_FALSE(set->SetFollowers(ThePlayer(), followers)) << "every follower is left out";
    EXPECT_TRUE(set->FinishFollowers().empty());
    world.Advance(1.0);
    EXPECT_EQ(reports, 1);
    for (Follower* follower : followers) EXPECT_EQ(follower->Mover()->FinishPosition(), Vector3(0, 0, 0));
}

// Each arrival removes another walker while the set is still handling arrivals, so the set's list
// changes under it. The report must then depend on the walkers that are left, not on a count taken
// at the start.
TEST_F(FinishSetTest, AnArrivalThatDestroysAnotherWalkerStillEndsWithTheReport) {
    const auto followers = MakeFollowers(6);
    std::vector<platform::engine::Connection> connections;
    for (Follower* follower : followers) {
        connections.push_back(follower->EventFinishPositionReached().Subscribe([this](Follower&) {
            // A copy of the list, so destroying a follower cannot pull it away while it is read
            // here.
            auto walking = set->FinishFollowers();
            if (!walking.empty()) platform::engine::Object::DestroyImmediate(walking.front()->GetGameObject());
        }));
    }
    int reports = 0;
    auto connection = set->EventFollowersPositionReached().Subscribe([&](FinishFollowersPoints&) { ++reports; });
    ASSERT_TRUE(set->SetFollowers(ThePlayer(), followers));
    ASSERT_TRUE(world.RunUntil([&] { return reports > 0; }, 600)) << "the destroyed ones are no longer waited for";
    world.Advance(1.0);
    EXPECT_EQ(reports, 1);
}

class FinishLevelTest : public LevelFixture {};

// Takes the finish through its failure path in a real level: the bounds are destroyed before the
// sub-level starts, one follower joins by hand, and the track end then has a follower but nowhere
// to send it. The win must still come, by time instead of by the set's report.
TEST_F(FinishLevelTest, AChosenSetWithoutUsableBoundsLogsOneErrorAndTheWinComesTwoSecondsAfterTheTrackEnd) {
    SkipPoolPhase();
    auto generated = GenerateLevelFile({"Road", "Finish"}, 5, [&] { world.Step(); });
    ASSERT_TRUE(generated.level) << generated.error;
    ASSERT_NE(ShowLevelDescription(*generated.level), nullptr);
    world.RunFrames(3);
    for (FinishFollowerBounds* bounds : level->GetGameObject().GetComponentsInChildren<FinishFollowerBounds>())
        platform::engine::Object::DestroyImmediate(bounds->GetGameObject());
    EnterSubLevelStart();
    world.RunFrames(30);
    ASSERT_FALSE(level->HasResult());
    // A joined follower the chosen set cannot place.
    auto handle =
        platform::assets::AssetSystem::Instance().LoadAssetAsync<platform::assets::ObjectTemplate>("Follower");
    ASSERT_TRUE(world.RunUntil([&] { return handle.IsDone(); }, 10));
    auto* joined = handle.Result()->Instantiate(nullptr, false, &world.Container())->GetComponent<Follower>();
    // Joins the formation directly instead of being met on the road, so there is one follower to
    // place whatever the run does.
    ThePlayer().GetComponent<FollowersPickuper>()->AddFollowers({joined});
    ASSERT_EQ(ThePlayer().GetComponent<FollowersPickuper>()->Followers().size(), 1u);
    // Cleared right before the run to the track end, so the single error counted below belongs to
    // that stretch and not to the loading.
    world.Logs().Clear();
    ASSERT_TRUE(RunToTrackEnd());
    const double endedAt = world.Engine().Now();
    EXPECT_EQ(world.Logs().Count(platform::engine::LogLevel::Error), 1u);
    EXPECT_TRUE(world.Logs().Contains(platform::engine::LogLevel::Error, "has no follower bounds"));
    EXPECT_TRUE(world.Logs().Contains(platform::engine::LogLevel::Error, level->GetGameObject().Name()));
    ASSERT_TRUE(world.RunUntil([&] { return !completedAt.empty(); }, 300)) << "the game does not hang at the finish";
    // The tolerance of 0.05 seconds is three frames at 60 a second.
    EXPECT_NEAR(completedAt.front() - endedAt, 2.0, 0.05) << "two seconds after";
}

}  // namespace
