// The window's focus and its minimising pause the application, and getting either back resumes it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "front/SdlFrontEnd.h"
#include "platform/engine/Application.h"
#include "support/TestWorld.h"

namespace {

void PushWindowEvent(Uint8 kind) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = kind;
    SDL_PushEvent(&event);
}

TEST(WindowPauseTest, FocusAndMinimisingPauseAndResume) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    testing_support::TestWorld world;
    app::SdlFrontEnd front;
    std::string error;
    ASSERT_TRUE(front.Init(540, 960, error)) << error;
    using platform::engine::Application;
    struct Step {
        Uint8 event;
        bool paused;
    };
    for (const Step& step : {Step{SDL_WINDOWEVENT_MINIMIZED, true}, Step{SDL_WINDOWEVENT_RESTORED, false},
                             Step{SDL_WINDOWEVENT_FOCUS_LOST, true}, Step{SDL_WINDOWEVENT_FOCUS_GAINED, false}}) {
        PushWindowEvent(step.event);
        ASSERT_TRUE(front.NewFrame());
        EXPECT_EQ(Application::IsPaused(), step.paused) << static_cast<int>(step.event);
    }
    front.Shutdown();
}

}  // namespace

namespace {

// In a replay the window's own events must not reach the game: a person looking away, or a window manager
// fitting the window to the display, would otherwise make the replay differ from the recording.
TEST(WindowPauseTest, AWindowThatTheGameDoesNotFollowNeitherPausesNorResizesIt) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    testing_support::TestWorld world;
    app::SdlFrontEnd front;
    std::string error;
    ASSERT_TRUE(front.Init(540, 960, error)) << error;
    front.SetGameFollowsWindow(false);
    int heard = 0;
    front.SetInputListener([&heard](const app::InputEvent&) { ++heard; });
    using platform::engine::Application;
    using platform::engine::Screen;
    for (Uint8 event : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED}) {
        PushWindowEvent(event);
        ASSERT_TRUE(front.NewFrame());
        EXPECT_FALSE(Application::IsPaused()) << static_cast<int>(event);
    }
    SDL_SetWindowSize(front.Window(), 720, 1280);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(front.NewFrame());
    EXPECT_EQ(Screen::Width(), 540);
    EXPECT_EQ(Screen::Height(), 960);
    EXPECT_EQ(heard, 0) << "nothing of the window's is recorded either";
    // Drawn into the whole window all the same.
    EXPECT_EQ(front.OutputWidth(), 720);
    EXPECT_EQ(front.OutputHeight(), 1280);
    front.Render();
    front.Shutdown();
}

}  // namespace
