// The player on a shown level: looks chosen by the money at the level's thresholds with one burst per
// change, sideways movement under the finger within the clamp, and the bone mapping of alternative looks.
#include <gtest/gtest.h>

#include "game/LevelFixture.h"
#include "game/player/PersonMesh.h"
#include "game/player/PlayerMovement.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/input/ScriptedInput.h"

namespace {

using namespace Content::VaultrunContent;
using game_testing::LevelFixture;
using platform::engine::GameObject;

// Fixture that brings a test to Level01 with its third look loaded and the player standing. The
// helpers below read the shown state back from the level, the animator and the particle system
// rather than from what the test itself set.
class PlayerTest : public LevelFixture {
protected:
    // A fatal failure in SetUp keeps the test body from running, so the tests may index three
    // looks and use the third one's mesh without checks of their own.
    void SetUp() override {
        LevelFixture::SetUp();
        ASSERT_NE(ShowLevel("Level01"), nullptr);
        // The level's thresholds are 150 and 400; the looks load while the player stands.
        ASSERT_TRUE(
            world.RunUntil([&] { return level->m_meshesInfo.size() == 3 && level->m_meshesInfo[2].meshObject; }, 10));
    }

    // Adds a bool for each look, so a look whose mesh object has not loaded counts as 0 and is not
    // dereferenced. More than 1 would mean that an old look stayed visible after a change.
    int ActiveLooks() const {
        int active = 0;
        for (const auto& info : level->m_meshesInfo) active += info.meshObject && info.meshObject->ActiveSelf();
        return active;
    }
    float WalkBlend() const {
        return ThePlayerConst().GetPersonMesh()->Animator()->GetFloat(Player::kWalkBlendParameter);
    }
    const Player& ThePlayerConst() const { return *installer.LoadedPlayer(); }
    // Live particles of the look-change burst one frame after the money changes.
    int PoofParticles() { return ThePlayer().m_poofParticle->ParticleCount(); }
};

// One row sets the listed amounts one after another, starting from 0. The expected look is the one
// after the last amount, while the bursts are summed over the whole row.
struct LookCase {
    const char* name;
    // Must hold at least one amount, since the expected walk blend is worked out from the last
    // one.
    std::vector<int> money;
    bool skinChangesOff;
    int look;    // index among base, 150, 400
    int bursts;  // changes of look
};

// With thresholds 150 and 400, the amounts {500, 200} go from look 0 to 2 and then to 1, which
// makes two bursts. {500, 400} reaches look 2 and stays there, which makes one.
TEST_F(PlayerTest, LooksFollowTheMoneyAtTheThresholds) {
    const std::vector<LookCase> cases = {
        {"below the first threshold", {149}, false, 0, 0},
        {"equal to a threshold reaches it", {150}, false, 1, 1},
        {"a jump over two thresholds takes the highest", {500}, false, 2, 1},
        {"a rise exactly onto a later threshold takes that one", {400}, false, 2, 1},
        {"a fall takes the highest lower threshold that holds", {500, 200}, false, 1, 2},
        {"a fall below every threshold is the base look", {500, 100}, false, 0, 2},
        {"a fall to exactly the current look's threshold keeps that look", {500, 400}, false, 2, 1},
        {"with skin changes off nothing changes", {500}, true, 0, 0},
    };
    for (const LookCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Back to no money, so that the row starts from the base look and counts its own changes
        // alone.
        ThePlayer().ResetMoney(0);
        if (c.skinChangesOff) ThePlayer().DisableSkinChanges();
        // Read after the reset to 0, so with skin changes off it shows whether the amounts that
        // follow move the blend.
        const float blendBefore = WalkBlend();
        int bursts = 0;
        for (int money : c.money) {
            const int lookBefore = ThePlayer().CurrentMeshIndex();
            ThePlayer().ResetMoney(money);
            // The burst needs a frame to put out its particles. The look is compared after that
            // frame too, so the look and its burst are judged at the same moment.
            world.Step();
            if (ThePlayer().CurrentMeshIndex() != lookBefore) {
                ++bursts;
                EXPECT_EQ(PoofParticles(), 16) << "one burst for the change, however many thresholds it crossed";
            }
            // Without the pause, particles left from this change could be counted with the next
            // one, and a row with two changes could read more than 16.
            world.Advance(0.5);  // the burst dies out
        }
        EXPECT_EQ(ThePlayer().CurrentMeshIndex(), c.look);
        EXPECT_EQ(bursts, c.bursts);
        EXPECT_EQ(ActiveLooks(), 1) << "exactly one look is shown";
        EXPECT_TRUE(level->m_meshesInfo[static_cast<size_t>(c.look)].meshObject->ActiveSelf());
        if (c.skinChangesOff) {
            EXPECT_EQ(WalkBlend(), blendBefore);
        } else {
            // The blend is the last amount over the top threshold, held at 1: 150 gives 0.375, 200
            // gives 0.5, and 500 is cut to 400 and gives 1.
            EXPECT_FLOAT_EQ(WalkBlend(), std::min(c.money.back(), 400) / 400.0f);
        }
        // A fresh level starts with skin changes on again.
        HideLevel();
        // The new level loads its looks over several frames again, so the wait from SetUp is
        // repeated before the next row touches a mesh object.
        ASSERT_NE(ShowLevel("Level01"), nullptr);
        ASSERT_TRUE(
            world.RunUntil([&] { return level->m_meshesInfo.size() == 3 && level->m_meshesInfo[2].meshObject; }, 10));
    }
}

// One row is a horizontal drag starting at x = 500, with the two permissions that both have to
// hold for the player to move. The sign of the pixels gives the direction.
struct DragCase {
    const char* name;
    float pixels;
    bool movementAllowed;
    bool controlAllowed;
    float expected;  // NAN: some offset strictly inside the clamp, towards the drag
};

// The player's money changes only through its own operations: collecting adds (a cost is negative),
// paying and fines never take it below zero, and each change is heard once.
TEST_F(PlayerTest, TheMoneyChangesThroughThePlayersOwnOperations) {
    struct Case {
        const char* name;
        int before;
        // A pointer to member lets one loop run collecting, paying and fining; it works because
        // the three share this signature.
        void (Player::*operation)(int32_t);
        int amount;
        int after;
    };
    const Case cases[] = {
        {"collecting adds", 100, &Player::CollectMoney, 50, 150},
        {"a collected cost takes away", 100, &Player::CollectMoney, -30, 70},
        {"paying a card's price", 100, &Player::PayMoney, 40, 60},
        {"paying more than there is leaves nothing", 100, &Player::PayMoney, 150, 0},
        {"a fine", 300, &Player::FineMoney, 100, 200},
        {"a fine larger than the money leaves nothing", 60, &Player::FineMoney, 100, 0},
        {"a free card", 80, &Player::PayMoney, 0, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ThePlayer().ResetMoney(c.before);
        // Declared before the subscription that writes to it, so it is destroyed after it.
        std::vector<int> heard;
        auto watching = ThePlayer().ReactiveMoneyCount().Subscribe([&](const int& money) { heard.push_back(money); });
        heard.clear();  // the current value, delivered at once
        (ThePlayer().*c.operation)(c.amount);
        EXPECT_EQ(ThePlayer().MoneyCount(), c.after);
        // An operation that leaves the amount as it was must send nothing, as with the free card
        // at 80. Paying 150 out of 100 must send a single 0, with no negative amount on the way.
        EXPECT_EQ(heard, c.after == c.before ? std::vector<int>{} : std::vector<int>{c.after});
    }
    ThePlayer().ResetMoney();
    EXPECT_EQ(ThePlayer().MoneyCount(), 0) << "a level starts with none";
}

TEST_F(PlayerTest, TheFingerMovesThePlayerSidewaysWithinTheClamp) {
    // Taken from the player's own configuration, so the expected offsets follow the setting
    // instead of repeating its number.
    const float clamp = ThePlayer().Config().ClampOffset();
    const std::vector<DragCase> cases = {
        {"far right stops at the clamp", 4000, true, true, clamp},
        {"far left stops at the clamp", -4000, true, true, -clamp},
        {"a small drag moves a little", 6, true, true, NAN},
        {"no effect while standing", 4000, false, true, 0},
        {"no effect without control", 4000, true, false, 0},
    };
    platform::input::ScriptedInput fingers;
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerMovement& movement = *ThePlayer().Movement();
        // Each row starts from the centre. Otherwise the rows that expect no effect would begin at
        // the offset the small drag left behind and could not end at 0.
        ThePlayer().GetTransform().SetLocalPosition({0, 0, 0});
        movement.SetMoveAllowed(c.movementAllowed);
        movement.SetControlAllowed(c.controlAllowed);
        fingers.Drag(0, {500, 300}, {500 + c.pixels, 300}, 4);
        world.RunUntil([&] { return fingers.IsDone(); }, 20);
        // One more frame after the script has ended, so that the last finger position has reached
        // the player before the offset is read.
        world.Step();
        const float x = ThePlayer().GetTransform().LocalPosition().x;
        // NAN compares unequal even to itself, so the open-ended row has to be recognised with
        // isnan.
        if (std::isnan(c.expected)) {
            EXPECT_GT(x, 0);
            EXPECT_LT(x, clamp);
        } else {
            EXPECT_EQ(x, c.expected) << "exactly at the clamp";
        }
        // Stops the player between rows, so that setting the position back to the centre is not
        // followed by movement from the old drag.
        movement.SetMoveAllowed(false);
    }
}

// Needs no level: two small skeletons built by hand in a bare world are enough to show how bones
// are matched.
TEST(BonesDuplicatorTest, AlternativeLooksTakeTheMainSkeletonsBonesByName) {
    testing_support::TestWorld world;
    auto bone = [](const char* name, platform::engine::Transform* parent) {
        return &GameObject::Create(name, parent).GetTransform();
    };
    auto& main = GameObject::Create("Main");
    auto& source = main.AddComponent<platform::engine::SkinnedMeshRenderer>();
    auto* hips = bone("Hips", &main.GetTransform());
    auto* firstHead = bone("Head", hips);
    auto* head = bone("Head", hips);
    // Two bones named Head are in the list on purpose, the second one last, to settle which of
    // them a lookup by name returns.
    source.SetBones({hips, firstHead, head});

    auto& look = GameObject::Create("Look");
    auto& own = look.AddComponent<platform::engine::SkinnedMeshRenderer>();
    auto& duplicator = look.AddComponent<BonesDuplicator>();
    // The look's own list covers the four outcomes in order: a name found, an empty entry, a name
    // the main skeleton lacks, and a name it has twice. The size and order of the list must
    // survive the copy.
    own.SetBones({bone("Hips", &look.GetTransform()), nullptr, bone("Tail", &look.GetTransform()),
                  bone("Head", &look.GetTransform())});
    duplicator.CopyBonesWithDictionary(source);

    ASSERT_EQ(own.Bones().size(), 4u);
    EXPECT_EQ(own.Bones()[0].Get(), hips);
    EXPECT_EQ(own.Bones()[1].Get(), nullptr) << "an empty entry stays empty";
    EXPECT_EQ(own.Bones()[2].Get(), nullptr) << "a bone the main skeleton lacks is left empty";
    EXPECT_EQ(own.Bones()[3].Get(), head) << "of two bones of one name the later wins";
    EXPECT_TRUE(world.Logs().Contains(platform::engine::LogLevel::Error, "failed to get bone: Tail"));
}

}  // namespace
