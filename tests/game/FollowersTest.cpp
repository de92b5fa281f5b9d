// Followers: their regard of the player's money (and when they keep their minds), joining the formation and
// its slots, moving after the player, leaving on a disregard, the level's manager that finds them and hands
// the ones met over, and lists changed by the followers' own callbacks.
#include <gtest/gtest.h>

#include <set>

#include "game/LevelFixture.h"
#include "game/followers/FollowByTarget.h"
#include "game/followers/Follower.h"
#include "game/followers/FollowerAnimator.h"
#include "game/followers/FollowersManager.h"
#include "game/followers/FollowersPickuper.h"
#include "game/generation/LevelFile.h"
#include "game/player/PlayerMovement.h"
#include "platform/assets/AssetSystem.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Collider.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"

namespace {

using namespace Content::VaultrunContent;
using game_testing::LevelFixture;
using platform::engine::GameObject;
using platform::engine::Ref;
using platform::engine::Vector2;
using platform::engine::Vector3;

// Shows a level for its player and services, while the followers under test are made by hand. The
// pickuper is the player's own component and holds the formation that the followers join.
class FollowersTest : public LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        ASSERT_NE(ShowLevel("Level01"), nullptr);
        world.RunFrames(3);
        pickuper = ThePlayer().GetComponent<FollowersPickuper>();
        ASSERT_NE(pickuper, nullptr);
        // Starts each test from an empty formation with all its slots free.
        pickuper->ResetData();
    }

    // The content's follower, away from the track unless placed.
    Follower& MakeFollower(Vector3 position = {40, 0, 0}) {
        // Loading is asynchronous, so the world is run until the handle is done; only then may its
        // result be used.
        auto handle =
            platform::assets::AssetSystem::Instance().LoadAssetAsync<platform::assets::ObjectTemplate>("Follower");
        EXPECT_TRUE(world.RunUntil([&] { return handle.IsDone(); }, 10));
        // Made under the world's container rather than in the level, so each test has to destroy
        // its follower itself if it must not react any longer.
        GameObject* object = handle.Result()->Instantiate(nullptr, false, &world.Container());
        object->GetTransform().SetPosition(position);
        return *object->GetComponent<Follower>();
    }
    // Only permits or stops the movement. The followers take this flag as the sign of whether the
    // player is running.
    void SetRunning(bool running) { ThePlayer().Movement()->SetMoveAllowed(running); }
    void SetMoney(int money) { ThePlayer().ResetMoney(money); }

    FollowersPickuper* pickuper = nullptr;
};

TEST_F(FollowersTest, AFollowerRegardsOnlyMoneyAboveTheThreshold) {
    struct Case {
        int money;
        bool regards;
    };
    // The cases below are built around 500. If the configuration changes, this stops the test with
    // a clear reason instead of three puzzling failures.
    ASSERT_EQ(config.FollowerRegardMoneyMinCount(), 500);
    // One below, exactly at and one above the threshold: 500 itself is not enough, so the
    // comparison must be strict.
    for (const Case& c : std::vector<Case>{{499, false}, {500, false}, {501, true}}) {
        SCOPED_TRACE(c.money);
        SetMoney(c.money);
        Follower& follower = MakeFollower();
        int regards = 0;
        int disregards = 0;
        // Subscribed before the decision is asked for, since the event can fire inside
        // SetPersonForDecision.
        auto r = follower.EventRegard().Subscribe([&](Follower&, Player&) { ++regards; });
        auto d = follower.EventDisregard().Subscribe([&](Follower&, Player&) { ++disregards; });
        follower.SetPersonForDecision(ThePlayer());
        EXPECT_EQ(follower.IsPositiveDecision(), c.regards);
        // Checks that the right event came and the other one did not; how often it came is left
        // open.
        EXPECT_EQ(regards > 0, c.regards);
        EXPECT_EQ(disregards > 0, !c.regards);
        const char* reaction = c.regards ? "Regard" : "Disregard";
        // The animator needs one step to enter the state that the decision triggered.
        world.Step();
        EXPECT_TRUE(
            follower.GetComponent<platform::engine::Animator>()->GetCurrentAnimatorStateInfo(0).IsName(reaction));
        // Otherwise this follower would go on hearing about the money that the next case sets.
        platform::engine::Object::DestroyImmediate(follower.GetGameObject());
    }
}

