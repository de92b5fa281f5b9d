// Owns the running tweens of one world and advances them in the world's Tweens phase.
//
// A service of the world, made on first use: it dies with its world and every world has its own. Tweens
// are named by slot + generation + manager identity, so a handle to a killed tween, to a tween of a dead
// world or to one of another world resolves to nothing.
//
// The manager also holds the tweens' memory: blocks by size, kept when a tween dies and handed to the
// next tween of that size, so a world that has warmed up starts tweens without going to the heap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/KeptBlocks.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenId.h"

namespace platform::tween {

namespace detail {
struct SequenceItem;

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

    // A new tween in this manager's memory; Add puts it in the update list.
    template <class T, class... Args>
    TweenPtr Make(Args&&... args);
    // Takes a new tween into the update list; it plays from the next Tweens phase.
    detail::TweenSlotRef Add(TweenPtr tween);
    Tween* Find(const detail::TweenSlotRef& ref) const;
    // Takes a top-level tween out of the update list, for a sequence to own.
    TweenPtr Adopt(Tween& tween);
    // Empty item lists with room, kept from dead sequences for new ones.
    std::vector<detail::SequenceItem> TakeItemList();
    void KeepItemList(std::vector<detail::SequenceItem>&& items);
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
    friend struct detail::TweenDeleter;

    struct Slot {
        Tween* tween = nullptr;
        uint32_t generation = 1;
    };
    static bool Matches(const Tween& tween, const TweenId& key);
    void Compact();
    static void Destroy(Tween* tween);

    engine::Engine& m_engine;
    std::shared_ptr<const char> m_identity = std::make_shared<const char>();
    engine::Connection m_phase;
    std::vector<Slot> m_slots;
    std::vector<uint32_t> m_freeSlots;
    engine::detail::KeptBlocks m_blocks;  // the tweens' memory
    size_t m_blocksInUse = 0;
    std::vector<TweenPtr> m_active;
    std::vector<TweenPtr> m_spareDead;  // the dead list's storage between compactions
    std::vector<std::vector<detail::SequenceItem>> m_spareItemLists;
    int m_updating = 0;
    bool m_needsCompact = false;
};

template <class T, class... Args>
TweenPtr TweenManager::Make(Args&&... args) {
    static_assert(std::is_base_of_v<Tween, T>);
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "blocks have the heap's alignment");
    constexpr auto blockClass = static_cast<uint32_t>(engine::detail::KeptBlocks::ClassOf(sizeof(T)));
    void* block = m_blocks.Take(blockClass);
    T* made = nullptr;
    try {
        made = new (block) T(std::forward<Args>(args)...);
    } catch (...) {
        m_blocks.Give(block, blockClass);
        throw;
    }
    ++m_blocksInUse;
    Tween& tween = *made;
    tween.m_manager = this;
    tween.m_blockClass = blockClass;
    return TweenPtr(made);
}

}  // namespace platform::tween
