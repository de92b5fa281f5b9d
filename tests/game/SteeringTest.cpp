// The bot's steering: the offset it aims for given what lies ahead, and on a level the finger it moves
// takes the player to money and past costs.
#include <gtest/gtest.h>

#include "game/LevelFixture.h"
#include "game/bot/Steering.h"
#include "game/generation/LevelFile.h"
#include "game/model/GameSignals.h"
#include "platform/input/FingerInput.h"

namespace {

using namespace Content::VaultrunContent;
using game_testing::LevelFixture;

// Calls the choice of offset directly, with no level or frames, so each row depends on its
// arguments alone.
TEST(SteeringTest, ItAimsForMoneyAheadAndAwayFromCostsItWouldPay) {
    struct Case {
        const char* name;
        float current;
        int money;
        // Each pickup is its sideways offset, its distance ahead and its amount, so {-1, 3, 50} is
        // 50 of money, one to the left and three ahead. A negative distance lies behind the
        // player.
        std::vector<SteeringPickup> ahead;
        float expected;
    };
    // Wider than the offsets of 1 used in the rows, so no expected result is a clamped value.
    const float clamp = 1.5f;
    const std::vector<Case> cases = {
        {"nothing ahead: stay", 0.25f, 0, {}, 0.25f},
        {"money on the left", 0, 0, {{-1, 3, 50}}, -1},
        {"the nearer of two amounts of money wins", 0, 0, {{1, 2, 50}, {-1, 8, 50}}, 1},
        {"a cost on the way is passed by", 0, 300, {{0, 2, -100}}, -1},
        {"a cost it cannot pay is no cost", 0, 50, {{0, 2, -100}}, 0},
        {"money behind or out of sight does not count", 0, 0, {{1, -1, 50}, {1, 30, 50}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(Steering::ChooseOffset(c.current, clamp, c.money, c.ahead), c.expected);
    }
}

class SteeringLevelTest : public LevelFixture {};

TEST_F(SteeringLevelTest, TheSteeredFingerCollectsMoreThanRunningStraight) {
    // Both plays use this one description, so the difference in money comes from the steering and
    // not from the level.
    auto generated = GenerateLevelFile({"Road", "Road", "Road", "Road", "Finish"}, 3, [&] { world.Step(); });
    ASSERT_TRUE(generated.level) << generated.error;
    auto play = [&](bool steer) {
        int collected = 0;
        // Costs add 0 instead of being subtracted, so the total measures money picked up. The
        // subscription belongs to this play and its own counter.
        auto counting = bus->SubscribeId<int>(GameSignals::kOnBudgetObjectCollected,
                                              [&](const int& money) { collected += money > 0 ? money : 0; });
        ShowLevelDescription(*generated.level, steer ? "Steered" : "Straight");
        world.RunFrames(3);
        EnterSubLevelStart();
        auto& fingers = platform::input::FingerInput::Instance();
        platform::engine::Vector2 finger{300, 300};
        if (steer) fingers.FeedDown(0, finger);
        world.RunUntil(
            [&] {
                // The condition does the steering as well: each time it is checked, the next
                // finger position is worked out from the last one, until the level has a result.
                if (steer) {
                    finger = Steering::FingerPosition(*level, ThePlayer(), finger, *camera);
                    fingers.FeedMove(0, finger);
                }
                return level->HasResult();
            },
            3000);
        // Lifts the finger that was put down before the run, so no touch is left held when the
        // play ends.
        if (steer) fingers.FeedUp(0, finger);
        world.Step();
        HideLevel();
        return collected;
    };
    const int straight = play(false);
    const int steered = play(true);
    EXPECT_GT(steered, straight);
}

}  // namespace
