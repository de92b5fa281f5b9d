/*
 * Adds copies of a template under a parent, lists direct children, and shows a wanted number of
 * cells. AddChildObject is where a copy is built; SetChildrenCount and the header's typed AddChild
 * both go through it, and the latter hands a copy lacking the wanted component to RejectCopy. The
 * listed pointers are plain and do not notice a child being destroyed later.
 */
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
    // Child 0 is the template cell, so cellsCount + 1 children are needed. With 3 children and
    // cellsCount 4, i runs over 2 and 3, adding two copies for a total of 5.
    for (int i = m - 1; i < cellsCount; ++i) AddChildObject(transform, &cellTemplate, container);
    // OnEnable and OnDisable of a cell may destroy, move or add cells: walk a snapshot that notices the
    // ones gone.
    std::vector<platform::engine::Ref<platform::engine::Transform>> children;
    for (auto* child : GetAllChildrenList(transform)) children.emplace_back(child);
    if (children.empty()) return;
    const int count = static_cast<int>(children.size());
    auto setActive = [&children](int i, bool active) {
        if (auto* child = children[static_cast<size_t>(i)].Get()) child->GetGameObject().SetActive(active);
    };
    for (int i = 1; i <= cellsCount && i < count; ++i) setActive(i, true);
    // Cells beyond the wanted number can only be ones present before the call, hence the bound m.
    // With m = 5 and cellsCount = 2, children 1 and 2 are shown, 3 and 4 hidden. The bound count
    // covers cells that vanished while others were switched or added.
    for (int i = cellsCount + 1; i < m && i < count; ++i) setActive(i, false);
    if (auto* first = children.front().Get(); first && first->GetGameObject().ActiveSelf()) {
        first->GetGameObject().SetActive(false);
    }
}

void TransformExtension::RejectCopy(GameObject& copy, const std::type_info& wanted) {
    // Logged before the destruction, since the message reads the copy's name.
    platform::engine::Log::Error("AddChild: the copy '" + copy.Name() + "' has no " + detail::ShortTypeName(wanted));
    // Nobody else knows of the copy, so it goes at once rather than lingering under the parent.
    platform::engine::Object::DestroyImmediate(copy);
}

}  // namespace Tolmo::Util
