#include "tolmo/util/TransformExtension.h"

#include "platform/assets/ObjectTemplate.h"
#include "platform/engine/Log.h"
#include "tolmo/util/RootSingletonManager.h"

namespace Tolmo::Util {

using platform::engine::GameObject;

GameObject* TransformExtension::AddChildObject(platform::engine::Transform& parent,
                                               const platform::assets::ObjectTemplate* objectTemplate,
                                               platform::di::DiContainer* container) {
    if (!objectTemplate) return nullptr;
    GameObject* copy = objectTemplate->Instantiate(&parent, false, container);
    if (!copy) return nullptr;  // the template logged why
    copy->SetActive(true);
    return copy;
}

void TransformExtension::RejectCopy(GameObject& copy, const std::type_info& wanted) {
    platform::engine::Log::Error("AddChild: the copy '" + copy.Name() + "' has no " + detail::ShortTypeName(wanted));
    // Nobody else knows of the copy, so it goes at once rather than lingering under the parent.
    platform::engine::Object::DestroyImmediate(copy);
}

}  // namespace Tolmo::Util
