/*
 * Implements the strategies that pick a repeatable entry once the level index is past the
 * catalogue. The queue and random ones compute their answer from the level and the catalogue
 * alone. The other two answer from stored state when asked for the last drawn level or an earlier
 * one, and otherwise take the front of a stored queue, refill it when empty and write all the
 * state back. Positions in that state index the list built by Repeatables, not the catalogue
 * itself.
 */
#include <numeric>

#include "platform/di/DiContainer.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "tolmo/flow/levels/LevelsConfig.h"
#include "tolmo/remoteconfig/RemoteField.h"
#include "tolmo/util/ArrayExt.h"
#include "tolmo/util/PredictableRandom.h"

namespace Tolmo::GameCore::Configs {

using platform::engine::Log;

namespace {

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// Modulo that stays in 0 to count - 1 for negative values too: with count 3, -1 gives -1, then 2,
// and 4 gives 1. The count must not be zero.
size_t Wrapped(long long value, size_t count) {
    const long long n = static_cast<long long>(count);
    return static_cast<size_t>(((value % n) + n) % n);
}

}  // namespace

// ---- RepeatLevelsConfig ----

void RepeatLevelsConfig::Inject(platform::di::DiContainer& /*container*/) {}

std::vector<const RepeatLevelsConfig::LevelConfig*> RepeatLevelsConfig::Repeatables(
    const std::vector<LevelConfig>& levels) {
    std::vector<const LevelConfig*> repeatables;
    for (const LevelConfig& entry : levels) {
        if (entry.RepeatLevel) repeatables.push_back(&entry);
    }
    return repeatables;
}

const RepeatLevelsConfig::LevelConfig& RepeatLevelsConfig::NoRepeatable(std::string_view strategy, int level,
                                                                        const std::vector<LevelConfig>& levels) {
    const LevelConfig& fallback = LevelsConfig::FallbackEntry(levels, static_cast<int>(levels.size()));
    ReportOnce(level, std::string(strategy) + ": index out of range: level index " + std::to_string(level) +
                          " is past the end of the catalogue (" + std::to_string(levels.size()) +
                          " entries) and no entry is repeatable; answering level_id " + Quoted(fallback.LevelId));
    return fallback;
}

void RepeatLevelsConfig::ReportOnce(int level, const std::string& message) {
    // insert reports true only for a level not seen before. The set is shared by all of this
    // strategy object's reports, so the first message for a level silences later ones of any kind.
    if (m_reportedLevels.insert(level).second) Log::Error(message);
}

// ---- queue ----

const RepeatLevelsConfig::LevelConfig& RepeatQueueLevelsConfig::GetRepeatLevel(int level,
                                                                               const std::vector<LevelConfig>& levels) {
    const std::vector<const LevelConfig*> repeatables = Repeatables(levels);
    if (repeatables.empty()) return NoRepeatable(kConfigTypeName, level, levels);
    // With 10 entries of which 4 are repeatable, level 13 takes position 3 and level 14 starts
    // over at position 0. The subtraction is done in long long so that it cannot overflow.
    const LevelConfig& chosen = *repeatables[Wrapped(
        static_cast<long long>(level) - static_cast<long long>(levels.size()), repeatables.size())];
    // By id, so an id listed twice answers its first entry.
    for (const LevelConfig& entry : levels) {
        if (entry.LevelId == chosen.LevelId) return entry;
    }
    return chosen;
}

// ---- random ----

const RepeatLevelsConfig::LevelConfig& RepeatRandomLevelsConfig::GetRepeatLevel(
    int level, const std::vector<LevelConfig>& levels) {
    const std::vector<const LevelConfig*> repeatables = Repeatables(levels);
    if (repeatables.empty()) return NoRepeatable(kConfigTypeName, level, levels);
    int drawn = 0;
    {
        // The block limits the life of the seeded object to this one draw. The result indexes the
        // list directly, which relies on Range leaving out its upper bound.
        Tolmo::Util::PredictableRandom seeded(level);
        drawn = platform::engine::Random::Range(0, static_cast<int>(repeatables.size()));
    }
    return *repeatables[static_cast<size_t>(drawn)];
}

// ---- stored draw state ----

void StoredRepeatLevelsConfig::Inject(platform::di::DiContainer& container) {
    // When the container has no store, one set earlier is kept.
    if (auto* store = container.TryResolve<platform::store::IKeyValueStore>()) m_store = store;
}

std::string StoredRepeatLevelsConfig::QueueKey() const {
    return m_keyPrefix + ".rlik";
}
std::string StoredRepeatLevelsConfig::LastIndexKey() const {
    return m_keyPrefix + ".rlli";
}
std::string StoredRepeatLevelsConfig::LastLevelKey() const {
    return m_keyPrefix + ".rlll";
}
std::string StoredRepeatLevelsConfig::PreviousIndexKey() const {
    return m_keyPrefix + ".rlpi";
}

platform::store::IKeyValueStore& StoredRepeatLevelsConfig::Store() {
    if (m_store) return *m_store;
    // The error is logged once, as the session store is created. A store injected later takes
    // precedence, and the session's draws are not copied to it.
    if (!m_sessionStore) {
        Log::Error(m_keyPrefix + ": no key-value store was injected; draws are remembered for this session only");
        m_sessionStore = std::make_unique<platform::store::MemoryKeyValueStore>();
    }
    return *m_sessionStore;
}

StoredRepeatLevelsConfig::DrawState StoredRepeatLevelsConfig::ReadState() {
    platform::store::IKeyValueStore& store = Store();
    DrawState state;
    state.LastIndex = store.GetInt(LastIndexKey(), 0);
    // With nothing stored this reads -1, below any 0-based level, so the first request goes on to
    // draw.
    state.LastLevel = store.GetInt(LastLevelKey(), -1);
    state.PreviousIndex = store.GetInt(PreviousIndexKey(), 0);
    return state;
}

std::vector<int> StoredRepeatLevelsConfig::ReadQueue() {
    const std::string text = Store().GetString(QueueKey(), "");
    std::vector<int> queue;
    if (TryParseQueue(text, queue)) return queue;
    Log::Error("Stored queue " + Quoted(QueueKey()) + " = " + Quoted(text) +
               " does not parse as comma-separated ints; treated as no queue");
    return {};
}

void StoredRepeatLevelsConfig::WriteState(const DrawState& state) {
    platform::store::IKeyValueStore& store = Store();
    store.SetString(QueueKey(), FormatQueue(state.Queue));
    store.SetInt(LastIndexKey(), state.LastIndex);
    store.SetInt(LastLevelKey(), state.LastLevel);
    store.SetInt(PreviousIndexKey(), state.PreviousIndex);
}

std::string StoredRepeatLevelsConfig::FormatQueue(const std::vector<int>& queue) {
    std::string text;
    for (size_t i = 0; i < queue.size(); ++i) {
        if (i) text += ',';
        text += std::to_string(queue[i]);
    }
    return text;
}

bool StoredRepeatLevelsConfig::TryParseQueue(std::string_view text, std::vector<int>& queue) {
    queue.clear();
    if (text.empty()) return true;
    // Parsed into a local so that a bad part leaves the caller's queue empty, not half filled.
    // "2,0,1" yields parts at offsets 0, 2 and 4, the last one running to the end of the text.
    std::vector<int> parsed;
    for (size_t start = 0;;) {
        const size_t comma = text.find(',', start);
        const std::string_view part = text.substr(start, comma == std::string_view::npos ? text.npos : comma - start);
        int value = 0;
        if (!Tolmo::RemoteConfig::RemoteIntField::TryParse(part, value)) return false;
        parsed.push_back(value);
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    queue = std::move(parsed);
    return true;
}

const RepeatLevelsConfig::LevelConfig& StoredRepeatLevelsConfig::Stored(
    const std::vector<const LevelConfig*>& repeatables, int index, std::string_view key, int level) {
    // The list must not be empty, because the wrap below divides by its size; callers test that
    // first. Index 7 among 5 entries answers position 2.
    if (index >= 0 && static_cast<size_t>(index) < repeatables.size()) return *repeatables[static_cast<size_t>(index)];
    const size_t wrapped = Wrapped(index, repeatables.size());
    ReportOnce(level, "Stored index " + Quoted(key) + " = " + std::to_string(index) + " is not a position among the " +
                          std::to_string(repeatables.size()) + " repeatable levels (level index " +
                          std::to_string(level) + "); answering position " + std::to_string(wrapped));
    return *repeatables[wrapped];
}

// ---- halves ----

std::vector<int> RepeatRandomHalfLevelsConfig::HalvesQueue(int count, int seed) {
    // Rounds up, so 5 entries split into 0 to 2 and 3 to 4. The minimum of 1 keeps the queue
    // non-empty even for a count of 0, which the caller needs because it takes the front right
    // after a refill.
    const int b = count <= 1 ? 1 : (count + 1) / 2;
    std::vector<int> first(static_cast<size_t>(b));
    std::iota(first.begin(), first.end(), 0);
    std::vector<int> second;
    for (int i = b; i < count; ++i) second.push_back(i);
    std::vector<int> queue = Tolmo::Util::ArrayExt::Shuffle(first, seed);
    for (int index : Tolmo::Util::ArrayExt::Shuffle(second, seed)) queue.push_back(index);
    return queue;
}

const RepeatLevelsConfig::LevelConfig& RepeatRandomHalfLevelsConfig::GetRepeatLevel(
    int level, const std::vector<LevelConfig>& levels) {
    // A lone entry is answered whether or not it is repeatable, and the stored state is not
    // touched.
    if (levels.size() == 1) return levels.front();
    const std::vector<const LevelConfig*> repeatables = Repeatables(levels);
    const int count = static_cast<int>(repeatables.size());
    DrawState state = ReadState();
    // Asking again must not consume the queue, so a level already drawn is answered from the
    // state. Only one earlier draw is remembered: any level below LastLevel gets PreviousIndex.
    if (level == state.LastLevel || level < state.LastLevel) {
        if (repeatables.empty()) return NoRepeatable(kConfigTypeName, level, levels);
        return level == state.LastLevel ? Stored(repeatables, state.LastIndex, LastIndexKey(), level)
                                        : Stored(repeatables, state.PreviousIndex, PreviousIndexKey(), level);
    }

    state.Queue = ReadQueue();
    bool served = false;
    // Indexes left over from a longer repeatable list are drawn and discarded.
    for (int attempt = 0; attempt < kMaxDraws && !served; ++attempt) {
        // Seeding with the level makes the refill depend only on the count and the level.
        if (state.Queue.empty()) state.Queue = HalvesQueue(count, level);
        const int taken = state.Queue.front();
        state.Queue.erase(state.Queue.begin());
        state.PreviousIndex = state.LastIndex;
        state.LastIndex = taken;
        state.LastLevel = level;
        served = taken >= 0 && taken < count;
    }
    // Saved before any answer is returned, so a repeated request for this level takes the stored
    // path above.
    WriteState(state);
    if (repeatables.empty()) return NoRepeatable(kConfigTypeName, level, levels);
    // Reached when every allowed draw was out of range; the last one is then wrapped into the
    // list.
    if (!served) return Stored(repeatables, state.LastIndex, QueueKey(), level);
    return *repeatables[static_cast<size_t>(state.LastIndex)];
}

// ---- unique ----

const RepeatLevelsConfig::LevelConfig& RepeatRandomUniqueLevelsConfig::GetRepeatLevel(
    int level, const std::vector<LevelConfig>& levels) {
    const std::vector<const LevelConfig*> repeatables = Repeatables(levels);
    if (repeatables.empty()) return NoRepeatable(kConfigTypeName, level, levels);
    const int count = static_cast<int>(repeatables.size());
    DrawState state = ReadState();
    // Both stored answers come before the queue is read, so repeated requests draw nothing and
    // write nothing.
    if (level == state.LastLevel) return Stored(repeatables, state.LastIndex, LastIndexKey(), level);
    if (level < state.LastLevel) return Stored(repeatables, state.PreviousIndex, PreviousIndexKey(), level);

    state.Queue = ReadQueue();
    // Positions a longer repeatable list left behind are dropped, so the cycle goes on over the current list.
    const size_t before = state.Queue.size();
    // Must run before the empty test, so that a queue holding nothing but stale positions is
    // refilled. The count is at least 1 here, so front() below always has an element.
    std::erase_if(state.Queue, [count](int index) { return index < 0 || index >= count; });
    if (state.Queue.size() != before) {
        Log::Warning("Stored queue " + Quoted(QueueKey()) + " held " + std::to_string(before - state.Queue.size()) +
                     " positions beyond the " + std::to_string(count) + " repeatable levels; dropped them");
    }
    if (state.Queue.empty()) {
        std::vector<int> all(static_cast<size_t>(count));
        std::iota(all.begin(), all.end(), 0);
        state.Queue = Tolmo::Util::ArrayExt::Shuffle(all, level);
    }
    int taken = state.Queue.front();
    state.Queue.erase(state.Queue.begin());
    // With LastIndex 2 and a fresh queue 2,0,1, the 2 moves to the back, 0 is taken and 1,2
    // remains, so the cycle still holds each position once. With nothing else left in the queue,
    // the repeat is accepted.
    if (!state.Queue.empty() && taken == state.LastIndex) {
        // Not the same level twice in a row across two cycles.
        state.Queue.push_back(taken);
        taken = state.Queue.front();
        state.Queue.erase(state.Queue.begin());
    }
    // The old LastIndex has to be moved here before it is overwritten, since it becomes the answer
    // for lower levels.
    state.PreviousIndex = state.LastIndex;
    state.LastIndex = taken;
    state.LastLevel = level;
    WriteState(state);
    return *repeatables[static_cast<size_t>(taken)];
}

}  // namespace Tolmo::GameCore::Configs
