#include "platform/engine/GameObject.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace platform::engine {

GameObject& GameObject::CreateWith(std::string name, Transform* parent, std::unique_ptr<Transform> transform) {
    Engine& engine = Engine::Require();
    std::unique_ptr<GameObject> owned(new GameObject());
    GameObject& go = *owned;
    go.m_name = std::move(name);
    go.m_transform = transform.get();
    transform->m_gameObject = &go;
    go.m_components.push_back(std::move(transform));

    bool parentActive = true;
    if (parent) {
        GameObject& p = parent->GetGameObject();
        go.m_parent = &p;
        go.m_sceneHandle = p.m_sceneHandle;
        parentActive = p.m_activeInHierarchy;
        p.m_children.push_back(std::move(owned));
    } else {
        go.m_sceneHandle = engine.Scenes().CreationSceneHandle();
        engine.Scenes().Find(go.m_sceneHandle)->roots.push_back(std::move(owned));
    }
    go.RefreshActive(parentActive);
    return go;
}

GameObject::~GameObject() = default;

engine::Scene GameObject::Scene() const {
    return engine::Scene(m_sceneHandle);
}

void GameObject::SetActive(bool active) {
    if (m_activeSelf == active) return;
    m_activeSelf = active;
    RefreshActive(m_parent ? m_parent->m_activeInHierarchy : true);
}

void GameObject::RefreshActive(bool parentActive) {
    const bool now = parentActive && m_activeSelf;
    if (now == m_activeInHierarchy) return;
    m_activeInHierarchy = now;
    Engine& engine = Engine::Require();
    // Index loops: callbacks may add components or children.
    for (size_t i = 0; i < m_components.size(); ++i) {
        Component& c = *m_components[i];
        if (!now) engine.StopRoutines(&c);
        engine.Refresh(c);
    }
    for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->RefreshActive(m_activeInHierarchy);
}

void GameObject::AttachComponent(std::unique_ptr<Component> component, uint8_t callbacks) {
    Component& c = *component;
    c.m_gameObject = this;
    c.m_callbacks = callbacks;
    m_components.push_back(std::move(component));
    Engine::Require().Refresh(c);
}

void GameObject::DestroyComponent(Component& component) {
    auto it = std::find_if(m_components.begin(), m_components.end(),
                           [&](const std::unique_ptr<Component>& c) { return c.get() == &component; });
    if (it != m_components.end()) m_components.erase(it);
}

std::unique_ptr<GameObject> GameObject::DetachFromOwner() {
    auto& owners = m_parent ? m_parent->m_children : Engine::Require().Scenes().Find(m_sceneHandle)->roots;
    auto it = std::find_if(owners.begin(), owners.end(),
                           [&](const std::unique_ptr<GameObject>& g) { return g.get() == this; });
    if (it == owners.end()) return nullptr;
    std::unique_ptr<GameObject> self = std::move(*it);
    owners.erase(it);
    return self;
}

void GameObject::Reparent(GameObject* newParent, int sceneHandle, bool worldPositionStays) {
    for (GameObject* p = newParent; p; p = p->m_parent) {
        if (p == this) {
            Log::Error("Cannot make '" + m_name + "' a child of its own descendant.");
            return;
        }
    }
    Transform& t = *m_transform;
    const Vector3 worldPosition = t.Position();
    const Quaternion worldRotation = t.Rotation();
    const Vector3 worldScale = t.LossyScale();

    std::unique_ptr<GameObject> self = DetachFromOwner();
    if (!self) return;
    m_parent = newParent;
    const int handle = newParent ? newParent->m_sceneHandle : sceneHandle;
    ForEachInHierarchy([handle](GameObject& g) { g.m_sceneHandle = handle; });
    if (newParent) {
        newParent->m_children.push_back(std::move(self));
    } else {
        Engine::Require().Scenes().Find(handle)->roots.push_back(std::move(self));
    }

    if (worldPositionStays) {
        t.SetPosition(worldPosition);
        t.SetRotation(worldRotation);
        const Vector3 parentScale = newParent ? newParent->m_transform->LossyScale() : Vector3{1, 1, 1};
        auto safeDiv = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
        t.SetLocalScale({safeDiv(worldScale.x, parentScale.x), safeDiv(worldScale.y, parentScale.y),
                         safeDiv(worldScale.z, parentScale.z)});
    }
    RefreshActive(newParent ? newParent->m_activeInHierarchy : true);
}

void GameObject::DestroyNow() {
    Engine& engine = Engine::Require();
    std::vector<Ref<GameObject>> tree;
    ForEachInHierarchy([&](GameObject& g) {
        g.MarkDestroyPending();
        tree.push_back(g);
    });
    // Disable first (OnDisable on live components), then OnDestroy on everything that woke up.
    for (auto& ref : tree) {
        if (!ref) continue;
        for (size_t i = 0; i < ref->m_components.size(); ++i) {
            Component& c = *ref->m_components[i];
            c.MarkDestroyPending();
            engine.OnComponentGone(c);
            if (c.m_live) {
                c.m_live = false;
                c.OnDisable();
            }
        }
    }
    for (auto& ref : tree) {
        if (!ref) continue;
        for (size_t i = 0; i < ref->m_components.size(); ++i) {
            Component& c = *ref->m_components[i];
            if (c.m_awoken) {
                c.m_awoken = false;
                c.OnDestroy();
            }
            engine.OnComponentGone(c);
        }
    }
    std::unique_ptr<GameObject> self = DetachFromOwner();
    self.reset();
}

}  // namespace platform::engine
