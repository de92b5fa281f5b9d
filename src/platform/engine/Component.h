// A behaviour attached to a GameObject, called by the engine in its order:
// Awake, OnEnable, Start, FixedUpdate, Update, LateUpdate, OnDisable, OnDestroy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/engine/Object.h"

namespace platform::engine {

class GameObject;
class Transform;
class Collider;
class Routine;
class RoutineHandle;

namespace detail {
// The address is the class's id: the same in every translation unit, and a pointer compare to test.
template <class T>
inline constexpr char kClassTag = 0;

class ComponentClassTable;
class PhysicsWorld;

// A component class as a world has met it: its id, and each type it has been looked up as, with where
// that type's part sits within it (or that it is not one). A class learns each such answer from the
// runtime's type information once per world; every later look-up compares ids.
struct ComponentClass {
    struct Cast {
        const void* target = nullptr;  // null: a free slot
        std::ptrdiff_t offset = 0;     // from the Component part to the target's part
        bool castable = false;
    };
    const Cast* Find(const void* target) const {
        if (casts.empty()) return nullptr;
        const size_t mask = casts.size() - 1;
        for (size_t i = SlotOf(target) & mask;; i = (i + 1) & mask) {
            if (casts[i].target == target) return &casts[i];
            if (!casts[i].target) return nullptr;
        }
    }
    void Learn(const Cast& cast);
    static size_t SlotOf(const void* target) {
        // Fibonacci hashing spreads the tags, which sit close together.
        return static_cast<size_t>((reinterpret_cast<uintptr_t>(target) * 0x9E3779B97F4A7C15ull) >> 32);
    }

    const void* tag = nullptr;
    ComponentClassTable* table = nullptr;  // the world's, which holds this
    std::vector<Cast> casts;               // open addressing by target: a power of two in size, at most half full
    size_t count = 0;
};
}  // namespace detail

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
    // This component as a T (its own class, a base class or an interface it implements), else null: what
    // dynamic_cast<T*> answers, at the cost of an id compare.
    template <class T>
    T* As();
    template <class T>
    const T* As() const {
        return const_cast<Component*>(this)->As<T>();
    }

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
    friend class detail::PhysicsWorld;

    void DestroyNow() override;
    template <class T>
    T* LearnCast();

    // The trigger bits let contact events pass over the components that would ignore them.
    enum CallbackBits : uint8_t {
        kUpdate = 1,
        kLateUpdate = 2,
        kFixedUpdate = 4,
        kTriggerEnter = 8,
        kTriggerExit = 16
    };
    template <class T>
    static constexpr uint8_t CallbackMask() {
        uint8_t mask = 0;
        if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) mask |= kUpdate;
        if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) mask |= kLateUpdate;
        if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) mask |= kFixedUpdate;
        if constexpr (!std::is_same_v<decltype(&T::OnTriggerEnter), void (Component::*)(Collider&)>) {
            mask |= kTriggerEnter;
        }
        if constexpr (!std::is_same_v<decltype(&T::OnTriggerExit), void (Component::*)(Collider&)>) {
            mask |= kTriggerExit;
        }
        return mask;
    }

    GameObject* m_gameObject = nullptr;
    detail::ComponentClass* m_class = nullptr;  // set as it joins its object, owned by the world
    int32_t m_listIndex[3] = {-1, -1, -1};      // slots in the engine's Update / LateUpdate / FixedUpdate lists
    uint8_t m_callbacks = 0;
    bool m_enabled = true;
    bool m_awoken = false;
    bool m_live = false;  // OnEnable ran without a matching OnDisable
    bool m_started = false;
    bool m_startQueued = false;
    bool m_startedRoutine = false;  // lets deactivation and destroy skip the routine scan
};

template <class T>
T* Component::As() {
    const detail::ComponentClass& k = *m_class;
    if constexpr (std::is_base_of_v<Component, T>) {
        if (k.tag == &detail::kClassTag<T>) return static_cast<T*>(this);
    }
    if (const detail::ComponentClass::Cast* cast = k.Find(&detail::kClassTag<T>)) {
        return cast->castable ? reinterpret_cast<T*>(reinterpret_cast<char*>(this) + cast->offset) : nullptr;
    }
    return LearnCast<T>();
}

template <class T>
T* Component::LearnCast() {
    // A class's layout is fixed, so the answer for one of its objects holds for all of them.
    T* cast = dynamic_cast<T*>(this);
    const std::ptrdiff_t offset = cast ? reinterpret_cast<char*>(cast) - reinterpret_cast<char*>(this) : 0;
    m_class->Learn({&detail::kClassTag<T>, offset, cast != nullptr});
    return cast;
}

}  // namespace platform::engine
