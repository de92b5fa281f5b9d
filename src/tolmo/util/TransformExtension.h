// Helpers on a transform's children: adding a copy of an object template under a parent.
//
// The template is an ObjectTemplate (a C++ builder or a JSON description, loaded by key), which builds
// synchronously. Built under the parent with its placement taken as local, the copy carries the
// template's local position, scale and rotation, which is what copying them over would give.
#pragma once

#include <type_traits>
#include <typeinfo>

#include "platform/engine/GameObject.h"

namespace platform::assets {
class ObjectTemplate;
}
namespace platform::di {
class DiContainer;
}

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

private:
    static platform::engine::GameObject* AddChildObject(platform::engine::Transform& parent,
                                                        const platform::assets::ObjectTemplate* objectTemplate,
                                                        platform::di::DiContainer* container);
    static void RejectCopy(platform::engine::GameObject& copy, const std::type_info& wanted);
};

}  // namespace Tolmo::Util
