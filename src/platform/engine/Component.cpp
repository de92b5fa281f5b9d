/*
 * Carries out a component's requests by passing them to its game object or to the current engine,
 * and keeps the per-class table of cast answers. Enabling and routine calls need a running engine,
 * since Engine::Require throws without one. Destruction stops engine work first, then runs the
 * callbacks, then hands over the memory.
 */
#include "platform/engine/Component.h"

#include <algorithm>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace platform::engine {

// Doesn't look for duplicates, so call it only after Find has missed, as As does. Growing at half
// full keeps a free slot to end each probe: 8 slots hold 4 entries, and the fifth doubles them to
// 16.
void detail::ComponentClass::Learn(const Cast& cast) {
    if ((count + 1) * 2 > casts.size()) {
        std::vector<Cast> old = std::move(casts);
        casts.assign(std::max<size_t>(8, old.size() * 2), Cast{});
        count = 0;
        for (const Cast& c : old) {
            if (c.target) Learn(c);
        }
    }
    const size_t mask = casts.size() - 1;
    size_t i = SlotOf(cast.target) & mask;
    while (casts[i].target) i = (i + 1) & mask;
    casts[i] = cast;
    ++count;
}

Transform& Component::GetTransform() const {
    return m_gameObject->GetTransform();
}

const std::string& Component::Name() const {
    return m_gameObject->Name();
}

void Component::SetEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    // Runs OnEnable or OnDisable before returning if the live state changes.
    Engine::Require().Refresh(*this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
    // Only the object's activity counts here; a disabled component may still start routines.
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
        // Cleared before the callback so that a SetEnabled inside it can't run OnDisable again.
        m_live = false;
        OnDisable();
    }
    if (m_awoken) {
        m_awoken = false;
        OnDestroy();
    }
    // Routine locals dying in the first pass could start another routine while m_live was still
    // true; this pass stops it.
    engine.OnComponentGone(*this);
    m_tearingDown = false;
    MarkGone();
    engine.Bury(m_gameObject->DetachComponent(*this));
}

}  // namespace platform::engine
