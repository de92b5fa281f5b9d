/*
 * Builds, activates, moves and destroys the objects of a scene tree, where each object is owned by
 * its parent's child list or its scene's root list. Creation, reparenting and SetActive all end in
 * RefreshActive, which works out the effective active state and passes a change down through
 * components and children. Destruction marks the whole tree, repeats disable and destroy rounds
 * until no callback runs, then detaches the tree and hands it to the engine. Since callbacks may
 * change the tree at nearly any point, the walks go through snapshots on the engine's walk stack,
 * and a FreeHold keeps destroyed objects' memory readable meanwhile.
 */
#include "platform/engine/GameObject.h"

#include <algorithm>
#include <unordered_map>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace platform::engine {

// Callbacks may destroy, add or move components and children: walk a snapshot kept on the engine's walk
// stack (popped also when a callback throws) and skip what left.
template <class OnComponent, class OnChild>
void GameObject::WalkSnapshot(Engine& engine, OnComponent&& onComponent, OnChild&& onChild) {
    // Entries are read by index because a nested walk may grow this vector and move its storage,
    // which would break iterators held across a callback.
    std::vector<Object*>& stack = engine.WalkStack();
    struct Frame {
        std::vector<Object*>& stack;
        size_t base;
        ~Frame() { stack.resize(base); }
    } frame{stack, stack.size()};
    for (const auto& c : m_components) stack.push_back(c.get());
    // With a base of 4, two components and three children, the components sit at 4 and 5, the
    // children at 6 to 8, and a nested walk pushes from 9.
    const size_t firstChild = stack.size();
    for (const auto& g : m_children) stack.push_back(g.get());
    const size_t end = stack.size();
    for (size_t i = frame.base; i < firstChild; ++i) {
        // The snapshot holds raw pointers, so reading m_gone of something destroyed meanwhile
        // relies on a FreeHold opened by the caller.
        auto& c = static_cast<Component&>(*stack[i]);
        if (!c.m_gone) onComponent(c);
    }
    for (size_t i = firstChild; i < end; ++i) {
        auto& child = static_cast<GameObject&>(*stack[i]);
        // A child that a callback moved to another parent is skipped here.
        if (child.m_parent == this && !child.m_gone) onChild(child);
    }
}

// The component classes a world has met, each with what it has been looked up as. Nodes keep their
// address, which components point to.
class detail::ComponentClassTable final : public WorldService {
public:
    // Creates the record on first use; later calls rewrite the same tag and table and return the
    // same record.
    ComponentClass& For(const void* tag) {
        ComponentClass& k = m_classes[tag];
        k.tag = tag;
        k.table = this;
        return k;
    }

private:
    std::unordered_map<const void*, ComponentClass> m_classes;
};

GameObject& GameObject::CreateWith(std::string name, Transform* parent, std::unique_ptr<Transform> transform,
                                   const void* transformClass) {
    Engine& engine = Engine::Require();
    FreeHold hold(engine);
    // The constructor is private, so make_unique cannot reach it.
    std::unique_ptr<GameObject> owned(new GameObject());
    GameObject& go = *owned;
    go.m_name = std::move(name);
    go.m_transform = transform.get();
    transform->m_gameObject = &go;
    transform->m_class = &engine.Service<detail::ComponentClassTable>().For(transformClass);
    go.m_components.push_back(std::move(transform));

    bool parentActive = true;
    if (parent) {
        GameObject& p = parent->GetGameObject();
        go.m_parent = &p;
        go.m_sceneHandle = p.m_sceneHandle;
        parentActive = p.m_activeInHierarchy;
        p.m_children.push_back(std::move(owned));
        if (p.m_gone) {
            // Reached through a stale pointer: the child is born destroyed and goes with its parent's memory.
            Log::Error("Cannot create '" + go.m_name + "' under '" + p.m_name + "', which is destroyed.");
            go.MarkTreeGone();
            return go;
        }
    } else {
        go.m_sceneHandle = engine.Scenes().CreationSceneHandle();
        engine.Scenes().Find(go.m_sceneHandle)->roots.push_back(std::move(owned));
    }
    // The object is linked to its owner by now, and m_activeInHierarchy starts false, so an active
    // parent makes this a real change while an inactive one returns early.
    go.RefreshActive(parentActive);
    return go;
}

