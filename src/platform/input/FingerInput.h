// Touch input: fingers fed by the front end, the bot or a test, turned into per-frame finger events.
//
// Feeds are queued and applied in the engine's Input phase of the next Step, in feed order. Each frame,
// for each finger in the order they went down: OnFingerDown (the frame it goes down), OnFingerUpdate
// (every frame it is on the screen, moved or not, including the frame it is lifted, so the last
// movement is not lost), OnFingerTap (a tap), OnFingerUp (the frame it is lifted). A lifted finger is
// dropped at the start of the next frame, so a Finger& stays valid through the frame's events.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Event.h"
#include "platform/input/Finger.h"

namespace platform::input {

class FingerInput final : public engine::WorldService {
public:
    // Density the scaled deltas are expressed in: at 160 dpi a scaled pixel is a screen pixel.
    static constexpr float kReferenceDpi = 160.0f;

    // The current world's service, made on first use; every world has its own fingers.
    static FingerInput& Instance();

    // Hooks the engine's Input phase. Game code uses Instance(); own instances are for isolated tools.
    explicit FingerInput(engine::Engine& engine);
    FingerInput(const FingerInput&) = delete;
    FingerInput& operator=(const FingerInput&) = delete;

    void FeedDown(int id, Vector2 screen);
    void FeedMove(int id, Vector2 screen);
    void FeedUp(int id, Vector2 screen);
    // Lifts every finger where it is (the window lost focus, the app paused); none of them is a tap.
    void FeedCancelAll();

    engine::EventSink<Finger&> OnFingerDown() { return m_onDown.Sink(); }
    engine::EventSink<Finger&> OnFingerUpdate() { return m_onUpdate.Sink(); }
    engine::EventSink<Finger&> OnFingerUp() { return m_onUp.Sink(); }
    engine::EventSink<Finger&> OnFingerTap() { return m_onTap.Sink(); }
    // Raised at the start of each Input phase, before the queue is applied: scripted sources feed here
    // so that their feeds count for the same frame.
    engine::EventSink<> BeforeFingers() { return m_beforeFingers.Sink(); }

    // The fingers on the screen now (not those lifted this frame).
    std::vector<Finger*> GetFingers(bool ignoreStartedOverGui = false) const;

    // Asked once when a finger goes down (StartedOverGui), e.g. the UI event system's hit test.
    void SetOverGuiPredicate(std::function<bool(Vector2)> predicate) { m_overGui = std::move(predicate); }
    bool IsOverGui(Vector2 screen) const { return m_overGui && m_overGui(screen); }

    // Screen pixels to scaled pixels: kReferenceDpi / Screen::Dpi(), 1 when the density is unknown.
    static float ScalingFactor();
    // A tap is lifted within TapThreshold seconds after going down and moved less than
    // SwipeThreshold scaled pixels.
    float TapThreshold() const { return m_tapThreshold; }
    void SetTapThreshold(float seconds) { m_tapThreshold = seconds; }
    float SwipeThreshold() const { return m_swipeThreshold; }
    void SetSwipeThreshold(float scaledPixels) { m_swipeThreshold = scaledPixels; }

private:
    enum class FeedKind { Down, Move, Up, Cancel };
    struct Feed {
        FeedKind kind;
        int id;
        Vector2 screen;
    };

    void Tick();
    // False when the feed must wait for the next frame.
    bool Apply(const Feed& feed);
    Finger* Find(int id) const;

    engine::Engine& m_engine;
    engine::Connection m_phase;
    std::vector<Feed> m_queue;
    // Storage Tick reuses from frame to frame.
    std::vector<Feed> m_applying;
    std::vector<Feed> m_waiting;
    std::vector<Finger*> m_ticking;
    std::vector<std::unique_ptr<Finger>> m_fingers;  // in the order they went down
    std::function<bool(Vector2)> m_overGui;
    float m_tapThreshold = 0.2f;
    float m_swipeThreshold = 50.0f;

    engine::Event<Finger&> m_onDown;
    engine::Event<Finger&> m_onUpdate;
    engine::Event<Finger&> m_onUp;
    engine::Event<Finger&> m_onTap;
    engine::Event<> m_beforeFingers;
};

}  // namespace platform::input
