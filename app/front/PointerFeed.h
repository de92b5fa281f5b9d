// The one way a pointer reaches the game: the window's mouse and the bot press, move and lift through it,
// and it feeds the interface's event system and the touch input alike (one finger), in engine screen
// pixels (origin bottom left). A press is seen by the interface at once and by the fingers in the next step.
#pragma once

#include <functional>

#include "front/InputEvent.h"
#include "platform/engine/Math.h"

namespace app {

class PointerFeed {
public:
    static constexpr int kPointerId = 0;

    // A press while pressed, and a move or a lift while not, are ignored.
    void Down(platform::engine::Vector2 screen);
    void Move(platform::engine::Vector2 screen);
    void Up(platform::engine::Vector2 screen);

    bool IsDown() const { return m_down; }
    // Hears each press, move and lift that reaches the game (a recording notes them).
    void SetListener(std::function<void(const InputEvent&)> listener) { m_listener = std::move(listener); }
    // Where it was last pressed, moved or lifted.
    platform::engine::Vector2 Position() const { return m_position; }

private:
    void Tell(InputEvent::Kind kind, platform::engine::Vector2 screen) const {
        if (m_listener) m_listener({kind, screen.x, screen.y, false, {}});
    }

    std::function<void(const InputEvent&)> m_listener;
    bool m_down = false;
    platform::engine::Vector2 m_position{0, 0};
};

}  // namespace app