TEST_F(FollowersTest, MindsAreKeptWhileThePlayerStandsAndMadeAgainWhenItRuns) {
    SetMoney(600);
    // The first decision is made even though the player is not running yet; only changes of mind
    // wait for the run.
    Follower& follower = MakeFollower();
    follower.SetPersonForDecision(ThePlayer());
    world.Step();
    ASSERT_TRUE(follower.IsPositiveDecision());

    // Drops well below the threshold of 500, so a follower that decided again now would turn
    // negative.
    SetMoney(100);
    world.Step();
    EXPECT_TRUE(follower.IsPositiveDecision()) << "standing (before the run, in a phase) nobody changes its mind";
    SetRunning(true);
    world.Step();
    EXPECT_FALSE(follower.IsPositiveDecision()) << "the run starts: decided again from the money";
    SetMoney(700);
    // No step lies between the change of money and this check, so the decision has to be made
    // inside the money's own notification.
    EXPECT_TRUE(follower.IsPositiveDecision()) << "running, the money counts at once";
    SetRunning(false);
    world.Step();
    EXPECT_EQ(follower.RegardIdleFx(), nullptr) << "the player stopped: the effects stop";
}

TEST_F(FollowersTest, AJoinedFollowerLeavesOnADisregardExceptFromThePoolFinishOn) {
    for (bool pool : {false, true}) {
        SCOPED_TRACE(pool ? "during the pool finish" : "on the track");
        pickuper->ResetData();
        ThePlayer().Init(*gameData);  // skin changes on again
        // While the player stands, minds are kept, so without running the drop in money below
        // would change nothing in either pass.
        SetRunning(true);
        SetMoney(600);
        Follower& follower = MakeFollower();
        follower.SetPersonForDecision(ThePlayer());
        pickuper->AddFollowers({&follower});
        ASSERT_TRUE(follower.IsFollowing());
        // Taken after the join, so the slot in use is already missing from the count. The same
        // number is expected after the follower has left.
        const size_t freeSlots = pickuper->AvailableFollowerIndexes().size();
        // The switch for skin changes is what tells followers that the pool finish has begun.
        if (pool) ThePlayer().DisableSkinChanges();
        SetMoney(100);
        EXPECT_FALSE(follower.IsPositiveDecision());
        // The decision turns negative in both passes. On the track the follower leaves the
        // formation, during the pool finish it stays in spite of it.
        EXPECT_EQ(follower.IsFollowing(), pool);
        EXPECT_EQ(pickuper->Followers().size(), pool ? 1u : 0u);
        EXPECT_EQ(pickuper->AvailableFollowerIndexes().size(), freeSlots) << "a slot is never given back";
        platform::engine::Object::DestroyImmediate(follower.GetGameObject());
    }
}

