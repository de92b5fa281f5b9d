/*
 * Keeps track of rectangles whose layout is out of date and rebuilds them from the top of their
 * chain of layout groups. MarkLayoutForRebuild climbs to that root and queues it, RebuildPending
 * drains the queue, and ForceRebuildLayoutImmediate goes straight to the rebuild. A rebuild walks
 * the tree four times, measuring and then placing, first for widths and then for heights. The
 * queue and the flag that tells a rebuild is running live in UiContext.
 */
#include "platform/engine/ui/LayoutRebuilder.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/ui/LayoutInterfaces.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/UiContext.h"

namespace platform::engine {

namespace {

template <class T>
bool HasLive(const GameObject& go) {
    for (size_t i = 0; i < go.ComponentCount(); ++i) {
        Component& c = go.ComponentAt(i);
        if (c.IsActiveAndEnabled() && !c.IsDestroyPending() && c.As<T>()) return true;
    }
    return false;
}

// Returns Refs because an action may destroy a component still waiting for its turn; callers check
// each one before use.
template <class T>
std::vector<Ref<Component>> LiveComponents(const GameObject& go) {
    std::vector<Ref<Component>> out;
    for (size_t i = 0; i < go.ComponentCount(); ++i) {
        Component& c = go.ComponentAt(i);
        if (c.IsActiveAndEnabled() && !c.IsDestroyPending() && c.As<T>()) out.emplace_back(c);
    }
    return out;
}

// Children before parents: a group's sizes come from its children's.
template <class F>
void Calculate(RectTransform& rect, F action) {
    const GameObject& go = rect.GetGameObject();
    const auto elements = LiveComponents<ILayoutElement>(go);
    // An object with neither an element nor a group ends the descent, so layouts below it are not
    // reached from this root.
    if (elements.empty() && !HasLive<ILayoutGroup>(go)) return;
    for (int i = 0; i < rect.ChildCount(); ++i) {
        if (auto* child = rect.GetChild(i)->As<RectTransform>()) Calculate(*child, action);
    }
    for (const auto& ref : elements) {
        if (Component* c = ref.Get()) action(*c->As<ILayoutElement>());
    }
}

// Parents before children: a group places children inside its own, already final, rectangle.
template <class F>
void Control(RectTransform& rect, F action) {
    const GameObject& go = rect.GetGameObject();
    const auto controllers = LiveComponents<ILayoutController>(go);
    if (controllers.empty()) return;
    // Self controllers go first, so that a group on the same object places its children in the
    // resized rectangle.
    for (const auto& ref : controllers) {
        if (Component* c = ref.Get(); c && c->As<ILayoutSelfController>()) action(*c->As<ILayoutController>());
    }
    for (const auto& ref : controllers) {
        if (Component* c = ref.Get(); c && !c->As<ILayoutSelfController>()) action(*c->As<ILayoutController>());
    }
    for (int i = 0; i < rect.ChildCount(); ++i) {
        if (auto* child = rect.GetChild(i)->As<RectTransform>()) Control(*child, action);
    }
}

void Rebuild(RectTransform& root) {
    Calculate(root, [](ILayoutElement& e) { e.CalculateLayoutInputHorizontal(); });
    Control(root, [](ILayoutController& c) { c.SetLayoutHorizontal(); });
    // Heights wait until widths are placed, since an element's height may depend on its width, as
    // with wrapped text.
    Calculate(root, [](ILayoutElement& e) { e.CalculateLayoutInputVertical(); });
    Control(root, [](ILayoutController& c) { c.SetLayoutVertical(); });
}

int Depth(const Transform& t) {
    int depth = 0;
    for (const Transform* p = t.Parent(); p; p = p->Parent()) ++depth;
    return depth;
}

// Puts back the earlier value instead of false, so a rebuild forced from within another does not
// clear the flag too soon.
struct RebuildScope {
    UiContext& context;
    bool previous;
    explicit RebuildScope(UiContext& c) : context(c), previous(c.rebuildingLayout) { c.rebuildingLayout = true; }
    ~RebuildScope() { context.rebuildingLayout = previous; }
};

}  // namespace

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& layoutRoot) {
    RebuildScope scope(UiContext::Get());
    Rebuild(layoutRoot);
}

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform& rect) {
    if (!rect.GetGameObject().ActiveInHierarchy()) return;
    RectTransform* root = &rect;
    // The climb ends at the first parent without a live group, even if there are groups further
    // up.
    for (RectTransform* parent = rect.ParentRect(); parent && HasLive<ILayoutGroup>(parent->GetGameObject());
         parent = parent->ParentRect()) {
        root = parent;
    }
    // With no group above and no controller of its own, the rectangle has nothing to rebuild.
    if (root == &rect && !HasLive<ILayoutController>(rect.GetGameObject())) return;
    UiContext& context = UiContext::Get();
    // Placing children can itself raise requests; dropping them here stops a rebuild from queuing
    // the next one.
    if (context.rebuildingLayout) return;
    UiContext::HitsChanged();
    auto& queue = context.layoutQueue;
    if (std::find(queue.begin(), queue.end(), Ref<RectTransform>(root)) == queue.end()) queue.emplace_back(root);
}

void LayoutRebuilder::RebuildPending() {
    UiContext* context = UiContext::Find();
    if (!context || context->layoutQueue.empty()) return;
    auto queue = std::move(context->layoutQueue);
    // A moved-from vector has no specified content, so it is emptied explicitly.
    context->layoutQueue.clear();
    std::vector<RectTransform*> roots;
    for (const auto& ref : queue) {
        if (RectTransform* rt = ref.Get(); rt && rt->GetGameObject().ActiveInHierarchy() && !rt->IsDestroyPending()) {
            roots.push_back(rt);
        }
    }
    // Outer roots go first, so a nested root is rebuilt after the one that may resize it.
    std::stable_sort(roots.begin(), roots.end(),
                     [](const RectTransform* a, const RectTransform* b) { return Depth(*a) < Depth(*b); });
    RebuildScope scope(*context);
    for (RectTransform* root : roots) Rebuild(*root);
}

bool LayoutRebuilder::IsRebuilding() {
    const UiContext* context = UiContext::Find();
    return context && context->rebuildingLayout;
}

}  // namespace platform::engine
