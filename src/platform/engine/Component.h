// A behaviour attached to a GameObject, called by the engine in its order:
// Awake, OnEnable, Start, FixedUpdate, Update, LateUpdate, OnDisable, OnDestroy.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

#include "platform/engine/Object.h"

namespace platform::engine {

class GameObject;
class Transform;
class Collider;
class Routine;
class RoutineHandle;

class Component : public Object {
public:
    GameObject& GetGameObject() const { return *m_gameObject; }
    Transform& GetTransform() const;
    const std::string& Name() const;

    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    // Enabled, on an object active in the hierarchy, and OnEnable has run.
    bool IsActiveAndEnabled() const { return m_live; }

    template <class T>
    T* GetComponent() const;

    // Runs the routine at once up to its first wait. Stopped when this component is destroyed or its
    // object is deactivated, like the engine's per-frame routines; refused (an error line) on a component
    // being destroyed that is no longer live, as nothing would stop it.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

    // Engine callbacks; override the ones you need. Update, LateUpdate and FixedUpdate cost nothing
    // unless overridden (AddComponent detects overrides at compile time).
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}

protected:
    Component() = default;

private:
    friend class GameObject;
    friend class Engine;

    void DestroyNow() override;

    enum CallbackBits : uint8_t { kUpdate = 1, kLateUpdate = 2, kFixedUpdate = 4 };
    template <class T>
    static constexpr uint8_t CallbackMask() {
        uint8_t mask = 0;
        if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) mask |= kUpdate;
        if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) mask |= kLateUpdate;
        if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) mask |= kFixedUpdate;
        return mask;
    }

    GameObject* m_gameObject = nullptr;
    int32_t m_listIndex[3] = {-1, -1, -1};  // slots in the engine's Update / LateUpdate / FixedUpdate lists
    uint8_t m_callbacks = 0;
    bool m_enabled = true;
    bool m_awoken = false;
    bool m_live = false;  // OnEnable ran without a matching OnDisable
    bool m_started = false;
    bool m_startQueued = false;
    bool m_startedRoutine = false;  // lets deactivation and destroy skip the routine scan
};

}  // namespace platform::engine
