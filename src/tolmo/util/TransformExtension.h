// Helpers on a transform's children: listing them (all, or the active ones), adding a copy of an object
// template under a parent, and keeping a given number of copies of a template child.
//
// The template is an ObjectTemplate (a C++ builder or a JSON description, loaded by key), which builds
// synchronously. Built under the parent with its placement taken as local, the copy carries the
// template's local position, scale and rotation, which is what copying them over would give.
#pragma once

#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/assets/AssetsFwd.h"
#include "platform/di/DiFwd.h"
#include "platform/engine/GameObject.h"

namespace Tolmo::Util {

class TransformExtension {
public:
    // Null when objectTemplate is null or building fails. Otherwise builds a copy under parent (injected
    // from container when given), activates it and returns T on its root: the GameObject itself, its
    // Transform or a component. A copy whose root lacks T is an error: it is destroyed again and logged.
    template <class T>
    static T* AddChild(platform::engine::Transform& parent, const platform::assets::ObjectTemplate* objectTemplate,
                       platform::di::DiContainer* container = nullptr) {
        platform::engine::GameObject* copy = AddChildObject(parent, objectTemplate, container);
        if (!copy) return nullptr;
        if constexpr (std::is_same_v<T, platform::engine::GameObject>) {
            return copy;
        } else {
            if (T* found = copy->GetComponent<T>()) return found;
            RejectCopy(*copy, typeid(T));
            return nullptr;
        }
    }

    // The direct children in order; the typed forms give the T of each child that has one, skipping others.
    static std::vector<platform::engine::Transform*> GetAllChildrenList(const platform::engine::Transform& transform);
    template <class T>
    static std::vector<T*> GetAllChildrenList(const platform::engine::Transform& transform) {
        return Typed<T>(GetAllChildrenList(transform));
    }
    // The same, keeping only children whose own object is active (whatever their parents are).
    static std::vector<platform::engine::Transform*> GetActiveChildren(const platform::engine::Transform& transform);
    template <class T>
    static std::vector<T*> GetActiveChildren(const platform::engine::Transform& transform) {
        return Typed<T>(GetActiveChildren(transform));
    }

    // Keeps `cellsCount` active copies of the first child, which is the template of the others: copies are
    // added when too few, the extra ones and the first child are deactivated. A live object cannot be copied
    // here, so the copies are built from `cellTemplate`, the template the first child was made from.
    static void SetChildrenCount(platform::engine::Transform& transform, int cellsCount,
                                 const platform::assets::ObjectTemplate& cellTemplate,
                                 platform::di::DiContainer* container = nullptr);

private:
    template <class T>
    static std::vector<T*> Typed(const std::vector<platform::engine::Transform*>& children) {
        std::vector<T*> out;
        for (auto* child : children) {
            if constexpr (std::is_same_v<T, platform::engine::Transform>) {
                out.push_back(child);
            } else if (T* found = child->GetComponent<T>()) {
                out.push_back(found);
            }
        }
        return out;
    }
    static platform::engine::GameObject* AddChildObject(platform::engine::Transform& parent,
                                                        const platform::assets::ObjectTemplate* objectTemplate,
                                                        platform::di::DiContainer* container);
    static void RejectCopy(platform::engine::GameObject& copy, const std::type_info& wanted);
};

}  // namespace Tolmo::Util
