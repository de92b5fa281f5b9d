// When the front end writes which screenshot. Game code asks for named ones (Screenshots::Request); the
// front end adds its own, timed from the game flow's "Game state entered: <state>" log lines:
//
//   loading.png 2 frames after the loading state is entered (the boot's loading screen is up then)
//   menu.png    30 frames after the menu state is first entered (its panels have settled by then; the
//               bot holds its press until the shot is taken)
//   level.png   120 frames into the first sub-level, unless the game has asked for "level" by then
//
// The frames count from the one in which the state was entered, so a headless run and a window run take
// the same moment.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Log.h"

namespace app {

class ScreenshotPlan final : public platform::engine::ILogSink {
public:
    static constexpr std::string_view kStateEnteredPrefix = "Game state entered: ";

    struct Rule {
        std::string state;  // as the log line names it
        int framesAfter = 0;
        std::string name;  // file name without ".png"
    };
    static std::vector<Rule> DefaultRules();

    explicit ScreenshotPlan(std::vector<Rule> rules = DefaultRules());

    // Notes state entries; every other line passes by.
    void Write(platform::engine::LogLevel level, std::string_view message) override;

    // Call once after each frame is stepped: the names to write from this frame, each once, rules first,
    // then what the current world's game code asked for.
    std::vector<std::string> EndFrame();
    // A rule's shot is due on a later frame: what it shows is still to be kept on screen.
    bool HasShotsDue() const { return !m_timers.empty(); }

private:
    struct Timer {
        size_t rule;
        int64_t dueFrame;
    };

    std::vector<Rule> m_rules;
    std::vector<bool> m_started;  // per rule: its state was entered once already
    std::vector<Timer> m_timers;
    std::set<std::string> m_taken;
    int64_t m_frame = 0;  // frames ended so far
};

}  // namespace app
