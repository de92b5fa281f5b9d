// An object in a scene: a name, tag, layer, active flag, a Transform, components and child objects it owns.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Transform.h"

namespace platform::engine {

class Engine;

class GameObject final : public Object {
public:
    // Creates an active object under `parent`, or at the root of the scene being built (else the active
    // scene). TTransform lets UI objects carry a RectTransform.
    template <class TTransform = Transform>
    static GameObject& Create(std::string name = "GameObject", Transform* parent = nullptr);

    ~GameObject() override;

    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    const std::string& Tag() const { return m_tag; }
    void SetTag(std::string tag) { m_tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return m_tag == tag; }
    int Layer() const { return m_layer; }
    void SetLayer(int layer);

    Transform& GetTransform() const { return *m_transform; }
    engine::Scene Scene() const;
    GameObject* Parent() const { return m_parent; }

    // No effect on a destroyed object.
    void SetActive(bool active);
    bool ActiveSelf() const { return m_activeSelf; }
    bool ActiveInHierarchy() const { return m_activeInHierarchy; }

    // Awake and OnEnable run inside the call on an active object; if they destroy the object at once, the
    // returned reference is already gone (take a Ref when that can happen). A destroyed object takes the
    // component without waking it, and says so in an error line.
    template <class T, class... A>
    T& AddComponent(A&&... args);
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // The same into the caller's vector (cleared first), whose storage a caller can keep between calls.
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    size_t ComponentCount() const { return m_components.size(); }
    Component& ComponentAt(size_t i) const { return *m_components[i]; }
    size_t ChildCount() const { return m_children.size(); }
    GameObject& ChildAt(size_t i) const { return *m_children[i]; }

    // Deep hierarchy walk, this object first.
    template <class F>
    void ForEachInHierarchy(F&& f, bool includeInactive = true);

private:
    friend class Transform;
    friend class Component;
    friend class Engine;
    friend class SceneManager;

    GameObject() = default;
    static GameObject& CreateWith(std::string name, Transform* parent, std::unique_ptr<Transform> transform,
                                  const void* transformClass);
    void DestroyNow() override;
    // Calls f on every component of this object and its descendants that is not gone yet, marking each
    // object as being destroyed; tolerates callbacks of f that add, destroy or move anything.
    template <class F>
    void WalkForTeardown(Engine& engine, F& f);
    template <class OnComponent, class OnChild>
    void WalkSnapshot(Engine& engine, OnComponent&& onComponent, OnChild&& onChild);
    void MarkTreeGone();
    bool BeingDestroyed() const { return m_tearingDown || m_gone; }
    void AttachComponent(std::unique_ptr<Component> component, uint8_t callbacks, const void* componentClass);
    template <class T>
    void AppendComponents(std::vector<T*>& out) const;
    std::unique_ptr<Component> DetachComponent(Component& component);
    void RefreshActive(bool parentActive);
    // Moves this object under newParent (null: a root of `scene`), keeping or not keeping world placement.
    void Reparent(GameObject* newParent, int sceneHandle, bool worldPositionStays);
    std::unique_ptr<GameObject> DetachFromOwner();

    std::string m_name;
    std::string m_tag = "Untagged";
    int m_layer = 0;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = false;
    int m_sceneHandle = 0;
    GameObject* m_parent = nullptr;
    Transform* m_transform = nullptr;
    std::vector<std::unique_ptr<Component>> m_components;  // the transform first
    std::vector<std::unique_ptr<GameObject>> m_children;
};

// ---- templates ----

template <class TTransform>
GameObject& GameObject::Create(std::string name, Transform* parent) {
    return CreateWith(std::move(name), parent, std::make_unique<TTransform>(), &detail::kClassTag<TTransform>);
}

template <class T, class... A>
T& GameObject::AddComponent(A&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    auto component = std::make_unique<T>(std::forward<A>(args)...);
    T& ref = *component;
    AttachComponent(std::move(component), Component::CallbackMask<T>(), &detail::kClassTag<T>);
    return ref;
}

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : m_components) {
        if (c->IsDestroyPending()) continue;
        if (auto* t = c->As<T>()) return t;
    }
    return nullptr;
}

template <class T>
void GameObject::AppendComponents(std::vector<T*>& out) const {
    for (const auto& c : m_components) {
        if (c->IsDestroyPending()) continue;
        if (auto* t = c->As<T>()) out.push_back(t);
    }
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    AppendComponents(out);
    return out;
}

template <class F>
void GameObject::ForEachInHierarchy(F&& f, bool includeInactive) {
    if (!includeInactive && !m_activeInHierarchy) return;
    f(*this);
    for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->ForEachInHierarchy(f, includeInactive);
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (includeInactive || m_activeInHierarchy) {
        if (T* t = GetComponent<T>()) return t;
    } else {
        return nullptr;
    }
    for (const auto& child : m_children) {
        if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    GetComponentsInChildren(out, includeInactive);
    return out;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    out.clear();
    const_cast<GameObject*>(this)->ForEachInHierarchy([&](GameObject& go) { go.AppendComponents(out); },
                                                      includeInactive);
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const GameObject* go = this; go; go = go->m_parent) {
        if (T* t = go->GetComponent<T>()) return t;
    }
    return nullptr;
}

template <class T>
T* Component::GetComponent() const {
    return m_gameObject->GetComponent<T>();
}

}  // namespace platform::engine