TEST_F(FollowersTest, AFollowerSettlesOnTheGroundItsRayFindsAndKeepsItsHeightWhereThereIsNone) {
    // With the follower at 2, the ray runs from 7 down to -3. Tops at 0.6 and 4.0 lie within it
    // and are found, although 4.0 is above the follower; a top at -8.5 is out of reach, so the
    // height stays 2.
    struct Case {
        const char* name;
        bool ground;
        float top;  // the ground's upper face
        // The ray looks only for layer 12, so the same box on layer 0 counts as no ground.
        int layer;
        float expected;
    };
    // The follower stands at 2; its ray starts 5 above it and is 10 long.
    const std::vector<Case> cases = {
        {"ground below", true, 0.6f, 12, 0.6f},
        {"ground above it, within the ray's start", true, 4.0f, 12, 4.0f},
        {"ground of another layer", true, 0.6f, 0, 2.0f},
        {"ground beyond the ray's reach", true, -8.5f, 12, 2.0f},
        {"no ground", false, 0, 12, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Stays empty in the case without ground, which the clean-up below relies on.
        Ref<GameObject> ground;
        if (c.ground) {
            GameObject& made = world.Create("Ground");
            made.SetLayer(c.layer);
            // The box is 0.2 high and placed by its centre, so its upper face is 0.1 above that: a
            // top of 0.6 needs a centre at 0.5.
            made.GetTransform().SetPosition({40, c.top - 0.1f, 0});
            made.AddComponent<platform::engine::BoxCollider>().SetSize({4, 0.2f, 4});
            ground = made;
        }
        Follower& follower = MakeFollower({40, 2, 0});
        // Gives the follower half a second to settle before its height is read.
        world.Advance(0.5);
        EXPECT_NEAR(follower.GetTransform().Position().y, c.expected, 1e-3f);
        platform::engine::Object::DestroyImmediate(follower.GetGameObject());
        // The old ground has to be gone before the next case, and the step lets the world take
        // notice; otherwise the next ray could still hit it.
        if (ground) platform::engine::Object::DestroyImmediate(*ground.Get());
        world.Step();
    }
}

TEST(FollowersPickuperSlots, RowsAreCeilingAndColumnsModuloOfTheSlot) {
    testing_support::TestWorld world;
    auto& pickuper = world.Create("Player").AddComponent<FollowersPickuper>();
    // Rows: ceiling(a / 6); columns: a modulo 6; x = column - 2.5, y = -(row + 1).
    const int rows[] = {0, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 3};
    // Slot 0 is alone in row 0, and slots 1 to 6 share row 1. So slot 0 gives (-2.5, -1), slot 6
    // wraps to column 0 and gives (-2.5, -2), and slot 13 in column 1 of row 3 gives (-1.5, -4).
    for (int slot = 0; slot <= 13; ++slot) {
        SCOPED_TRACE(slot);
        const Vector2 offset = pickuper.SlotOffset(slot);
        EXPECT_FLOAT_EQ(offset.x, static_cast<float>(slot % 6) - 2.5f);
        EXPECT_FLOAT_EQ(offset.y, -static_cast<float>(rows[slot] + 1));
    }
}

TEST_F(FollowersTest, JoinersTakeRandomSlotsAmongTheFirstFreeOnesWithinTheMaxForwardOffset) {
    // Takes the random displacement away, so the offset can be compared with the slot's exact
    // position.
    pickuper->m_positionError = {0, 0};
    // Bites only on slot 0, whose y of -1 becomes -1.5; slots 1 to 4 lie at -2 and stay there.
    pickuper->m_maxOffsetY = -1.5f;
    std::vector<Follower*> joined;
    for (int i = 0; i < 5; ++i) joined.push_back(&MakeFollower());
    pickuper->AddFollowers({joined[0]});
    // A reference to the pickuper's own list, so it changes with every later join.
    const auto& free = pickuper->AvailableFollowerIndexes();
    ASSERT_EQ(free.size(), 49u);
    int taken = -1;
    // The formation does not tell which slot was given, so it is worked out as the one missing
    // among 0 to 4.
    for (int slot = 0; slot < 5; ++slot) {
        if (std::find(free.begin(), free.end(), slot) == free.end()) taken = slot;
    }
    ASSERT_GE(taken, 0) << "the slot is one of the first five";
    const Vector2 offset = joined[0]->Mover()->m_positionOffset;
    EXPECT_FLOAT_EQ(offset.x, pickuper->SlotOffset(taken).x);
    EXPECT_FLOAT_EQ(offset.y, std::min(pickuper->SlotOffset(taken).y, -1.5f)) << "never nearer than the max offset";
    // The other four join in one call and take one slot each: 49 - 4 = 45.
    pickuper->AddFollowers({joined.begin() + 1, joined.end()});
    EXPECT_EQ(pickuper->Followers().size(), 5u);
    EXPECT_EQ(pickuper->AvailableFollowerIndexes().size(), 45u);
}

TEST_F(FollowersTest, AJoinerDrawsItsSlotAmongTheFirstFiveAndIsDisplacedEitherWayOnBothAxes) {
    pickuper->m_maxOffsetY = 10;  // no clamp: the displacement shows as it was drawn
    Follower& follower = MakeFollower();
    std::set<int32_t> slots;
    bool left = false, right = false, nearer = false, farther = false;
    for (int seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        // Makes all slots free and lets the follower go, so the same one can join anew for every
        // seed.
        pickuper->ResetData();
        // Seeded just before the join, so each pass draws differently but the whole test gives the
        // same draws on every run.
        platform::engine::Random::InitState(seed);
        pickuper->AddFollowers({&follower});
        const auto& free = pickuper->AvailableFollowerIndexes();
        ASSERT_EQ(free.size(), 49u);
        // Counts up to the lowest slot that is no longer free, which is the one just taken.
        int32_t taken = 0;
        while (std::find(free.begin(), free.end(), taken) != free.end()) ++taken;
        EXPECT_LT(taken, 5) << "one of the first five free slots";
        slots.insert(taken);
        // What remains after the slot's own place is subtracted is the random displacement, since
        // the clamp is out of the way.
        const Vector2 displacement = follower.Mover()->m_positionOffset - pickuper->SlotOffset(taken);
        EXPECT_LE(std::abs(displacement.x), 0.4f + 1e-5f);
        EXPECT_LE(std::abs(displacement.y), 0.4f + 1e-5f);
        // Draws within 0.05 of zero count for neither side, so rounding cannot pass for a
        // displacement.
        left = left || displacement.x < -0.05f;
        right = right || displacement.x > 0.05f;
        nearer = nearer || displacement.y > 0.05f;
        farther = farther || displacement.y < -0.05f;
    }
    // Forty seeds are enough for each of the five slots to turn up; taking them in order would
    // leave only slot 0 in the set.
    EXPECT_EQ(slots, (std::set<int32_t>{0, 1, 2, 3, 4})) << "the five are shuffled, not taken in order";
    EXPECT_TRUE(left && right) << "sideways either way";
    EXPECT_TRUE(nearer && farther) << "forward either way";
    pickuper->ResetData();
}

TEST_F(FollowersTest, AJoinWithTooFewFreeSlotsIsRefusedAndLeavesTheFormationAsItWas) {
    // A join needs five free slots to draw from, although it uses up one. After 45 joins five are
    // left, so the 46th still works; the next one finds four and is refused.
    for (int i = 0; i < 46; ++i) pickuper->AddFollowers({&MakeFollower()});
    ASSERT_EQ(pickuper->Followers().size(), 46u) << "the default 50 slots take 46 joins";
    // A copy, not a reference as in the tests above, because it is compared with the list after
    // the refused join.
    const std::vector<int32_t> free = pickuper->AvailableFollowerIndexes();
    ASSERT_EQ(free.size(), 4u);
    Follower& late = MakeFollower();
    pickuper->AddFollowers({&late});
    EXPECT_FALSE(late.IsFollowing()) << "it keeps standing";
    EXPECT_EQ(pickuper->Followers().size(), 46u);
    EXPECT_EQ(pickuper->AvailableFollowerIndexes(), free);
    // Only a reset gives slots back, so the full 50 are there again.
    pickuper->ResetData();
    EXPECT_EQ(pickuper->AvailableFollowerIndexes().size(), 50u);
    EXPECT_TRUE(pickuper->Followers().empty());
}

// A follower after a carrier that faces +z, its slot one unit behind the carrier.
class FollowByTargetTest : public ::testing::Test {
protected:
    // With the carrier at the origin, the offset puts the slot at (0, 0, -1).
    FollowByTarget& MakeMover(Vector3 position) {
        auto& mover = world.Create("Follower").AddComponent<FollowByTarget>();
        mover.GetTransform().SetPosition(position);
        mover.SetTarget(&carrier);
        mover.SetPositionOffset({0, -1});
        return mover;
    }
    testing_support::TestWorld world;
    // Has to be declared after world, since members are initialised in the order of their
    // declaration and this one is created in that world.
    platform::engine::Transform& carrier = world.Create("Carrier").GetTransform();
};

TEST_F(FollowByTargetTest, AFollowerWaitsWhileItsSlotIsBehindItThenLocksToTheSlot) {
    struct Case {
        const char* name;
        Vector3 start;
        bool moves;
    };
    // The slot is at z = -1. From z = -4 it lies 3 ahead and the follower moves; from 0 it lies 1
    // behind and the follower waits instead of turning back; from x = 2 at the same z it moves
    // sideways.
    for (const Case& c : std::vector<Case>{{"slot ahead of it", {0, 0, -4}, true},
                                           {"slot behind it: it waits", {0, 0, 0}, false},
                                           {"slot beside it", {2, 0, -1}, true}}) {
        SCOPED_TRACE(c.name);
        FollowByTarget& mover = MakeMover(c.start);
        world.Step();
        mover.MoveToPlayer();
        EXPECT_EQ(mover.GetTransform().Position() != c.start, c.moves);
        // One call moves at most one frame's worth of the speed, with a small margin for rounding.
        EXPECT_LE(glm::distance(mover.GetTransform().Position(), c.start), mover.m_moveSpeed * world.kFrameDt + 1e-4f);
        platform::engine::Object::DestroyImmediate(mover.GetGameObject());
    }
    FollowByTarget& mover = MakeMover({0, 0, -4});
    // The limit of 120 frames keeps a follower that never arrives from hanging the test; the
    // ASSERT after the loop reports it.
    for (int i = 0; i < 120 && !mover.IsReachedTarget(); ++i) {
        world.Step();
        mover.MoveToPlayer();
    }
    ASSERT_TRUE(mover.IsReachedTarget());
    // Moves the slot to (0.5, 0, 2) at one go. A follower that has reached its slot must be there
    // after a single call, with no speed limit.
    carrier.SetPosition({0.5f, 0, 3});
    world.Step();
    mover.MoveToPlayer();
    EXPECT_EQ(mover.GetTransform().Position(), Vector3(0.5f, 0, 2)) << "once reached it keeps to the slot";
}

TEST_F(FollowByTargetTest, AFinishPositionOfZeroIsNone) {
    FollowByTarget& mover = MakeMover({1, 0, 1});
    int arrived = 0;
    auto c = mover.EventFinishPositionReached().Subscribe([&](FollowByTarget&) { ++arrived; });
    world.Step();
    // The zero vector means that no finish position is set, so the call below must leave the
    // follower in place and not walk it to the origin.
    mover.SetFinishPosition({0, 0, 0});
    mover.MoveToFinishPosition();
    EXPECT_EQ(mover.GetTransform().Position(), Vector3(1, 0, 1));
    mover.SetFinishPosition({1, 0, 2});
    // Goes on calling after the arrival, so the count below also shows that the event is not
    // repeated.
    for (int i = 0; i < 60; ++i) {
        world.Step();
        mover.MoveToFinishPosition();
    }
    EXPECT_EQ(arrived, 1);
    EXPECT_TRUE(mover.IsReachedFinishPosition());
}

// Shows generated levels made of roads and a finish, without gates, so that no phase stops the run
// among the followers.
class FollowersLevelTest : public LevelFixture {
protected:
    VaultrunLevelInfo* ShowRoads() {
        SkipPoolPhase();
        auto generated = GenerateLevelFile({"Road", "Road", "Road", "Finish"}, 3, [&] { world.Step(); });
        EXPECT_TRUE(generated.level) << generated.error;
        // The counter gives each level shown in a test its own name, "Roads1" and then "Roads2". A
        // failed generation returns null, which the callers assert on.
        VaultrunLevelInfo* shown =
            generated.level ? ShowLevelDescription(*generated.level, "Roads" + std::to_string(++m_shown)) : nullptr;
        world.RunFrames(3);
        return shown;
    }
    // Looks the component up on every call, so it always belongs to the level shown at that
    // moment; a level must be shown.
    FollowersManager& Manager() { return *level->GetComponent<FollowersManager>(); }
    FollowersPickuper& Pickuper() { return *ThePlayer().GetComponent<FollowersPickuper>(); }

private:
    int m_shown = 0;
};

TEST_F(FollowersLevelTest, TheManagerHandsTheFollowersMetWhileRegardingToTheFormationAndDropsTheOthers) {
    for (bool regarding : {true, false}) {
        SCOPED_TRACE(regarding ? "regarding" : "disregarding");
        ASSERT_NE(ShowRoads(), nullptr);
        const auto all = level->GetGameObject().GetComponentsInChildren<Follower>();
        ASSERT_GE(all.size(), 6u);
        EXPECT_TRUE(Manager().Followers().empty()) << "found when the sub-level starts";
        // With -1 even a player without money is above the threshold, and with 1e9 no money of the
        // run gets there. Set before the sub-level starts, so the followers never decide by the
        // old value.
        config.m_followerRegardMoneyMinCount = regarding ? -1 : 1e9;
        EnterSubLevelStart();
        EXPECT_EQ(Manager().Followers().size(), all.size());
        size_t met = 0;
        std::vector<platform::engine::Connection> connections;
        for (Follower* follower : all) {
            // One shared counter for all followers; the connections are kept in the vector for as
            // long as the meetings are counted.
            connections.push_back(follower->EventTargetReached().Subscribe([&](Follower&, Player&) { ++met; }));
        }
        ASSERT_TRUE(world.RunUntil([&] { return met >= 3; }, 3000)) << "the player runs into followers";
        // The wait ends at the first frame with three or more, so a follower that reported twice
        // or went on reporting would push the count off.
        EXPECT_EQ(met, 3u) << "each is met once";
        EXPECT_EQ(Manager().Followers().size(), all.size() - met) << "a follower met is never checked again";
        // A follower met leaves the manager's list in either case, but only a regarding one enters
        // the formation.
        EXPECT_EQ(Pickuper().Followers().size(), regarding ? met : 0u);
        for (Follower* follower : Pickuper().Followers()) {
            // The target is the parent of the player's transform, so sideways movement of the
            // player within that parent does not drag the followers along.
            EXPECT_EQ(follower->Mover()->PlayerTransform(), ThePlayer().GetTransform().Parent())
                << "joined followers run after what carries the player along the track";
        }
        // The second pass needs a fresh level and a new entry into the sub-level start, because
        // that entry is what makes the manager look for followers.
        HideLevel();
        LeaveSubLevelStart();
    }
}

TEST_F(FollowersLevelTest, ALevelShownWhileTheSubLevelStartIsCurrentFindsItsFollowersAndTheyJoin) {
    // The state is current before the level exists, as when its show had to load first: no entry comes.
    EnterSubLevelStart();
    // Set before the level is shown, since here the followers are found while it is being shown.
    config.m_followerRegardMoneyMinCount = -1;
    ASSERT_NE(ShowRoads(), nullptr);
    // Without a new entry of the state, the level has to start its run on its own; this makes sure
    // that it did before the manager is judged.
    ASSERT_TRUE(level->IsRunStarted());
    const auto all = level->GetGameObject().GetComponentsInChildren<Follower>();
    ASSERT_GE(all.size(), 6u);
    EXPECT_EQ(Manager().Followers().size(), all.size()) << "found with the run's own late start";
    ASSERT_TRUE(world.RunUntil([&] { return Pickuper().Followers().size() >= 3; }, 3000)) << "and they join";
}

TEST_F(FollowersLevelTest, AFollowerMetDestroysAnotherOneStillWaitingAndTheRunGoesOn) {
    ASSERT_NE(ShowRoads(), nullptr);
    EnterSubLevelStart();
    config.m_followerRegardMoneyMinCount = -1;
    // A copy, so the loop below and the final comparison keep the list as it was at the start
    // while the manager's own list shrinks.
    auto waiting = Manager().Followers();
    ASSERT_GE(waiting.size(), 2u);
    std::vector<platform::engine::Connection> connections;
    for (Follower* follower : waiting) {
        follower->SetPersonForDecision(ThePlayer());
        // The follower is captured by value because the loop variable is gone by the time the
        // event fires.
        connections.push_back(follower->EventTargetReached().Subscribe([&, follower](Follower&, Player&) {
            // Takes away whichever other follower still waits, and one of the formation.
            for (Follower* other : Manager().Followers()) {
                if (other != follower) {
                    platform::engine::Object::DestroyImmediate(other->GetGameObject());
                    // Leaves the loop straight after the destruction, which can change the very
                    // list being walked through.
                    break;
                }
            }
            // The formation is empty at the first meeting, so there may be nothing to take away
            // yet.
            if (!Pickuper().Followers().empty())
                platform::engine::Object::Destroy(Pickuper().Followers().front()->GetGameObject());
        }));
    }
    // The point of the test: the run reaches its end although followers vanish from both lists in
    // the middle of their own events.
    ASSERT_TRUE(RunToTrackEnd());
    EXPECT_TRUE(Manager().Followers().empty() || Manager().Followers().size() < waiting.size());
}

}  // namespace

// Stands after the unnamed namespace has closed; its fixture can still be used here because the
// names remain visible throughout this source file.
TEST_F(FollowersLevelTest, ALevelStillRunningWhenItsWorldEndsLeavesWithoutTouchingFreedServices) {
    ASSERT_NE(ShowRoads(), nullptr);
    EnterSubLevelStart();
    // Lets the run get under way first, so the level is taken down with its manager at work and
    // not while still idle.
    world.RunFrames(30);
    // Neither hidden nor de-initialised: the world takes it down with its objects, before its container,
    // so the manager's and the level's last calls reach live services.
    level.Reset();
}
