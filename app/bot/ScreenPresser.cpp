#include "bot/ScreenPresser.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/UiContext.h"

namespace app::bot {

using namespace platform::engine;

namespace {

bool OnScreenCanvas(const Button& button) {
    const Canvas* canvas = button.GetGameObject().GetComponentInParent<Canvas>();
    // The root canvas decides, so a button on a nested canvas is judged by the outermost one's
    // render mode.
    if (canvas) canvas = canvas->RootCanvas();
    return canvas && canvas->RenderMode() != RenderMode::WorldSpace;
}

bool IsInside(const GameObject* hit, const GameObject& target) {
    // Climbs from the hit object to its ancestors, so a hit on a label inside the button counts as
    // the button. A null hit gives false.
    for (const Transform* t = hit ? &hit->GetTransform() : nullptr; t; t = t->Parent()) {
        if (&t->GetGameObject() == &target) return true;
    }
    return false;
}

// The loaded scenes in order, then the one of the objects kept across loads.
int SceneRank(const GameObject& object) {
    SceneManager& scenes = Engine::Require().Scenes();
    for (int i = 0; i < scenes.SceneCount(); ++i) {
        if (scenes.GetSceneAt(i) == object.Scene()) return i;
    }
    return scenes.SceneCount();
}

int Depth(const GameObject& object) {
    int depth = 0;
    for (const GameObject* go = object.Parent(); go; go = go->Parent()) ++depth;
    return depth;
}

// `a` comes before `b` in a walk of the scenes' hierarchies (parents before children, siblings in order).
bool EarlierInHierarchy(const GameObject& a, const GameObject& b) {
    if (const int ra = SceneRank(a), rb = SceneRank(b); ra != rb) return ra < rb;
    const GameObject* x = &a;
    const GameObject* y = &b;
    int dx = Depth(a);
    int dy = Depth(b);
    for (; dx > dy; --dx) x = x->Parent();
    for (; dy > dx; --dy) y = y->Parent();
    if (x == y) return Depth(a) < Depth(b);  // one holds the other
    while (x->Parent() != y->Parent()) {
        x = x->Parent();
        y = y->Parent();
    }
    return x->GetTransform().GetSiblingIndex() < y->GetTransform().GetSiblingIndex();
}

}  // namespace

Vector2 ScreenPresser::Centre(const Button& button) {
    const auto* rect = dynamic_cast<const RectTransform*>(&button.GetTransform());
    // Choose skips buttons without a RectTransform, so this fallback is never pressed from there.
    if (!rect) return {0, 0};
    const Rect area = rect->WorldRect();
    return {area.x + area.width * 0.5f, area.y + area.height * 0.5f};
}

Button* ScreenPresser::Choose() {
    const EventSystem& events = EventSystem::Current();
    // Held by Refs: a hit test brings the layouts up to date first, and a layout's callback may destroy.
    Ref<Button> best;
    RaycastResult bestHit;
    // The world's live buttons, not a walk of every scene: only an enabled button on an active object can
    // be pressed. A press that changes the screen may enable or disable buttons, but not while choosing.
    const std::vector<Button*>& buttons = UiContext::Get().buttons;
    for (size_t i = 0; i < buttons.size(); ++i) {
        const Ref<Button> candidate(buttons[i]);
        if (!candidate->IsActiveAndEnabled() || !candidate->IsInteractable()) continue;
        if (!dynamic_cast<const RectTransform*>(&candidate->GetTransform())) continue;
        const RaycastResult hit = events.Raycast(Centre(*candidate));
        Button* button = candidate.Get();
        if (!button || !hit.IsValid() || !IsInside(hit.gameObject.Get(), button->GetGameObject())) continue;
        if (!OnScreenCanvas(*button)) continue;
        // Drawing order within a canvas says nothing of which button matters: the first one does.
        const bool higher = best && hit.sortingOrder > bestHit.sortingOrder;
        const bool tiedEarlier = best && hit.sortingOrder == bestHit.sortingOrder &&
                                 EarlierInHierarchy(button->GetGameObject(), best->GetGameObject());
        if (!best || higher || tiedEarlier) {
            best = button;
            bestHit = hit;
        }
    }
    return best.Get();
}

FingerStep ScreenPresser::Next(const FingerState& finger, bool mayPress, std::optional<Button*> choice) {
    ++m_framesSincePress;
    // A press is a tap: lifted on the frame after it went down, where it went down.
    if (finger.down) return FingerStep::Up(finger.position);
    Button* chosen = choice ? *choice : Choose();
    if (!chosen) {
        m_seen = nullptr;
        m_seenFrames = 0;
        return FingerStep::Stay();
    }
    if (m_seen.Get() != chosen) {
        m_seen = chosen;
        m_seenFrames = 0;
    }
    ++m_seenFrames;
    if (!mayPress || m_seenFrames < kSettleFrames || m_framesSincePress < kPressGapFrames) return FingerStep::Stay();
    ++m_presses;
    m_framesSincePress = 0;
    return FingerStep::Down(Centre(*chosen));
}

// The gap since the last press and the total are kept, so a reset cannot bring two presses closer
// together.
void ScreenPresser::Reset() {
    m_seen = nullptr;
    m_seenFrames = 0;
}

}  // namespace app::bot
