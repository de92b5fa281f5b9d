// Base of every engine object, and Ref<T>: a weak handle that turns null once its target is destroyed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>

namespace platform::engine {

namespace detail {
struct Anchor {
    void* target = nullptr;
};
// Reports the use of an empty or stale Ref<T> through the engine's checks; kept out of line so the
// passing path stays one test.
void StaleRefUsed(const std::type_info& type);
}  // namespace detail

class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    uint64_t InstanceId() const { return m_instanceId; }
    // True from Destroy() on, before the object is actually gone at the end of the frame.
    bool IsDestroyPending() const { return m_destroyPending; }

    // Deferred to the end of the frame; an object destroyed twice is destroyed once.
    static void Destroy(Object& object);
    static void Destroy(Object* object) {
        if (object) Destroy(*object);
    }
    static void DestroyImmediate(Object& object);

protected:
    Object();
    void MarkDestroyPending() { m_destroyPending = true; }

private:
    template <class T>
    friend class Ref;
    friend class Engine;
    friend class GameObject;
    friend class Component;

    const std::shared_ptr<detail::Anchor>& AnchorFor();
    virtual void DestroyNow() = 0;
    // Destruction has run its callbacks: Refs turn null now, though the memory may stay until the engine
    // leaves the loop or routine step it is in.
    void MarkGone();

    std::shared_ptr<detail::Anchor> m_anchor;  // made on the first Ref
    uint64_t m_instanceId;
    bool m_destroyPending = false;
    bool m_tearingDown = false;  // its destruction's callbacks are running
    bool m_gone = false;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        if (target) {
            m_anchor = static_cast<Object*>(target)->AnchorFor();
            m_ptr = target;
        }
    }
    Ref(T& target) : Ref(&target) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.Get()) {}

    // Null when empty or stale; the one way to ask without a check.
    T* Get() const { return m_anchor && m_anchor->target ? m_ptr : nullptr; }
    // Dereferencing an empty or stale Ref is a checked failure: test it first (`if (ref)`) or use Get().
    T* operator->() const {
        T* target = Get();
        if (!target) [[unlikely]]
            detail::StaleRefUsed(typeid(T));
        return target;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() {
        m_anchor.reset();
        m_ptr = nullptr;
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    std::shared_ptr<detail::Anchor> m_anchor;
    T* m_ptr = nullptr;
};

}  // namespace platform::engine
