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
