/*
 * Keeps a canvas's place in the tree, its sorting order and its scale, and fits a root screen
 * canvas to the screen. Enabled canvases list themselves in the UiContext, and changes that affect
 * hit order call HitsChanged there. The root lookup is cached per canvas and checked against a
 * generation counter shared through that context, which each canvas advances when it is built or
 * destroyed. Sizing, scale and sorting all rest on that lookup.
 */
#include "platform/engine/ui/Canvas.h"

#include <algorithm>

#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/ui/CanvasScaler.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/UiContext.h"

namespace platform::engine {

void Canvas::SetSortingOrder(int order) {
    m_sortingOrder = order;
    UiContext::HitsChanged();
}

void Canvas::SetOverrideSorting(bool value) {
    m_overrideSorting = value;
    UiContext::HitsChanged();
}

void Canvas::SetRenderMode(platform::engine::RenderMode mode) {
    if (mode == m_renderMode) return;
    m_renderMode = mode;
    UiContext::HitsChanged();
    if (IsActiveAndEnabled() && IsRootCanvas()) UpdateRootRect();
}

Canvas::Canvas() {
    // A canvas added to an object already above others leaves their parent chain unchanged, so the
    // counter is what tells them to look for their root again.
    if (UiContext* context = UiContext::Find()) ++context->canvasGeneration;
}

Canvas::~Canvas() {
    // Canvases below this one may have found it as their root.
    if (UiContext* context = UiContext::Find()) ++context->canvasGeneration;
}

// The cached root holds while the generation is the same and the parent chain matches m_ancestors
// object by object. Otherwise the walk goes to the top and the last canvas met, the highest one,
// wins; with none above, the root is this canvas.
void Canvas::RefreshRoot() const {
    const uint64_t generation = UiContext::Get().canvasGeneration;
    if (m_rootGeneration == generation) {
        size_t i = 0;
        const GameObject* go = GetGameObject().Parent();
        for (; go && i < m_ancestors.size() && go == m_ancestors[i]; go = go->Parent()) ++i;
        // Both ends must be reached together: a leftover parent means the chain grew or changed, a
        // leftover entry means it got shorter.
        if (!go && i == m_ancestors.size()) return;
    }
    m_ancestors.clear();
    m_root = this;
    for (const GameObject* go = GetGameObject().Parent(); go; go = go->Parent()) {
        m_ancestors.push_back(go);
        if (const Canvas* c = go->GetComponent<Canvas>()) m_root = c;
    }
    m_rootGeneration = generation;
}

bool Canvas::IsRootCanvas() const {
    RefreshRoot();
    return m_root == this;
}

const Canvas* Canvas::RootCanvas() const {
    RefreshRoot();
    return m_root;
}

Canvas* Canvas::RootCanvas() {
    return const_cast<Canvas*>(std::as_const(*this).RootCanvas());
}

// Without an override, the order comes from the nearest canvas above that overrides sorting or is
// the root; other nested canvases are passed over. Under a root of order 0 and an overriding panel
// of order 5, a plain nested canvas set to 3 draws with 5.
int Canvas::EffectiveSortingOrder() const {
    if (m_overrideSorting) return m_sortingOrder;
    for (const GameObject* go = GetGameObject().Parent(); go; go = go->Parent()) {
        if (const Canvas* c = go->GetComponent<Canvas>()) {
            if (c->m_overrideSorting || c->IsRootCanvas()) return c->m_sortingOrder;
        }
    }
    return m_sortingOrder;
}

float Canvas::ScaleFactor() const {
    const Canvas* root = RootCanvas();
    // A world-space root uses its own factor even when it carries a scaler.
    if (root->m_renderMode == platform::engine::RenderMode::WorldSpace) return root->m_scaleFactor;
    const auto* scaler = root->GetComponent<CanvasScaler>();
    if (scaler && scaler->Enabled()) return scaler->ScaleFactor();
    return root->m_scaleFactor;
}

void Canvas::SetScaleFactor(float factor) {
    m_scaleFactor = factor > 0 ? factor : 1.0f;
    if (IsActiveAndEnabled() && IsRootCanvas()) UpdateRootRect();
}

RectTransform* Canvas::GetRectTransform() const {
    return GetTransform().As<RectTransform>();
}

Vector2 Canvas::Size() const {
    const RectTransform* rt = GetRectTransform();
    return rt ? rt->Size() : Vector2{0, 0};
}

void Canvas::UpdateRootRect() {
    RectTransform* rt = GetRectTransform();
    if (!rt || m_renderMode == platform::engine::RenderMode::WorldSpace) return;
    float scale = ScaleFactor();
    // Written as a negation so that NaN also falls back to 1; the divisions below need a positive
    // scale.
    if (!(scale > 0)) scale = 1.0f;
    const auto width = static_cast<float>(Screen::Width());
    const auto height = static_cast<float>(Screen::Height());
    // World space of a screen canvas is screen pixels (origin bottom left): the root sits at the
    // screen centre, scaled from canvas units to pixels.
    rt->SetAnchors({0, 0}, {0, 0});
    // With both anchors on one point the size delta is the size itself. A 1920x1080 screen at
    // scale 2 gives a 960x540 rectangle, scaled by 2 and centred at (960, 540).
    rt->SetPivot({0.5f, 0.5f});
    rt->SetSizeDelta({width / scale, height / scale});
    const Transform* parent = rt->Parent();
    const Vector3 parentScale = parent ? parent->LossyScale() : Vector3{1, 1, 1};
    // Dividing by the parent's scale cancels it out of the result; a parent flattened to zero on
    // an axis gives 0 there instead of infinity.
    auto safeDiv = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
    const Vector3 localScale{safeDiv(scale, parentScale.x), safeDiv(scale, parentScale.y),
                             safeDiv(scale, parentScale.z)};
    if (rt->LocalScale() != localScale) rt->SetLocalScale(localScale);
    if (rt->Rotation() != Math::Identity()) rt->SetRotation(Math::Identity());
    const Vector3 centre{width * 0.5f, height * 0.5f, 0.0f};
    if (rt->Position() != centre) rt->SetPosition(centre);
}

void Canvas::ForceUpdateCanvases() {
    UiContext& context = UiContext::Get();
    context.Update();
}

void Canvas::Awake() {
    if (!GetRectTransform()) {
        Log::Error("Canvas on '" + Name() +
                   "' needs a RectTransform; create its object with GameObject::Create<RectTransform>.");
    }
}

void Canvas::OnEnable() {
    UiContext::Get().canvases.push_back(this);
    UiContext::HitsChanged();
    if (IsRootCanvas()) UpdateRootRect();
}

void Canvas::OnDisable() {
    if (UiContext* context = UiContext::Find()) context->Forget(context->canvases, this);
    UiContext::HitsChanged();
}

}  // namespace platform::engine
