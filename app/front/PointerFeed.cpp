/*
 * Checks each pointer call against m_down, then passes it on in one order: the event system, the
 * finger input and last the listener, so a recording holds just the calls that were let through.
 */
#include "front/PointerFeed.h"

#include "platform/engine/ui/EventSystem.h"
#include "platform/input/FingerInput.h"

namespace app {

using platform::engine::EventSystem;
using platform::input::FingerInput;

void PointerFeed::Down(platform::engine::Vector2 screen) {
    if (m_down) return;
    // State changes before the calls below, so code they run reads the new IsDown and Position.
    m_down = true;
    m_position = screen;
    EventSystem::Current().PointerDown(screen, kPointerId);
    FingerInput::Instance().FeedDown(kPointerId, screen);
    Tell(InputEvent::Kind::Down, screen);
}

void PointerFeed::Move(platform::engine::Vector2 screen) {
    if (!m_down) return;
    m_position = screen;
    EventSystem::Current().PointerMove(screen, kPointerId);
    FingerInput::Instance().FeedMove(kPointerId, screen);
    Tell(InputEvent::Kind::Move, screen);
}

void PointerFeed::Up(platform::engine::Vector2 screen) {
    if (!m_down) return;
    m_down = false;
    m_position = screen;
    EventSystem::Current().PointerUp(screen, kPointerId);
    FingerInput::Instance().FeedUp(kPointerId, screen);
    Tell(InputEvent::Kind::Up, screen);
}

}  // namespace app
