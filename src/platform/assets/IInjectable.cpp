/*
 * Finds the injectable components in an object hierarchy, lists them, then has the container
 * inject them one by one in the order found.
 */
#include "platform/assets/IInjectable.h"

#include <utility>
#include <vector>

#include "platform/di/DiContainer.h"
#include "platform/engine/GameObject.h"

namespace platform::assets {

void InjectGameObject(engine::GameObject& root, di::DiContainer& container) {
    // Collected first: an Inject may change the hierarchy it is part of.
    std::vector<std::pair<engine::Ref<engine::Component>, IInjectable*>> targets;
    root.ForEachInHierarchy(
        [&](engine::GameObject& go) {
            for (size_t i = 0; i < go.ComponentCount(); ++i) {
                engine::Component& component = go.ComponentAt(i);
                if (auto* injectable = dynamic_cast<IInjectable*>(&component)) {
                    // The Ref tells later whether the component still exists; the raw pointer
                    // beside it must not be used without that check.
                    targets.emplace_back(engine::Ref<engine::Component>(component), injectable);
                }
            }
        },
        true);
    for (auto& [component, injectable] : targets) {
        if (component) container.Inject(*injectable);
    }
}

}  // namespace platform::assets
