/*
 * Flattens the enabled canvases into two ordered lists: full draw items, and a lighter list for
 * pointer hits. One Walker goes through each root canvas depth first, carrying alpha, clip and
 * batch down the tree, and hands what it finds to a sink, so both lists follow the same traversal
 * rules. Batches are then sorted by sorting order and hierarchy place and joined. The hit list
 * covers screen canvases only and reuses its storage; UiContext asks IsHitListCurrent whether it
 * still matches the tree, and updates canvases and layouts before calling BuildHitList.
 */
#include "platform/engine/ui/UiDrawList.h"

#include <algorithm>

#include "platform/engine/Application.h"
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

// State inherited down the tree. Visit takes it by value, so what an object changes reaches its
// descendants but not its siblings.
struct WalkState {
    const Canvas* root = nullptr;
    // An index rather than a pointer, because opening a nested batch can reallocate the vector
    // that holds the batches.
    size_t batch = 0;
    float alpha = 1;
    bool groupsBlock = true;
    bool clipped = false;
    Rect clip{};
};

// Overlap of two rectangles given by corner and size: {0, 0, 100, 100} with {80, 50, 100, 100}
// gives {80, 50, 20, 50}. A gap along an axis gives zero size there instead of a negative one.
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

// Alpha plays no part, so a fully faded graphic can still take hits. The clip is not tested here
// either; it travels with the item.
bool HitsStopHere(const Graphic& graphic, const WalkState& state) {
    return graphic.RaycastTarget() && state.groupsBlock &&
           state.root->RenderMode() != platform::engine::RenderMode::WorldSpace;
}

// Collects whole draw items.
class DrawSink {
public:
    explicit DrawSink(std::vector<Batch>& batches) : m_batches(batches) {}

    void Enter(const GameObject& /*go*/) {}
    void NotDescended() {}
    void Clipped(const RectTransform& /*rt*/, const Rect& /*area*/) {}

    size_t OpenBatch(int sortingOrder, const std::vector<int>& path) {
        m_batches.push_back({sortingOrder, path, {}});
        return m_batches.size() - 1;
    }

    void Add(const Graphic& graphic, const RectTransform& rt, const WalkState& state) {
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
        item.raycastTarget = HitsStopHere(graphic, state);
        // Starts as the whole rectangle; PopulateDrawItem runs last so that a graphic can replace
        // the values set above.
        item.filledRect = item.rect;
        graphic.PopulateDrawItem(item);
        batch.items.push_back(std::move(item));
    }

private:
    std::vector<Batch>& m_batches;
};

// Collects only what pointer hits need, into storage kept from the last build.
class HitSink {
public:
    explicit HitSink(UiHitList& list) : m_list(list) {}

    void Enter(const GameObject& go) { m_list.nodes.push_back({&go, go.ChildCount(), true}); }
    // The last node is the object just entered, since Visit calls this before it enters any other.
    void NotDescended() { m_list.nodes.back().descended = false; }
    void Clipped(const RectTransform& rt, const Rect& area) { m_list.clips.push_back({&rt, area}); }

    size_t OpenBatch(int sortingOrder, const std::vector<int>& path) {
        // Batches past the used count are left over from earlier builds and keep their vectors'
        // capacity, so every field is reset here before reuse.
        if (m_list.used == m_list.batches.size()) m_list.batches.emplace_back();
        UiHitList::Batch& batch = m_list.batches[m_list.used];
        batch.sortingOrder = sortingOrder;
        batch.path.assign(path.begin(), path.end());
        batch.items.clear();
        batch.drawn = 0;
        return m_list.used++;
    }

    void Add(const Graphic& graphic, const RectTransform& /*rt*/, const WalkState& state) {
        UiHitList::Batch& batch = m_list.batches[state.batch];
        // Counted before the hit test, so graphics that take no hits still use up a depth and the
        // others keep their place in drawing order.
        const int depth = batch.drawn++;
        if (!HitsStopHere(graphic, state)) return;
        batch.items.push_back({&graphic, state.root, batch.sortingOrder, depth, state.clipped, state.clip});
    }

private:
    UiHitList& m_list;
};

template <class Sink>
class Walker {
public:
    explicit Walker(Sink& sink) : m_sink(sink) {}

