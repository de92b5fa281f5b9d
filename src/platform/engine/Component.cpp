/*
 * Passes a component's requests to its game object or to the current world's engine, and carries
 * out its destruction. SetEnabled only records the flag; the engine's Refresh decides which
 * callbacks follow. DestroyNow cuts the component off from the engine, runs the closing callbacks,
 * then hands the memory over to be freed.
 */
#include "platform/engine/Component.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace platform::engine {

Transform& Component::GetTransform() const {
    return m_gameObject->GetTransform();
}

const std::string& Component::Name() const {
    return m_gameObject->Name();
}

void Component::SetEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    Engine::Require().Refresh(*this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
    // Only the object's activity counts here: a disabled component on an active object may still
    // start routines.
    if (!m_gameObject->ActiveInHierarchy()) {
        Log::Error("Routine couldn't be started because the game object '" + m_gameObject->Name() + "' is inactive!");
        return {};
    }
    return Engine::Require().StartRoutine(std::move(routine), this);
}

void Component::StopRoutine(const RoutineHandle& handle) {
    Engine::Require().StopRoutine(handle);
}

void Component::StopAllRoutines() {
    Engine::Require().StopRoutines(this);
}

void Component::DestroyNow() {
    if (m_gameObject->m_transform == this) {
        Log::Error("Destroying the Transform component is not allowed; destroy the GameObject instead.");
        return;
    }
    // Already going, alone or with its object: the running destruction finishes the job.
    if (m_tearingDown || m_gone || m_gameObject->m_tearingDown || m_gameObject->m_gone) return;
    Engine& engine = Engine::Require();
    FreeHold hold(engine);
    m_tearingDown = true;
    MarkDestroyPending();
    engine.OnComponentGone(*this);
    if (m_live) {
        // Cleared before the callback, so a Refresh caused by OnDisable doesn't find the component
        // live and call OnDisable again.
        m_live = false;
        OnDisable();
    }
    if (m_awoken) {
        m_awoken = false;
        OnDestroy();
    }
    engine.OnComponentGone(*this);
    m_tearingDown = false;
    MarkGone();
    engine.Bury(m_gameObject->DetachComponent(*this));
}

}  // namespace platform::engine
