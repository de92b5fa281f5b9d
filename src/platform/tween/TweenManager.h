// Owns the running tweens of one world and advances them in the world's Tweens phase.
//
// A service of the world, made on first use: it dies with its world and every world has its own. Tweens
// are named by slot + generation + manager identity, so a handle to a killed tween, to a tween of a dead
// world or to one of another world resolves to nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenId.h"

namespace platform::tween {

namespace detail {
struct TweenSlotRef {
    uint32_t slot = 0;
    uint32_t generation = 0;
    // The manager's identity: a weak reference keeps its control block, so a later manager never looks
    // the same, even at the same address.
    std::weak_ptr<const void> manager;

    template <class Identity>  // a weak or a shared pointer
    bool SameManager(const Identity& other) const {
        return !manager.owner_before(other) && !other.owner_before(manager);
    }
    friend bool operator==(const TweenSlotRef& a, const TweenSlotRef& b) {
        return a.slot == b.slot && a.generation == b.generation && a.SameManager(b.manager);
    }
};
}  // namespace detail

class TweenManager final : public engine::WorldService {
public:
    explicit TweenManager(engine::Engine& engine);
    ~TweenManager() override;
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // The current world's manager, or null when it made no tween yet (or there is no world).
    static TweenManager* Current();
    // The current world's manager, made on first use; needs a world.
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

    engine::Engine& m_engine;
    std::shared_ptr<const char> m_identity = std::make_shared<const char>();
    engine::Connection m_phase;
    std::vector<Slot> m_slots;
    std::vector<uint32_t> m_freeSlots;
    std::vector<std::unique_ptr<Tween>> m_active;
    std::vector<std::unique_ptr<Tween>> m_spareDead;  // the dead list's storage between compactions
    int m_updating = 0;
    bool m_needsCompact = false;
};

}  // namespace platform::tween
