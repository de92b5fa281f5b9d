#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "front/ScreenshotPlan.h"
#include "platform/engine/Screenshots.h"
#include "support/TestWorld.h"

using app::ScreenshotPlan;
using platform::engine::Log;
using platform::engine::LogLevel;
using platform::engine::Screenshots;
using testing_support::TestWorld;
using Names = std::vector<std::string>;

namespace {

class ScreenshotPlanTest : public ::testing::Test {
protected:
    // Runs frames until `frames` have ended, collecting what came due in each.
    std::vector<Names> EndFrames(int frames) {
        std::vector<Names> out;
        for (int i = 0; i < frames; ++i) out.push_back(plan.EndFrame());
        return out;
    }

    TestWorld world;
    ScreenshotPlan plan{{{"MenuState", 3, "menu"}, {"LevelState", 2, "level"}, {"Instant", 0, "now"}}};
    platform::engine::ScopedLogSink scope{plan};
};

TEST_F(ScreenshotPlanTest, ARuleFiresItsFramesAfterTheFirstEntryOnly) {
    plan.EndFrame();                             // frame 0
    Log::Info("Game state entered: MenuState");  // during frame 1
    Log::Info("Game state entered: Instant");
    std::vector<Names> due = EndFrames(6);  // frames 1..6
    EXPECT_EQ(due[0], Names{"now"});        // the frame it was entered in
    EXPECT_EQ(due[3], Names{"menu"});       // three frames later
    for (size_t i : {1u, 2u, 4u, 5u}) EXPECT_TRUE(due[i].empty()) << i;

    // Entering again takes no second shot; other lines and other states pass by.
    Log::Info("Game state entered: MenuState");
    Log::Info("Game state entered: MenuStateX");
    Log::Warning("MenuState");
    for (const Names& names : EndFrames(5)) EXPECT_TRUE(names.empty());
}

TEST_F(ScreenshotPlanTest, TheGameAsksByNameAndItsShotReplacesTheRule) {
    Log::Info("Game state entered: LevelState");
    EXPECT_TRUE(Screenshots::Request("boss"));
    EXPECT_TRUE(Screenshots::Request("boss"));  // twice before it was taken: one shot
    EXPECT_TRUE(Screenshots::Request("level"));
    EXPECT_EQ(plan.EndFrame(), (Names{"boss", "level"}));
    EXPECT_TRUE(plan.EndFrame().empty());
    // The rule's "level" came due now, but the game took its own already.
    EXPECT_TRUE(plan.EndFrame().empty());
    // Asking again later is honoured every time.
    Screenshots::Request("level");
    EXPECT_EQ(plan.EndFrame(), Names{"level"});
}

TEST(ScreenshotsTest, NamesMustBeSafeFileNames) {
    TestWorld world;
    struct Case {
        std::string name;
        bool valid;
    };
    const Case cases[] = {
        {"menu", true},
        {"level-2_end", true},
        {"", false},
        {"../menu", false},
        {"a/b", false},
        {"menu.png", false},
        {"with space", false},
        {std::string(64, 'a'), true},
        {std::string(65, 'a'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.Logs().Clear();
        EXPECT_EQ(Screenshots::Request(c.name), c.valid);
        EXPECT_EQ(world.Logs().Contains(LogLevel::Error, "Screenshot name"), !c.valid);
    }
    // Without a front end taking them, requests stay one per name however often a game asks.
    for (int i = 0; i < 1000; ++i) Screenshots::Request("menu");
    EXPECT_EQ(world.Engine().Service<Screenshots>().TakePending().size(), 3u);  // menu, level-2_end, aaa…
    EXPECT_FALSE(world.Engine().Service<Screenshots>().HasPending());
}

}  // namespace
