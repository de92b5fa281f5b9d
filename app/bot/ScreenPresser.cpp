/*
 * Chooses a reachable button and taps it once it has stayed the choice long enough. Next runs the
 * choice again each frame and counts how long it has held; a press needs both that count and the
 * gap since the last press to be reached.
 */
#include "bot/ScreenPresser.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/RectTransform.h"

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

}  // namespace

Vector2 ScreenPresser::Centre(const Button& button) {
    const auto* rect = dynamic_cast<const RectTransform*>(&button.GetTransform());
    // Choose skips buttons without a RectTransform, so this fallback is never pressed from there.
    if (!rect) return {0, 0};
    const Rect area = rect->WorldRect();
    return {area.x + area.width * 0.5f, area.y + area.height * 0.5f};
}

Button* ScreenPresser::Choose() {
    Engine& world = Engine::Require();
    const EventSystem& events = EventSystem::Current();
    Button* best = nullptr;
    RaycastResult bestHit;
    SceneManager& scenes = world.Scenes();
    std::vector<Scene> all;
    for (int i = 0; i < scenes.SceneCount(); ++i) all.push_back(scenes.GetSceneAt(i));
    // Added last, so on equal sorting orders a button in an ordinary scene wins over a persistent
    // one.
    all.push_back(scenes.DontDestroyOnLoadScene());
    for (const Scene& scene : all) {
        if (!scene.IsValid()) continue;
        for (GameObject* root : scene.GetRootGameObjects()) {
            for (Button* button : root->GetComponentsInChildren<Button>()) {
                if (!button->IsActiveAndEnabled() || !button->IsInteractable()) continue;
                if (!dynamic_cast<const RectTransform*>(&button->GetTransform()) || !OnScreenCanvas(*button)) continue;
                const RaycastResult hit = events.Raycast(Centre(*button));
                if (!hit.IsValid() || !IsInside(hit.gameObject.Get(), button->GetGameObject())) continue;
                // Drawing order within a canvas says nothing of which button matters: the first one does.
                if (!best || hit.sortingOrder > bestHit.sortingOrder) {
                    best = button;
                    bestHit = hit;
                }
            }
        }
    }
    return best;
}

FingerStep ScreenPresser::Next(const FingerState& finger, bool mayPress) {
    ++m_framesSincePress;
    // A press is a tap: lifted on the frame after it went down, where it went down.
    if (finger.down) return FingerStep::Up(finger.position);
    Button* chosen = Choose();
    if (!chosen) {
        m_seen = nullptr;
        m_seenFrames = 0;
        return FingerStep::Stay();
    }
    // Settling belongs to one button: another choice starts again, and the frame that first shows
    // it counts as 1, so the earliest press is on the 20th frame.
    if (m_seen.Get() != chosen) {
        m_seen = chosen;
        m_seenFrames = 0;
    }
    ++m_seenFrames;
    // The counters above run even while presses are held back, so a settled button can be pressed
    // in the first frame that allows it.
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
