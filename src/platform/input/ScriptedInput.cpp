/*
 * Plays a queue of frames into FingerInput, taking one entry of m_frames per Input phase. The
 * builders add entries at the back, while At adds a step to an entry chosen by its index. An entry
 * without steps feeds nothing, which is how waiting works.
 */
#include "platform/input/ScriptedInput.h"

#include <algorithm>

namespace platform::input {

ScriptedInput::ScriptedInput(FingerInput& input)
    : m_input(input), m_connection(input.BeforeFingers().Subscribe([this] { OnBeforeFingers(); })) {}

void ScriptedInput::Append(Action action, int id, Vector2 screen) {
    m_frames.push_back({Step{action, id, screen}});
}

ScriptedInput& ScriptedInput::Down(int id, Vector2 screen) {
    Append(Action::Down, id, screen);
    return *this;
}

ScriptedInput& ScriptedInput::Move(int id, Vector2 screen) {
    Append(Action::Move, id, screen);
    return *this;
}

ScriptedInput& ScriptedInput::Up(int id, Vector2 screen) {
    Append(Action::Up, id, screen);
    return *this;
}

ScriptedInput& ScriptedInput::Wait(int frames) {
    for (int i = 0; i < frames; ++i) m_frames.emplace_back();
    return *this;
}

ScriptedInput& ScriptedInput::Drag(int id, Vector2 from, Vector2 to, int moveFrames, bool release) {
    Down(id, from);
    for (int i = 1; i <= moveFrames; ++i) {
        // From x = 0 to 100 in 4 frames gives 25, 50, 75 and 100. With moveFrames 0 the loop is
        // skipped, so nothing divides by zero.
        Move(id, from + (to - from) * (static_cast<float>(i) / static_cast<float>(moveFrames)));
    }
    if (release) Up(id, to);
    return *this;
}

ScriptedInput& ScriptedInput::Path(int id, const std::vector<Vector2>& points, bool release) {
    if (points.empty()) return *this;
    Down(id, points.front());
    for (size_t i = 1; i < points.size(); ++i) Move(id, points[i]);
    if (release) Up(id, points.back());
    return *this;
}

// Even with 0 frames the down and the up fall in consecutive frames, not the same one.
ScriptedInput& ScriptedInput::Hold(int id, Vector2 screen, int frames) {
    Down(id, screen);
    Wait(frames);
    return Up(id, screen);
}

// Pads with empty frames up to the index, and builders called later append after that padding.
// Negative frames count as 0.
void ScriptedInput::At(int frame, Action action, int id, Vector2 screen) {
    frame = std::max(frame, 0);
    while (static_cast<int>(m_frames.size()) <= frame) m_frames.emplace_back();
    m_frames[static_cast<size_t>(frame)].push_back({action, id, screen});
}

void ScriptedInput::OnBeforeFingers() {
    if (m_frames.empty()) return;
    const std::vector<Step> steps = std::move(m_frames.front());
    // The frame is removed before its steps are fed, so IsDone is already true while the last one
    // plays.
    m_frames.pop_front();
    for (const Step& s : steps) {
        switch (s.action) {
            case Action::Down:
                m_input.FeedDown(s.id, s.screen);
                break;
            case Action::Move:
                m_input.FeedMove(s.id, s.screen);
                break;
            case Action::Up:
                m_input.FeedUp(s.id, s.screen);
                break;
        }
    }
}

}  // namespace platform::input