GameObject::~GameObject() = default;

engine::Scene GameObject::Scene() const {
    return engine::Scene(m_sceneHandle);
}

// Under an inactive parent this changes just the object's own flag; the effective state stays
// false and no component is refreshed.
void GameObject::SetActive(bool active) {
    if (m_gone || m_activeSelf == active) return;
    m_activeSelf = active;
    RefreshActive(m_parent ? m_parent->m_activeInHierarchy : true);
}

void GameObject::RefreshActive(bool parentActive) {
    if (m_gone) return;
    const bool now = parentActive && m_activeSelf;
    // An unchanged state ends the descent: when a parent wakes, a child whose own flag is off
    // stays false, and its whole subtree is left alone.
    if (now == m_activeInHierarchy) return;
    m_activeInHierarchy = now;
    Engine& engine = Engine::Require();
    FreeHold hold(engine);
    // Components and children added meanwhile were refreshed as they came.
    WalkSnapshot(
        engine,
        [&](Component& c) {
            // Reads the member instead of `now`, since an earlier callback in this walk may have
            // switched the object again.
            if (!m_activeInHierarchy) engine.StopRoutines(&c);
            engine.Refresh(c);
        },
        [&](GameObject& child) { child.RefreshActive(m_activeInHierarchy); });
}

void GameObject::SetLayer(int layer) {
    if (layer == m_layer) return;
    m_layer = layer;
    // The physics world keeps its colliders' layers with their bounds for the step.
    if (m_transform->m_listedColliders) detail::CollidersChanged(*this);
}

void GameObject::AttachComponent(std::unique_ptr<Component> component, uint8_t callbacks, const void* componentClass) {
    Component& c = *component;
    c.m_gameObject = this;
    // The table of the world the object was made in, which outlives everything on it.
    c.m_class = &m_transform->m_class->table->For(componentClass);
    c.m_callbacks = callbacks;
    m_components.push_back(std::move(component));
    // The component is owned by the list even in this case, because AddComponent still returns a
    // reference to it.
    if (m_gone) {
        Log::Error("Cannot add a component to '" + m_name + "', which is destroyed.");
        c.MarkDestroyPending();
        c.MarkGone();
        return;
    }
    Engine::Require().Refresh(c);
}

std::unique_ptr<Component> GameObject::DetachComponent(Component& component) {
    auto it = std::find_if(m_components.begin(), m_components.end(),
                           [&](const std::unique_ptr<Component>& c) { return c.get() == &component; });
    if (it == m_components.end()) return nullptr;
    std::unique_ptr<Component> detached = std::move(*it);
    m_components.erase(it);
    return detached;
}

// Hands ownership to the caller, so dropping the result frees the object. Returns null when no
// owner lists it, and leaves m_parent for the caller to update.
std::unique_ptr<GameObject> GameObject::DetachFromOwner() {
    std::vector<std::unique_ptr<GameObject>>* owners = nullptr;
    if (m_parent) {
        owners = &m_parent->m_children;
    } else if (auto* scene = Engine::Require().Scenes().Find(m_sceneHandle)) {
        owners = &scene->roots;
    }
    if (!owners) return nullptr;
    auto it = std::find_if(owners->begin(), owners->end(),
                           [&](const std::unique_ptr<GameObject>& g) { return g.get() == this; });
    if (it == owners->end()) return nullptr;
    std::unique_ptr<GameObject> self = std::move(*it);
    owners->erase(it);
    return self;
}

