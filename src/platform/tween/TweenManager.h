// Owns the running tweens of one Engine and advances them in the engine's Tweens phase.
//
// Made on first use; the engine's phase callback holds it, so it dies with its engine and a new engine
// starts without tweens. Tweens are named by slot + generation + manager serial, so a handle to a killed
// tween, or to a tween of an earlier engine, resolves to nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/tween/Tween.h"
#include "platform/tween/TweenId.h"

namespace platform::engine {
class Engine;
}

namespace platform::tween {

namespace detail {
struct TweenSlotRef {
    uint32_t slot = 0;
    uint32_t generation = 0;
    uint32_t manager = 0;
    friend bool operator==(const TweenSlotRef&, const TweenSlotRef&) = default;
};
}  // namespace detail

class TweenManager {
public:
    explicit TweenManager(engine::Engine& engine);
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // The running engine's manager, or null when no tween was made since the engine started.
    static TweenManager* Current() { return s_current; }
    // The running engine's manager, made on first use; needs a running Engine.
    static TweenManager& Require();

    // Takes a new tween into the update list; it plays from the next Tweens phase.
    detail::TweenSlotRef Add(std::unique_ptr<Tween> tween);
    Tween* Find(const detail::TweenSlotRef& ref) const;
    // Takes a top-level tween out of the update list, for a sequence to own.
    std::unique_ptr<Tween> Adopt(Tween& tween);
    // A killed tween gives its slot back at once; its memory goes at the end of the next update.
    void Release(Tween& tween);

    // Matches the tweens whose id, or whose target, is `key`. Nested tweens are reached through their sequence.
    int Kill(const TweenId& key, bool complete);
    int KillAll(bool complete);
    bool IsTweening(const TweenId& key, bool alsoCheckIfIsPlaying) const;
    int TotalPlaying() const;
    int TotalActive() const;
    void SetCapacity(int tweeners, int sequences);

    // One frame: every top-level tween made before this call moves by the frame's time.
    void Update();

private:
    struct Slot {
        Tween* tween = nullptr;
        uint32_t generation = 1;
    };

    static bool Matches(const Tween& tween, const TweenId& key);
    void Compact();

    static TweenManager* s_current;
    static uint32_t s_nextSerial;

    engine::Engine& m_engine;
    uint32_t m_serial;
    std::vector<Slot> m_slots;
    std::vector<uint32_t> m_freeSlots;
    std::vector<std::unique_ptr<Tween>> m_active;
    int m_updating = 0;
    bool m_needsCompact = false;
};

}  // namespace platform::tween
