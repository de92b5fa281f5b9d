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
    Engine& engine = Engine::Require();
    MarkDestroyPending();
    engine.OnComponentGone(*this);
    if (m_live) {
        m_live = false;
        OnDisable();
    }
    if (m_awoken) OnDestroy();
    m_gameObject->DestroyComponent(*this);
}

}  // namespace platform::engine
