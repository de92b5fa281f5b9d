// One finger on the screen, as the touch-input service sees it from the frame it goes down to the frame
// it is lifted. Positions are screen pixels from the bottom left.
#pragma once

#include "platform/engine/EngineFwd.h"
#include "platform/engine/Math.h"

namespace platform::input {

using engine::Vector2;
using engine::Vector3;

class Finger {
public:
    Finger(int index, Vector2 screen, bool startedOverGui)
        : m_index(index), m_screen(screen), m_last(screen), m_start(screen), m_startedOverGui(startedOverGui) {}

    // The touch id it was fed with (the mouse is usually -1 or 0).
    int Index() const { return m_index; }

    Vector2 ScreenPosition() const { return m_screen; }
    // Where it was at the end of the previous frame.
    Vector2 LastScreenPosition() const { return m_last; }
    Vector2 StartScreenPosition() const { return m_start; }
    // Movement since the previous frame, in pixels.
    Vector2 ScreenDelta() const { return m_screen - m_last; }
    // The same, made independent of pixel density (see FingerInput::ScalingFactor).
    Vector2 ScaledDelta() const { return ScreenDelta() * m_scale; }
    // Movement since the finger went down.
    Vector2 SwipeScreenDelta() const { return m_screen - m_start; }
    Vector2 SwipeScaledDelta() const { return SwipeScreenDelta() * m_scale; }

    // Unscaled seconds since it went down.
    float Age() const { return m_age; }
    // On the screen; false in the frame it is lifted.
    bool IsDown() const { return !m_up; }
    // It went down in this frame.
    bool Down() const { return m_down; }
    // It was lifted in this frame.
    bool Up() const { return m_up; }
    // Lifted in this frame soon after going down, without moving far.
    bool Tap() const { return m_tap; }
    bool StartedOverGui() const { return m_startedOverGui; }

    // World points at `distance` in front of the camera (null: the main camera) under the finger's
    // current, last and start positions; the zero vector, with an error logged, when there is no camera.
    Vector3 GetWorldPosition(float distance, const engine::Camera* camera = nullptr) const;
    Vector3 GetLastWorldPosition(float distance, const engine::Camera* camera = nullptr) const;
    Vector3 GetStartWorldPosition(float distance, const engine::Camera* camera = nullptr) const;
    // World movement since the previous frame at `distance` from the camera.
    Vector3 GetWorldDelta(float distance, const engine::Camera* camera = nullptr) const;

private:
    friend class FingerInput;

    int m_index;
    Vector2 m_screen;
    Vector2 m_last;
    Vector2 m_start;
    float m_age = 0;
    float m_scale = 1;
    bool m_down = true;
    bool m_up = false;
    bool m_tap = false;
    bool m_cancelled = false;
    bool m_startedOverGui;
};

}  // namespace platform::input