    void Visit(GameObject& go, WalkState state, std::vector<int>& path, bool isRoot) {
        if (!go.ActiveInHierarchy()) return;
        m_sink.Enter(go);
        auto* rt = go.GetTransform().As<RectTransform>();
        if (rt) rt->SyncWithParent();
        // The root's batch was already opened by WalkRootCanvases; treating its canvas as nested
        // could open a second one.
        if (!isRoot) {
            if (const Canvas* nested = go.GetComponent<Canvas>()) {
                // A disabled canvas hides everything under it.
                if (!nested->Enabled()) {
                    m_sink.NotDescended();
                    return;
                }
                if (nested->OverrideSorting()) {
                    state.batch = m_sink.OpenBatch(nested->SortingOrder(), path);
                    // Pointer hits do not look past a canvas that sorts on its own.
                    state.groupsBlock = true;
                }
            }
        }
        for (size_t i = 0; i < go.ComponentCount(); ++i) {
            const auto* group = go.ComponentAt(i).As<CanvasGroup>();
            if (!group || !group->Enabled()) continue;
            if (group->IgnoreParentGroups()) {
                state.alpha = group->Alpha();
                state.groupsBlock = group->BlocksRaycasts();
            } else {
                // Nested groups multiply: 0.5 inside 0.5 gives 0.25, while a group that ignores
                // its parents starts afresh with its own values.
                state.alpha *= group->Alpha();
                state.groupsBlock = state.groupsBlock && group->BlocksRaycasts();
            }
        }
        bool drawOwnGraphics = true;
        if (const auto* mask = go.GetComponent<RectMask2D>(); mask && mask->Enabled() && rt) {
            const Rect area = rt->WorldRect();
            m_sink.Clipped(*rt, area);
            state.clip = state.clipped ? Intersect(state.clip, area) : area;
            state.clipped = true;
            // With its graphic hidden, a mask's own graphics are not added at all, so they take
            // neither hits nor a depth; its children are still visited.
            if (const auto* stencil = mask->As<Mask>()) drawOwnGraphics = stencil->ShowMaskGraphic();
        }
        if (rt) {
            for (size_t i = 0; i < go.ComponentCount(); ++i) {
                const auto* graphic = go.ComponentAt(i).As<Graphic>();
                if (!graphic || !graphic->IsActiveAndEnabled()) continue;
                if (drawOwnGraphics) m_sink.Add(*graphic, *rt, state);
            }
        }
        for (size_t i = 0; i < go.ChildCount(); ++i) {
            // The path grows and shrinks with the walk, so a nested batch gets a place comparable
            // with that of a root canvas.
            path.push_back(static_cast<int>(i));
            Visit(go.ChildAt(i), state, path, false);
            path.pop_back();
        }
    }

private:
    Sink& m_sink;
};

// The object's place in the hierarchy, scene first, into `path` (reused, so nothing is allocated once warm).
void HierarchyPath(const GameObject& object, std::vector<int>& path) {
    // Built from the object upwards, then reversed. For child 2 of child 0 of root 1 in scene 0
    // the pushes are 2, 0, 1, 0 and the result is 0, 1, 0, 2. An ancestor's path is a prefix of
    // its descendants' paths and so sorts before them.
    path.clear();
    SceneManager& scenes = Engine::Require().Scenes();
    int sceneRank = scenes.SceneCount();  // objects kept across loads sort after every loaded scene
    for (int i = 0; i < scenes.SceneCount(); ++i) {
        if (scenes.GetSceneAt(i) == object.Scene()) sceneRank = i;
    }
    const GameObject* top = &object;
    for (; top->Parent(); top = top->Parent()) path.push_back(top->GetTransform().GetSiblingIndex());
    // A root's place among its scene's roots, read in place (a transform's sibling index collects them).
    const engine::Scene scene = top->Scene();
    int rootIndex = static_cast<int>(scene.RootCount());
    for (size_t i = 0; i < scene.RootCount(); ++i) {
        if (scene.RootAt(i) == top) rootIndex = static_cast<int>(i);
    }
    path.push_back(rootIndex);
    path.push_back(sceneRank);
    std::reverse(path.begin(), path.end());
}

// Shared by the walk and IsHitListCurrent, which must pick the same canvases in the same order.
// Null entries are the gaps UiContext leaves while it updates.
bool IsWalkedRoot(const Canvas* canvas, bool screenOnly) {
    if (!canvas || !canvas->IsActiveAndEnabled()) return false;
    if (screenOnly && canvas->RenderMode() == platform::engine::RenderMode::WorldSpace) return false;
    return canvas->IsRootCanvas();
}

