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

std::vector<platform::engine::Transform*> TransformExtension::GetAllChildrenList(
    const platform::engine::Transform& transform) {
    std::vector<platform::engine::Transform*> children;
    for (int i = 0; i < transform.ChildCount(); ++i) children.push_back(transform.GetChild(i));
    return children;
}

std::vector<platform::engine::Transform*> TransformExtension::GetActiveChildren(
    const platform::engine::Transform& transform) {
    std::vector<platform::engine::Transform*> children;
    for (int i = 0; i < transform.ChildCount(); ++i) {
        platform::engine::Transform* child = transform.GetChild(i);
        if (child->GetGameObject().ActiveSelf()) children.push_back(child);
    }
    return children;
}

void TransformExtension::SetChildrenCount(platform::engine::Transform& transform, int cellsCount,
                                          const platform::assets::ObjectTemplate& cellTemplate,
                                          platform::di::DiContainer* container) {
    const int m = transform.ChildCount();
    if (m == 0) return;
    for (int i = m - 1; i < cellsCount; ++i) AddChildObject(transform, &cellTemplate, container);
    const auto children = GetAllChildrenList(transform);
    for (int i = 1; i <= cellsCount && i < static_cast<int>(children.size()); ++i) {
        children[static_cast<size_t>(i)]->GetGameObject().SetActive(true);
    }
    for (int i = cellsCount + 1; i < m; ++i) children[static_cast<size_t>(i)]->GetGameObject().SetActive(false);
    if (children.front()->GetGameObject().ActiveSelf()) children.front()->GetGameObject().SetActive(false);
}

void TransformExtension::RejectCopy(GameObject& copy, const std::type_info& wanted) {
    platform::engine::Log::Error("AddChild: the copy '" + copy.Name() + "' has no " + detail::ShortTypeName(wanted));
    // Nobody else knows of the copy, so it goes at once rather than lingering under the parent.
    platform::engine::Object::DestroyImmediate(copy);
}

}  // namespace Tolmo::Util
