// The window takes every size a person can drag it to, down to SDL's 1x1, and no larger than its software
// renderer can hold: the engine's screen and the screenshots follow it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "front/SdlFrontEnd.h"
#include "platform/engine/Application.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

namespace {

TEST(WindowSizeTest, TheScreenFollowsTheWindowFromOnePixelToTheLargestSide) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    testing_support::TestWorld world;
    testing_support::TempDir scratch;
    app::SdlFrontEnd front;
    std::string error;
    ASSERT_TRUE(front.Init(540, 960, error)) << error;
    struct Case {
        int width;
        int height;
    };
    // A side beyond the largest would, with the other side as large, overflow what SDL's renderer sizes.
    for (const Case& c : {Case{1, 1}, Case{30000, 100}, Case{100, 30000}, Case{720, 1280}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        SDL_SetWindowSize(front.Window(), c.width, c.height);
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(front.NewFrame());
            front.Render();
        }
        const int width = std::min(c.width, app::SdlFrontEnd::kLargestSide);
        const int height = std::min(c.height, app::SdlFrontEnd::kLargestSide);
        EXPECT_EQ(front.OutputWidth(), width);
        EXPECT_EQ(front.OutputHeight(), height);
        EXPECT_EQ(platform::engine::Screen::Width(), width);
        EXPECT_EQ(platform::engine::Screen::Height(), height);
        front.DrawFrame();
        EXPECT_TRUE(front.SaveScreenshot((scratch.Path() / "shot.png").string()));
    }
    front.Shutdown();
}

}  // namespace