template <class Sink>
void WalkRootCanvases(Sink& sink, std::vector<int>& path, bool screenOnly) {
    Walker<Sink> walker(sink);
    const std::vector<Canvas*>& canvases = UiContext::Get().canvases;
    // By index: a walk only reads, but canvases enabled meanwhile are simply walked too.
    for (size_t i = 0; i < canvases.size(); ++i) {
        Canvas* canvas = canvases[i];
        if (!IsWalkedRoot(canvas, screenOnly)) continue;
        HierarchyPath(canvas->GetGameObject(), path);
        WalkState state;
        state.root = canvas;
        state.batch = sink.OpenBatch(canvas->SortingOrder(), path);
        walker.Visit(canvas->GetGameObject(), state, path, true);
    }
}

}  // namespace

UiDrawList BuildDrawList() {
    Canvas::ForceUpdateCanvases();
    std::vector<Batch> batches;
    DrawSink sink(batches);
    std::vector<int> path;
    WalkRootCanvases(sink, path, false);
    // On equal sorting order the canvas earlier in the hierarchy comes first, and a nested canvas
    // follows the one that contains it.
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

namespace {

// Mirrors Walker::Visit's way through the tree, comparing instead of collecting.
bool SameTree(const GameObject& go, const UiHitList& list, size_t& k) {
    // Inactive objects use up no node, as Visit does not record them. One deactivated since the
    // build shows up as a mismatch at the next node, or as a leftover at the end.
    if (!go.ActiveInHierarchy()) return true;
    if (k >= list.nodes.size()) return false;
    const UiHitList::Node& node = list.nodes[k++];
    if (node.object != &go || node.children != go.ChildCount()) return false;
    // Nothing below a disabled canvas was recorded, so its children must not be compared. Enabling
    // it again is not noticed here and has to arrive through UiContext::HitsChanged.
    if (!node.descended) return true;
    for (size_t i = 0; i < go.ChildCount(); ++i) {
        if (!SameTree(go.ChildAt(i), list, k)) return false;
    }
    return true;
}

}  // namespace

bool IsHitListCurrent(const UiHitList& list) {
    if (list.screenWidth != Screen::Width() || list.screenHeight != Screen::Height()) return false;
    size_t k = 0;
    for (const Canvas* canvas : UiContext::Get().canvases) {
        if (IsWalkedRoot(canvas, true) && !SameTree(canvas->GetGameObject(), list, k)) return false;
    }
    // Catches recorded objects the walk no longer reaches, such as those of a canvas disabled
    // since. It must come before the clip loop, which dereferences stored pointers that are known
    // to be alive only once the tree matches.
    if (k != list.nodes.size()) return false;
    // The masks' objects are the ones walked, so they are alive.
    for (const UiHitList::Clip& clip : list.clips) {
        if (clip.rect->WorldRect() != clip.area) return false;
    }
    return true;
}

void BuildHitList(UiHitList& list) {
    list.used = 0;
    list.items.clear();
    list.nodes.clear();
    list.clips.clear();
    list.screenWidth = Screen::Width();
    list.screenHeight = Screen::Height();
    HitSink sink(list);
    WalkRootCanvases(sink, list.path, true);
    // The draw list's order (a stable sort by order, then place); sorting indices allocates nothing.
    list.order.clear();
    for (size_t i = 0; i < list.used; ++i) list.order.push_back(i);
    std::sort(list.order.begin(), list.order.end(), [&list](size_t a, size_t b) {
        const UiHitList::Batch& x = list.batches[a];
        const UiHitList::Batch& y = list.batches[b];
        if (x.sortingOrder != y.sortingOrder) return x.sortingOrder < y.sortingOrder;
        if (x.path != y.path) return x.path < y.path;
        return a < b;
    });
    // Turns depths within a batch into depths across all batches: if the first batch drew 3
    // graphics, depth 1 in the second becomes 4. The drawn count is added, not the number of
    // items, because some graphics draw without taking hits.
    int drawn = 0;
    for (size_t index : list.order) {
        const UiHitList::Batch& batch = list.batches[index];
        for (UiHitItem item : batch.items) {
            item.depth += drawn;
            list.items.push_back(item);
        }
        drawn += batch.drawn;
    }
}

}  // namespace platform::engine
