// Sends a UI event to the live components of an object that implement a handler interface, or to
// the first object up the parent chain that has one.
#pragma once

#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/ui/PointerEventData.h"

namespace platform::engine {

class ExecuteEvents {
public:
    template <class THandler>
    static bool CanHandle(const GameObject& go) {
        for (size_t i = 0; i < go.ComponentCount(); ++i) {
            Component& c = go.ComponentAt(i);
            if (c.IsActiveAndEnabled() && !c.IsDestroyPending() && c.As<THandler>()) return true;
        }
        return false;
    }

    // Calls `method` on every live handler on `target`; true if there was one.
    template <class THandler>
    static bool Execute(GameObject* target, PointerEventData& data, void (THandler::*method)(PointerEventData&)) {
        if (!target) return false;
        std::vector<Ref<Component>> handlers;
        for (size_t i = 0; i < target->ComponentCount(); ++i) {
            Component& c = target->ComponentAt(i);
            if (c.IsActiveAndEnabled() && !c.IsDestroyPending() && c.As<THandler>()) handlers.emplace_back(c);
        }
        // Handlers may disable or destroy each other: each is checked again right before its call.
        for (const auto& ref : handlers) {
            Component* c = ref.Get();
            if (!c || !c->IsActiveAndEnabled()) continue;
            (c->As<THandler>()->*method)(data);
        }
        return !handlers.empty();
    }

    // The first object from `root` upwards that handles THandler, or null.
    template <class THandler>
    static GameObject* GetEventHandler(GameObject* root) {
        for (GameObject* go = root; go; go = go->Parent()) {
            if (CanHandle<THandler>(*go)) return go;
        }
        return nullptr;
    }

    // Executes on that first handler and returns it.
    template <class THandler>
    static GameObject* ExecuteHierarchy(GameObject* root, PointerEventData& data,
                                        void (THandler::*method)(PointerEventData&)) {
        GameObject* handler = GetEventHandler<THandler>(root);
        if (handler) Execute<THandler>(handler, data, method);
        return handler;
    }
};

}  // namespace platform::engine
