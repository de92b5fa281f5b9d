/*
 * Turns state log lines into frame timers and merges the shots that fall due with those the game
 * requested. Write starts a rule's timer; EndFrame gathers the names and then counts the frame.
 * m_started lets a rule start once, and m_taken makes its shot yield to an earlier one of that
 * name.
 */
#include "front/ScreenshotPlan.h"

#include <algorithm>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/engine/Screenshots.h"

namespace app {

std::vector<ScreenshotPlan::Rule> ScreenshotPlan::DefaultRules() {
    return {{"LoadingState", 2, "loading"}, {"MenuState", 30, "menu"}, {"CustomSubLevelStartState", 120, "level"}};
}

ScreenshotPlan::ScreenshotPlan(std::vector<Rule> rules) : m_rules(std::move(rules)), m_started(m_rules.size()) {}

void ScreenshotPlan::Write(platform::engine::LogLevel, std::string_view message) {
    if (!message.starts_with(kStateEnteredPrefix)) return;
    const std::string_view state = message.substr(kStateEnteredPrefix.size());
    for (size_t i = 0; i < m_rules.size(); ++i) {
        if (m_started[i] || m_rules[i].state != state) continue;
        m_started[i] = true;
        // Entered while m_frame is 10 with framesAfter 30, the shot falls due in the EndFrame that
        // finds m_frame at 40.
        m_timers.push_back({i, m_frame + m_rules[i].framesAfter});
    }
}

std::vector<std::string> ScreenshotPlan::EndFrame() {
    std::vector<std::string> due;
    auto add = [&due](const std::string& name) {
        if (std::find(due.begin(), due.end(), name) == due.end()) due.push_back(name);
    };
    std::vector<std::string> requested;
    if (platform::engine::Engine* world = platform::engine::Engine::Current()) {
        if (auto* screenshots = world->FindService<platform::engine::Screenshots>()) {
            requested = screenshots->TakePending();
        }
    }
    // A rule gives way to the game: its shot is skipped once the game has taken one of that name.
    for (const std::string& name : requested) m_taken.insert(name);
    std::erase_if(m_timers, [&](const Timer& timer) {
        if (timer.dueFrame > m_frame) return false;
        const std::string& name = m_rules[timer.rule].name;
        if (m_taken.insert(name).second) add(name);
        return true;
    });
    // Requests are not tested against m_taken, so the game may take the same name again in a later
    // frame.
    for (const std::string& name : requested) add(name);
    ++m_frame;
    return due;
}

}  // namespace app
