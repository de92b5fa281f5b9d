/*
 * Flattens the live canvas trees into one ordered list of draw items. BuildDrawList opens a batch
 * for each active root canvas and Walker descends from it depth first, adding its graphics to the
 * current batch; a nested canvas that overrides sorting opens a batch of its own. WalkState is
 * passed by value, so what a node changes reaches its descendants but not its siblings. Sorting
 * the batches at the end leaves the order inside each one as the walk made it.
 */
#include "platform/engine/ui/UiDrawList.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/RectMask2D.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/UiContext.h"

namespace platform::engine {

namespace {

// Graphics that draw together: a root canvas, or a nested canvas that overrides sorting.
struct Batch {
    int sortingOrder = 0;
    std::vector<int> path;  // hierarchy position of the batch's canvas, for ties
    std::vector<UiDrawItem> items;
};

struct WalkState {
    const Canvas* root = nullptr;
    // An index rather than a pointer, because the batch vector grows during the walk and may move
    // its elements.
    size_t batch = 0;
    float alpha = 1;
    bool groupsBlock = true;
    // While false, clip means nothing: the first mask on the way down replaces it instead of
    // intersecting with it.
    bool clipped = false;
    Rect clip{};
};

// Rectangles that do not meet give zero size, never a negative one: x spans 0..10 and 20..25 give
// x0 = 20, x1 = 10 and width 0.
Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x);
    const float y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width);
    const float y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

Rect Bounds(const std::array<Vector3, 4>& corners) {
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vector3& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

class Walker {
public:
    explicit Walker(std::vector<Batch>& batches) : m_batches(batches) {}

    // On entry path must hold the position of go; each push is popped again, so the caller gets it
    // back unchanged. isRoot skips the canvas check, since BuildDrawList has already opened the
    // batch for that canvas.
    void Visit(GameObject& go, WalkState state, std::vector<int>& path, bool isRoot) {
        if (!go.ActiveInHierarchy()) return;
        auto* rt = dynamic_cast<RectTransform*>(&go.GetTransform());
        if (rt) rt->SyncWithParent();
        if (!isRoot) {
            if (const Canvas* nested = go.GetComponent<Canvas>()) {
                // A disabled canvas hides everything under it.
                if (!nested->Enabled()) return;
                if (nested->OverrideSorting()) {
                    // The batch takes its own copy of path, which the walk goes on changing. Root,
                    // alpha and clip still come from the ancestors.
                    m_batches.push_back({nested->SortingOrder(), path, {}});
                    state.batch = m_batches.size() - 1;
                    // Pointer hits do not look past a canvas that sorts on its own.
                    state.groupsBlock = true;
                }
            }
        }
        for (const CanvasGroup* group : go.GetComponents<CanvasGroup>()) {
            if (!group->Enabled()) continue;
            // Alphas multiply down the tree: 0.5 under 0.5 gives 0.25. A group that ignores its
            // parents starts again from its own values, so the same pair gives 0.5.
            if (group->IgnoreParentGroups()) {
                state.alpha = group->Alpha();
                state.groupsBlock = group->BlocksRaycasts();
            } else {
                state.alpha *= group->Alpha();
                state.groupsBlock = state.groupsBlock && group->BlocksRaycasts();
            }
        }
        bool drawOwnGraphics = true;
        if (const auto* mask = go.GetComponent<RectMask2D>(); mask && mask->Enabled() && rt) {
            const Rect area = rt->WorldRect();
            state.clip = state.clipped ? Intersect(state.clip, area) : area;
            state.clipped = true;
            // Hiding the mask's graphic affects this object alone; its children are still visited
            // and clipped to the area.
            if (const auto* stencil = dynamic_cast<const Mask*>(mask)) drawOwnGraphics = stencil->ShowMaskGraphic();
        }
        if (rt) {
            for (size_t i = 0; i < go.ComponentCount(); ++i) {
                const auto* graphic = dynamic_cast<const Graphic*>(&go.ComponentAt(i));
                if (!graphic || !graphic->IsActiveAndEnabled()) continue;
                if (drawOwnGraphics) AddItem(*graphic, *rt, state);
            }
        }
        for (size_t i = 0; i < go.ChildCount(); ++i) {
            path.push_back(static_cast<int>(i));
            Visit(go.ChildAt(i), state, path, false);
            path.pop_back();
        }
    }

private:
    void AddItem(const Graphic& graphic, const RectTransform& rt, const WalkState& state) {
        Batch& batch = m_batches[state.batch];
        UiDrawItem item;
        item.graphic = &graphic;
        item.canvas = state.root;
        item.renderMode = state.root->RenderMode();
        item.sortingOrder = batch.sortingOrder;
        rt.GetWorldCorners(item.corners);
        item.rect = Bounds(item.corners);
        item.scale = rt.LossyScale().x;
        const Color c = graphic.Color();
        const Color t = graphic.Tint();
        item.color = {c.r * t.r, c.g * t.g, c.b * t.b, c.a * t.a * state.alpha};
        item.clipped = state.clipped;
        item.clipRect = state.clip;
        item.raycastTarget =
            graphic.RaycastTarget() && state.groupsBlock && item.renderMode != platform::engine::RenderMode::WorldSpace;
        item.filledRect = item.rect;
        // Comes after the common members are set, so the graphic can replace defaults such as
        // filledRect, which otherwise stays the full rect.
        graphic.PopulateDrawItem(item);
        batch.items.push_back(std::move(item));
    }

    std::vector<Batch>& m_batches;
};

// Collects sibling indices from the object up to its root, adds the scene rank and reverses the
// lot. Child 0 of root object 2 in scene 1 is gathered as 0, 2, 1 and returned as 1, 2, 0.
std::vector<int> HierarchyPath(const GameObject& object) {
    std::vector<int> reversed;
    for (const GameObject* go = &object; go; go = go->Parent())
        reversed.push_back(go->GetTransform().GetSiblingIndex());
    SceneManager& scenes = Engine::Require().Scenes();
    int sceneRank = scenes.SceneCount();  // objects kept across loads sort after every loaded scene
    for (int i = 0; i < scenes.SceneCount(); ++i) {
        if (scenes.GetSceneAt(i) == object.Scene()) sceneRank = i;
    }
    reversed.push_back(sceneRank);
    return {reversed.rbegin(), reversed.rend()};
}

}  // namespace

UiDrawList BuildDrawList() {
    Canvas::ForceUpdateCanvases();
    std::vector<Batch> batches;
    Walker walker(batches);
    const std::vector<Canvas*> canvases = UiContext::Get().canvases;
    for (Canvas* canvas : canvases) {
        if (!canvas->IsActiveAndEnabled() || !canvas->IsRootCanvas()) continue;
        std::vector<int> path = HierarchyPath(canvas->GetGameObject());
        batches.push_back({canvas->SortingOrder(), path, {}});
        WalkState state;
        state.root = canvas;
        state.batch = batches.size() - 1;
        walker.Visit(canvas->GetGameObject(), state, path, true);
    }
    // Paths compare element by element and a prefix comes first, so with equal sorting orders {0,
    // 1} draws before its descendant {0, 1, 3}, and both before {0, 2}.
    std::stable_sort(batches.begin(), batches.end(), [](const Batch& a, const Batch& b) {
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        return a.path < b.path;
    });
    UiDrawList list;
    for (Batch& batch : batches) {
        for (UiDrawItem& item : batch.items) list.items.push_back(std::move(item));
    }
    return list;
}

}  // namespace platform::engine
