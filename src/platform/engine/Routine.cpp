/*
 * Turns the things a routine can wait on into RoutineWait records and tells whether a started
 * routine still runs. Time waits become absolute deadlines when the await is evaluated; the frame
 * stays 0 until StampWait fills it at suspension.
 */
#include "platform/engine/Routine.h"

#include "platform/engine/Engine.h"

namespace platform::engine {

namespace detail {

void StampWait(RoutineWait& wait) {
    Engine& e = Engine::Require();
    // An EndOfFrame wait begun while InEndOfFrame() holds in frame 10 is stamped 11; other waits
    // get 10.
    wait.frame = e.FrameCount() + (wait.kind == RoutineWait::Kind::EndOfFrame && e.InEndOfFrame() ? 1 : 0);
}

RoutineWait MakeWait(const NextFrame&) {
    return {RoutineWait::Kind::Frame, 0, 0, {}};
}

RoutineWait MakeWait(const EndOfFrame&) {
    return {RoutineWait::Kind::EndOfFrame, 0, 0, {}};
}

RoutineWait MakeWait(const Seconds& s) {
    Engine& e = Engine::Require();
    return {RoutineWait::Kind::ScaledTime, 0, e.Now() + s.seconds, {}};
}

RoutineWait MakeWait(const SecondsRealtime& s) {
    Engine& e = Engine::Require();
    return {RoutineWait::Kind::RealTime, 0, e.RealtimeSinceStartup() + s.seconds, {}};
}

}  // namespace detail

detail::WaitAwaiter Routine::promise_type::await_transform(const RoutineHandle& handle) {
    // The id is copied because the predicate can outlive `handle`.
    const uint64_t id = handle.Id();
    return {slot,
            {detail::RoutineWait::Kind::Predicate, 0, 0, [id] { return !Engine::Require().IsRoutineRunning(id); }}};
}

bool RoutineHandle::IsRunning() const {
    Engine* engine = Engine::Current();
    return engine && m_id != 0 && engine->IsRoutineRunning(m_id);
}

}  // namespace platform::engine
