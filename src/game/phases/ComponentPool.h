// Objects kept for reuse, by key: components of instantiated templates, deactivated while pooled.
#pragma once

#include <algorithm>
#include <map>
#include <vector>

#include "platform/assets/ObjectTemplate.h"
#include "platform/engine/Check.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"

namespace Content::VaultrunContent {

template <class TKey, class TComponent>
class ComponentPool {
public:
    // The top of the key's stack when it is alive; otherwise a new instance of the key's template (the
    // default one is stored for the key when it has none). Activated either way.
    TComponent* Pop(const TKey& key, const platform::assets::ObjectTemplate* defaultPrefab) {
        auto& stack = m_pooled[key];
        while (!stack.empty() && !stack.back()) stack.pop_back();  // dead entries are no use to anyone
        TComponent* component = nullptr;
        if (!stack.empty()) {
            component = stack.back().Get();
            stack.pop_back();
        } else {
            auto stored = m_prefabs.try_emplace(key, defaultPrefab).first;
            ENGINE_CHECK_V(stored->second, nullptr, "a component pool has no template for a key");
            platform::engine::GameObject* made = stored->second->Instantiate(nullptr, false);
            ENGINE_CHECK_V(made, nullptr, "a component pool could not make an object");
            component = made->GetComponent<TComponent>();
            ENGINE_CHECK_V(component, nullptr, "a component pool's template lacks the pooled component");
        }
        component->GetGameObject().SetActive(true);
        return component;
    }

    // Deactivated and kept; a dead component or one already pooled under the key is ignored.
    void Push(const TKey& key, TComponent* component) {
        if (!component) return;
        auto& stack = m_pooled[key];
        if (std::any_of(stack.begin(), stack.end(), [&](const auto& pooled) { return pooled.Get() == component; }))
            return;
        component->GetGameObject().SetActive(false);
        stack.emplace_back(component);
    }

    size_t PooledCount(const TKey& key) const {
        auto found = m_pooled.find(key);
        return found == m_pooled.end() ? 0 : found->second.size();
    }

    // Destroys every pooled object still there.
    void DestroyPooled() {
        for (auto& [key, stack] : m_pooled) {
            for (auto& pooled : stack) {
                if (pooled) platform::engine::Object::Destroy(pooled->GetGameObject());
            }
            stack.clear();
        }
    }

private:
    std::map<TKey, const platform::assets::ObjectTemplate*> m_prefabs;
    std::map<TKey, std::vector<platform::engine::Ref<TComponent>>> m_pooled;
};

}  // namespace Content::VaultrunContent
