#include "platform/tween/TweenManager.h"

#include <utility>

#include "platform/engine/Check.h"
#include "platform/engine/Engine.h"
#include "platform/tween/Sequence.h"

namespace platform::tween {

TweenManager::TweenManager(engine::Engine& engine)
    : m_engine(engine), m_phase(engine.AddPhaseCallback(engine::EnginePhase::Tweens, [this] { Update(); })) {}

TweenManager::~TweenManager() {
    // The world is going away: tweens die without callbacks, their targets are gone or going.
    m_phase.Disconnect();
    m_active.clear();
    // Every tween lives in the update list or in a sequence there: all the blocks are back.
    ENGINE_CHECK(m_blocksInUse == 0, "tweens outlived the manager that holds their memory");
}

void TweenManager::Destroy(Tween* tween) {
    TweenManager& manager = *tween->m_manager;
    const uint32_t blockClass = tween->m_blockClass;
    // The block starts where the whole object does, whatever class the tween is.
    void* block = dynamic_cast<void*>(tween);
    tween->~Tween();
    --manager.m_blocksInUse;
    manager.m_blocks.Give(block, blockClass);
}

namespace detail {
void TweenDeleter::operator()(Tween* tween) const {
    TweenManager::Destroy(tween);
}
}  // namespace detail

TweenManager* TweenManager::Current() {
    engine::Engine* world = engine::Engine::Current();
    return world ? world->FindService<TweenManager>() : nullptr;
}

TweenManager& TweenManager::Require() {
    return engine::Engine::Require().Service<TweenManager>();
}

detail::TweenSlotRef TweenManager::Add(TweenPtr tween) {
    // Its memory is its maker's, which it lives with.
    ENGINE_CHECK_V(tween && tween->m_manager == this, {}, "adding a tween made by another manager");
    uint32_t index;
    if (!m_freeSlots.empty()) {
        index = m_freeSlots.back();
        m_freeSlots.pop_back();
    } else {
        index = static_cast<uint32_t>(m_slots.size());
        m_slots.emplace_back();
        // Room for every slot to come free, so that a release never allocates.
        m_freeSlots.reserve(m_slots.capacity());
    }
    Slot& slot = m_slots[index];
    slot.tween = tween.get();
    tween->m_slot = index;
    tween->m_activeIndex = static_cast<int64_t>(m_active.size());
    m_active.push_back(std::move(tween));
    // Room for every tween to die in one compaction, so that one never allocates.
    if (m_spareDead.capacity() < m_active.capacity()) m_spareDead.reserve(m_active.capacity());
    return {index, slot.generation, m_identity};
}

Tween* TweenManager::Find(const detail::TweenSlotRef& ref) const {
    // A ref from another manager can hold an index that is in range here, so the identity has to
    // match as well.
    if (ref.slot >= m_slots.size() || !ref.SameManager(m_identity)) return nullptr;
    const Slot& slot = m_slots[ref.slot];
    return slot.generation == ref.generation ? slot.tween : nullptr;
}

TweenPtr TweenManager::Adopt(Tween& tween) {
    ENGINE_CHECK_V(tween.m_manager == this && tween.m_activeIndex >= 0, nullptr,
                   "adopting a tween this manager does not run");
    TweenPtr owned = std::move(m_active[static_cast<size_t>(tween.m_activeIndex)]);
    tween.m_activeIndex = -1;
    m_needsCompact = true;
    return owned;
}

void TweenManager::Release(Tween& tween) {
    Slot& slot = m_slots[tween.m_slot];
    // Makes a second release harmless; without it the slot would enter m_freeSlots twice and be
    // shared by two tweens.
    if (slot.tween != &tween) return;
    slot.tween = nullptr;
    ++slot.generation;
    m_freeSlots.push_back(tween.m_slot);
    m_needsCompact = true;
}

std::vector<detail::SequenceItem> TweenManager::TakeItemList() {
    if (m_spareItemLists.empty()) return {};
    std::vector<detail::SequenceItem> items = std::move(m_spareItemLists.back());
    m_spareItemLists.pop_back();
    return items;
}

void TweenManager::KeepItemList(std::vector<detail::SequenceItem>&& items) {
    if (items.capacity() == 0) return;
    items.clear();
    m_spareItemLists.push_back(std::move(items));
}

bool TweenManager::Matches(const Tween& tween, const TweenId& key) {
    // Without this, an empty key would equal the id of each tween that was given none.
    if (key.IsNone()) return false;
    if (tween.m_id == key) return true;
    const void* object = key.Object();
    return object && tween.m_target == object;
}

int TweenManager::Kill(const TweenId& key, bool complete) {
    int killed = 0;
    // Tweens made by callbacks during the kill are left alone.
    const size_t n = m_active.size();
    for (size_t i = 0; i < n; ++i) {
        // Read through the index each time, since a callback may add tweens and reallocate the
        // vector. The tween itself does not move.
        Tween* tween = m_active[i].get();
        if (!tween || !tween->m_active || !Matches(*tween, key)) continue;
        tween->Kill(complete);
        ++killed;
    }
    return killed;
}

int TweenManager::KillAll(bool complete) {
    int killed = 0;
    const size_t n = m_active.size();
    for (size_t i = 0; i < n; ++i) {
        Tween* tween = m_active[i].get();
        if (!tween || !tween->m_active) continue;
        tween->Kill(complete);
        ++killed;
    }
    return killed;
}

bool TweenManager::IsTweening(const TweenId& key, bool alsoCheckIfIsPlaying) const {
    for (const auto& tween : m_active) {
        if (!tween || !tween->m_active || !Matches(*tween, key)) continue;
        if (!alsoCheckIfIsPlaying || tween->m_isPlaying) return true;
    }
    return false;
}

// Nested tweens are not in m_active, so a playing sequence counts as one.
int TweenManager::TotalPlaying() const {
    int count = 0;
    for (const auto& tween : m_active) {
        if (tween && tween->m_active && tween->m_isPlaying) ++count;
    }
    return count;
}

int TweenManager::TotalActive() const {
    int count = 0;
    for (const auto& tween : m_active) {
        if (tween && tween->m_active) ++count;
    }
    return count;
}

void TweenManager::SetCapacity(int tweeners, int sequences) {
    const size_t total = static_cast<size_t>(std::max(tweeners, 0)) + static_cast<size_t>(std::max(sequences, 0));
    m_active.reserve(total);
    m_slots.reserve(total);
    m_freeSlots.reserve(total);
    m_spareDead.reserve(total);
}

void TweenManager::Update() {
    ++m_updating;
    const float dt = m_engine.DeltaTime();
    const float unscaledDt = m_engine.UnscaledDeltaTime();
    // Tweens added by callbacks during this pass start with the next frame.
    const size_t n = m_active.size();
    for (size_t i = 0; i < n; ++i) {
        Tween* tween = m_active[i].get();
        if (tween && tween->m_active) tween->Advance(dt, unscaledDt);
    }
    --m_updating;
    // Only the outermost pass compacts; doing it in a nested one would shift entries under the
    // outer loop's index.
    if (m_updating == 0 && m_needsCompact) Compact();
}

void TweenManager::Compact() {
    m_needsCompact = false;
    // Dead tweens are destroyed after the list is whole again, in case their callbacks' captures reach back here.
    std::vector<TweenPtr> dead = std::move(m_spareDead);
    dead.clear();
    size_t write = 0;
    for (size_t read = 0; read < m_active.size(); ++read) {
        TweenPtr& entry = m_active[read];
        if (!entry) continue;
        if (!entry->m_active) {
            dead.push_back(std::move(entry));
            continue;
        }
        entry->m_activeIndex = static_cast<int64_t>(write);
        if (write != read) m_active[write] = std::move(entry);
        ++write;
    }
    m_active.resize(write);
    dead.clear();
    m_spareDead = std::move(dead);
}

}  // namespace platform::tween
