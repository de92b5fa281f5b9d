/*
 * Turns queued touch feeds into per-frame finger events and maps finger positions to world points.
 * The feed calls only append to m_queue; Tick, run in the engine's Input phase, drops the fingers
 * lifted last frame, ages the rest, applies the queue through Apply and then raises the events. A
 * feed that cannot be applied yet goes back into m_queue. Fingers are added and removed only
 * inside Tick, so a feed made by a handler leaves the finger it was given in place.
 */
#include "platform/input/FingerInput.h"

#include <algorithm>

#include "platform/engine/Application.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Log.h"

namespace platform::input {

// ---- Finger ----

namespace {
Vector3 ScreenToWorld(Vector2 screen, float distance, const engine::Camera* camera) {
    if (!camera) camera = engine::Camera::Main();
    if (!camera) {
        engine::Log::Error("Finger world position needs a camera: pass one or tag one \"MainCamera\".");
        return Vector3(0.0f);
    }
    return camera->ScreenToWorldPoint(Vector3(screen, distance));
}
}  // namespace

Vector3 Finger::GetWorldPosition(float distance, const engine::Camera* camera) const {
    return ScreenToWorld(m_screen, distance, camera);
}

Vector3 Finger::GetLastWorldPosition(float distance, const engine::Camera* camera) const {
    return ScreenToWorld(m_last, distance, camera);
}

Vector3 Finger::GetStartWorldPosition(float distance, const engine::Camera* camera) const {
    return ScreenToWorld(m_start, distance, camera);
}

Vector3 Finger::GetWorldDelta(float distance, const engine::Camera* camera) const {
    // The camera is settled once, so both points come from the same one and a missing camera is
    // logged once, not twice.
    if (!camera) camera = engine::Camera::Main();
    if (!camera) return ScreenToWorld(m_screen, distance, nullptr);  // logs, answers zero
    return GetWorldPosition(distance, camera) - GetLastWorldPosition(distance, camera);
}

// ---- FingerInput ----

FingerInput& FingerInput::Instance() {
    return engine::Engine::Require().Service<FingerInput>();
}

FingerInput::FingerInput(engine::Engine& engine)
    : m_engine(engine), m_phase(engine.AddPhaseCallback(engine::EnginePhase::Input, [this] { Tick(); })) {}

void FingerInput::FeedDown(int id, Vector2 screen) {
    m_queue.push_back({FeedKind::Down, id, screen});
}
void FingerInput::FeedMove(int id, Vector2 screen) {
    m_queue.push_back({FeedKind::Move, id, screen});
}
void FingerInput::FeedUp(int id, Vector2 screen) {
    m_queue.push_back({FeedKind::Up, id, screen});
}

// Replays the queue over the fingers now down to find which will still be down at its end, and
// where. With finger 1 at (10, 10) and a queue of move 1 to (20, 20), down 2, up 2, only a cancel
// of 1 at (20, 20) is added.
void FingerInput::FeedCancelAll() {
    // Fingers with a down still queued are lifted after it.
    std::vector<std::pair<int, Vector2>> open;
    for (const auto& f : m_fingers) {
        if (f->IsDown()) open.emplace_back(f->Index(), f->ScreenPosition());
    }
    for (const Feed& feed : m_queue) {
        auto it = std::find_if(open.begin(), open.end(), [&](const auto& o) { return o.first == feed.id; });
        if (feed.kind == FeedKind::Up || feed.kind == FeedKind::Cancel) {
            if (it != open.end()) open.erase(it);
        } else if (it != open.end()) {
            // Apply moves a finger to its cancel's position, so the cancel must carry the latest
            // queued one or the finger would jump back.
            it->second = feed.screen;
        } else if (feed.kind == FeedKind::Down) {
            open.emplace_back(feed.id, feed.screen);
        }
    }
    for (const auto& [id, screen] : open) m_queue.push_back({FeedKind::Cancel, id, screen});
}

float FingerInput::ScalingFactor() {
    const float dpi = engine::Screen::Dpi();
    return dpi > 0 ? kReferenceDpi / dpi : 1.0f;
}

Finger* FingerInput::Find(int id) const {
    for (const auto& f : m_fingers) {
        if (f->m_index == id) return f.get();
    }
    return nullptr;
}

std::vector<Finger*> FingerInput::GetFingers(bool ignoreStartedOverGui) const {
    std::vector<Finger*> out;
    for (const auto& f : m_fingers) {
        if (!f->IsDown()) continue;
        if (ignoreStartedOverGui && f->StartedOverGui()) continue;
        out.push_back(f.get());
    }
    return out;
}

bool FingerInput::Apply(const Feed& feed) {
    Finger* finger = Find(feed.id);
    switch (feed.kind) {
        case FeedKind::Down:
            if (finger && finger->m_up) return false;  // the id is reused: the new finger starts next frame
            if (finger) {
                finger->m_screen = feed.screen;  // a repeated down is a move
            } else {
                m_fingers.push_back(std::make_unique<Finger>(feed.id, feed.screen, IsOverGui(feed.screen)));
                m_fingers.back()->m_scale = ScalingFactor();
            }
            return true;
        case FeedKind::Move:
            if (finger && !finger->m_up) finger->m_screen = feed.screen;
            return true;
        case FeedKind::Up:
        case FeedKind::Cancel:
            if (finger && !finger->m_up) {
                finger->m_screen = feed.screen;
                finger->m_up = true;
                finger->m_cancelled = feed.kind == FeedKind::Cancel;
            }
            return true;
    }
    return true;
}

void FingerInput::Tick() {
    std::erase_if(m_fingers, [](const std::unique_ptr<Finger>& f) { return f->m_up; });
    m_beforeFingers.Invoke();

    const float dt = m_engine.UnscaledDeltaTime();
    const float scale = ScalingFactor();
    for (const auto& f : m_fingers) {
        // Done before the feeds are applied, so that ScreenDelta spans just this frame's movement.
        // Fingers created below miss this loop and keep m_down true and age 0 for their first
        // frame.
        f->m_last = f->m_screen;
        f->m_age += dt;
        f->m_down = false;
        f->m_scale = scale;
    }

    // Handlers may feed more; those go to the next frame. The lists trade places rather than being made anew,
    // so a frame allocates nothing once they have grown.
    std::vector<Feed> queue = std::move(m_applying);
    queue.swap(m_queue);
    m_queue.clear();
    std::vector<Feed> later = std::move(m_waiting);
    later.clear();
    for (const Feed& feed : queue) {
        // Once one feed of an id waits, the rest of that id waits behind it.
        const bool blocked = std::any_of(later.begin(), later.end(), [&](const Feed& l) { return l.id == feed.id; });
        // With up, down, up queued for a finger on the screen, the first up is applied and the
        // down waits until the lifted finger is dropped. Were the second up not held too, it would
        // be ignored now and the new finger would stay down.
        if (blocked || !Apply(feed)) later.push_back(feed);
    }
    // Waiting feeds go back before the finger events are raised, so they stay ahead of what those
    // handlers feed.
    later.swap(m_queue);
    m_waiting = std::move(later);
    queue.clear();
    m_applying = std::move(queue);

    for (const auto& f : m_fingers) {
        if (f->m_up && !f->m_cancelled) {
            // Age is 0 in the frame a finger goes down, so one pressed and lifted in a single
            // frame can be a tap. At 320 dpi the scale is 0.5: a swipe of 90 pixels counts as 45
            // and stays under the default threshold of 50.
            f->m_tap = f->m_age <= m_tapThreshold && glm::length(f->SwipeScaledDelta()) < m_swipeThreshold;
        }
    }

    std::vector<Finger*> fingers = std::move(m_ticking);
    fingers.clear();
    for (const auto& f : m_fingers) fingers.push_back(f.get());
    for (Finger* f : fingers) {
        if (f->m_down) m_onDown.Invoke(*f);
        m_onUpdate.Invoke(*f);
        if (f->m_tap) m_onTap.Invoke(*f);
        if (f->m_up) m_onUp.Invoke(*f);
    }
    fingers.clear();
    m_ticking = std::move(fingers);
}

}  // namespace platform::input
