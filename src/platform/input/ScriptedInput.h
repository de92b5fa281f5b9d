// Scripted fingers for tests and the bot: a queue of per-frame finger actions fed into FingerInput at
// the start of each Input phase, so an action queued for a frame is seen in that very frame.
#pragma once

#include <deque>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/input/FingerInput.h"

namespace platform::input {

class ScriptedInput {
public:
    enum class Action { Down, Move, Up };

    explicit ScriptedInput(FingerInput& input = FingerInput::Instance());

    // Builders append after everything queued so far; each takes the frames said, one action a frame.
    ScriptedInput& Down(int id, Vector2 screen);
    ScriptedInput& Move(int id, Vector2 screen);
    ScriptedInput& Up(int id, Vector2 screen);
    ScriptedInput& Wait(int frames = 1);
    // Down at `from`; `moveFrames` frames of even steps ending at `to`; then (with release) up at `to`.
    ScriptedInput& Drag(int id, Vector2 from, Vector2 to, int moveFrames, bool release = true);
    // Down at the first point, one point a frame after it; then (with release) up at the last point.
    ScriptedInput& Path(int id, const std::vector<Vector2>& points, bool release = true);
    // Down, held still for `frames` frames, up.
    ScriptedInput& Hold(int id, Vector2 screen, int frames);
    ScriptedInput& Tap(int id, Vector2 screen) { return Hold(id, screen, 0); }

    // Places one action `frame` frames after the next Input phase (0: the next one), beside whatever is
    // queued there; for fingers that act together.
    void At(int frame, Action action, int id, Vector2 screen);

    bool IsDone() const { return m_frames.empty(); }
    int PendingFrames() const { return static_cast<int>(m_frames.size()); }
    void Clear() { m_frames.clear(); }

private:
    struct Step {
        Action action;
        int id;
        Vector2 screen;
    };

    void Append(Action action, int id, Vector2 screen);
    void OnBeforeFingers();

    FingerInput& m_input;
    std::deque<std::vector<Step>> m_frames;
    engine::Connection m_connection;
};

}  // namespace platform::input