void GameObject::Reparent(GameObject* newParent, int sceneHandle, bool worldPositionStays) {
    if (m_tearingDown || m_gone) {
        Log::Error("Cannot move '" + m_name + "', which is being destroyed.");
        return;
    }
    if (newParent && newParent->m_gone) {
        Log::Error("Cannot move '" + m_name + "' under '" + newParent->m_name + "', which is destroyed.");
        return;
    }
    // The walk starts at newParent itself, so making an object its own parent is refused too.
    for (GameObject* p = newParent; p; p = p->m_parent) {
        if (p == this) {
            Log::Error("Cannot make '" + m_name + "' a child of its own descendant.");
            return;
        }
    }
    Transform& t = *m_transform;
    // Read while the old parent is still linked; after the move the same calls would give the
    // placement under the new one.
    const Vector3 worldPosition = t.Position();
    const Quaternion worldRotation = t.Rotation();
    const Vector3 worldScale = t.LossyScale();

    std::unique_ptr<GameObject> self = DetachFromOwner();
    if (!self) return;
    m_parent = newParent;
    t.Moved();  // placed under another parent now, with everything below it
    Engine::Require().NoteReparent();
    const int handle = newParent ? newParent->m_sceneHandle : sceneHandle;
    // Descendants carry their own copy of the scene handle, so the whole subtree is updated.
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
        // A world scale of 6 under a parent scale of 2 gives a local 3; an axis where the parent's
        // scale is 0 gets 0 instead of a division by zero.
        auto safeDiv = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
        t.SetLocalScale({safeDiv(worldScale.x, parentScale.x), safeDiv(worldScale.y, parentScale.y),
                         safeDiv(worldScale.z, parentScale.z)});
    }
    RefreshActive(newParent ? newParent->m_activeInHierarchy : true);
}

template <class F>
void GameObject::WalkForTeardown(Engine& engine, F& f) {
    MarkDestroyPending();
    m_tearingDown = true;
    // f is passed on by reference, so the whole walk shares one callback and its state. Marking on
    // entry also covers children added since DestroyNow marked the tree.
    WalkSnapshot(engine, f, [&](GameObject& child) { child.WalkForTeardown(engine, f); });
}

void GameObject::MarkTreeGone() {
    ForEachInHierarchy([](GameObject& g) {
        g.MarkDestroyPending();
        g.m_tearingDown = false;
        g.MarkGone();
        for (const auto& c : g.m_components) {
            c->MarkDestroyPending();
            c->MarkGone();
        }
    });
}

void GameObject::DestroyNow() {
    // Destroyed again from its own teardown: the running destruction finishes the job.
    if (m_tearingDown || m_gone) return;
    Engine& engine = Engine::Require();
    FreeHold hold(engine);
    // The whole tree is marked before the first callback, so a callback that destroys a descendant
    // meets the early return above.
    ForEachInHierarchy([](GameObject& g) {
        g.MarkDestroyPending();
        g.m_tearingDown = true;
    });
    // Disable everything first (OnDisable on live components), then OnDestroy on everything that woke up.
    // Callbacks may add components and children, which go the same way in another round.
    auto disable = [&engine](Component& c) {
        c.MarkDestroyPending();
        engine.OnComponentGone(c);
        if (!c.m_live) return false;
        c.m_live = false;
        c.OnDisable();
        return true;
    };
    // A component that was not awoken gets no OnDestroy; m_awoken is cleared first so the call
    // happens once.
    auto destroy = [&engine](Component& c) {
        if (!c.m_awoken) return false;
        c.m_awoken = false;
        c.OnDestroy();
        engine.OnComponentGone(c);
        return true;
    };
    // A round that ran any callback is followed by another: if OnDestroy in round one adds a
    // child, round two tears it down, and the loop ends after a round that runs none.
    for (bool again = true; again;) {
        again = false;
        // The call stands left of the ||; the other way round, a true `again` would skip the
        // remaining components.
        auto disableRound = [&](Component& c) { again = disable(c) || again; };
        auto destroyRound = [&](Component& c) { again = destroy(c) || again; };
        WalkForTeardown(engine, disableRound);
        WalkForTeardown(engine, destroyRound);
    }
    MarkTreeGone();
    // `self` keeps this object alive for the lines below, and the hold opened above delays the
    // freeing until the last hold closes.
    std::unique_ptr<GameObject> self = DetachFromOwner();
    m_parent = nullptr;
    engine.Bury(std::move(self));
}

}  // namespace platform::engine
