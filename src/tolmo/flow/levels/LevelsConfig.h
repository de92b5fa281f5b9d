// The level catalogue (which level is played at each level index, for ever) and its repeat strategies, which
// choose among the repeatable entries once the index is past the end of the catalogue.
//
// Run-time failures never throw and never leave the caller without an entry: they log an error naming the
// level index (or the stored key) and answer a usable entry, see LevelsConfig::GetLevelConfig.
#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/di/DiFwd.h"
#include "platform/store/MemoryKeyValueStore.h"
#include "platform/store/StoreFwd.h"
#include "tolmo/flow/levels/LevelsConfigAddressable.h"
#include "tolmo/remoteconfig/RemoteConfig.h"

namespace Tolmo::GameCore::Configs {

class RepeatLevelsConfig;

class LevelsConfig : public Tolmo::RemoteConfig::RemoteConfig {
public:
    static constexpr std::string_view kConfigTypeName = "LevelsConfig";
    static constexpr std::string_view kLevelsRemoteKey = "levels_config_list";

    // One catalogue entry. JSON: {"level_id": "...", "repeat_level": true, "sublevel_ids": ["...", ...]};
    // a missing key keeps the default.
    struct LevelConfig {
        std::string LevelId;
        bool RepeatLevel = true;
        std::vector<std::string> SubLevels;  // play order; must not be empty

        friend bool operator==(const LevelConfig&, const LevelConfig&) = default;
    };

    LevelsConfig();

    // Play order. Bound to the remote key "levels_config_list": a remote value replaces the whole list.
    std::vector<LevelConfig> Levels;

    // The entry to play at a 0-based level index: inside the catalogue its entry, past the end the strategy's
    // choice (or the built-in rule when no strategy is set). Never fails: a catalogue that cannot serve the
    // index, or an entry without sub-levels, is reported once per index as an error naming the index, and the
    // answer is the nearest usable entry (see FallbackEntry). The reference lives until Levels changes (a
    // remote value replaces the list): copy what must outlive that.
    virtual const LevelConfig& GetLevelConfig(int levelIndex);
    // True, with the entry, when the index lies inside the catalogue.
    virtual bool TryGetLevelConfig(LevelConfig& entry, int index);
    // The built-in rule past the end: the repeatable entries in catalogue order, cycling.
    virtual const LevelConfig& GetRepeatLevel(int level);

    // Has the container inject the strategy (its key-value store).
    void Init(platform::di::DiContainer& container);

    RepeatLevelsConfig* RepeatLevels() const { return m_repeatLevelsConfig.get(); }
    void SetRepeatLevelsConfig(std::shared_ptr<RepeatLevelsConfig> strategy) {
        m_repeatLevelsConfig = std::move(strategy);
    }
    // The asset key the content named the strategy by (empty when none).
    const std::string& RepeatLevelsConfigKey() const { return m_repeatLevelsConfigKey; }

    // An entry with sub-levels standing in for an unusable one at catalogue position `position` (or the end
    // when position is past it): the nearest entry with sub-levels at or before it, else the first after it;
    // a static placeholder with no sub-levels when the catalogue has none at all.
    static const LevelConfig& FallbackEntry(const std::vector<LevelConfig>& levels, int position);
    // The entry with no sub-levels that answers an empty catalogue.
    static const LevelConfig& EmptyEntry();

    // Content form: {"levels_config_list": [entries], "repeat_levels_config": "<asset key or name>"} (the
    // strategy optional). The strategy is made at once from its catalogue entry (`catalog`, the asset system's
    // when null). Unknown keys, wrong types and an unusable strategy key throw std::invalid_argument.
    static std::unique_ptr<LevelsConfig> FromJson(const nlohmann::json& document,
                                                  const platform::assets::AssetCatalog* catalog = nullptr);

    // What makes this catalogue unable to serve every level index: an empty catalogue, no repeatable entry
    // (unless the strategy serves a one-entry catalogue anyway), an entry with an empty sub-level list. One
    // line per problem, catalogue order.
    std::vector<std::string> Validate() const;

    // Registers LevelsConfig, LevelsConfigAddressable and the four strategies with the asset system's config
    // types. Idempotent.
    static void RegisterConfigTypes();

protected:
    // A remote catalogue is checked as it arrives, each problem logged as an error naming the remote key.
    void OnRemoteValueApplied(std::string_view key) override;

    std::shared_ptr<RepeatLevelsConfig> m_repeatLevelsConfig;

private:
    // Checks an answer before it is handed out; reports (once per index) and replaces an unusable one.
    const LevelConfig& Checked(const LevelConfig& entry, int levelIndex);
    // The catalogue is asked for the same index many times per level: one error line per index is enough.
    void ReportOnce(int levelIndex, const std::string& message);

    std::string m_repeatLevelsConfigKey;
    std::set<int> m_reportedIndexes;
};

// An entry's JSON form (see LevelConfig); to_json writes all three keys.
void to_json(nlohmann::json& j, const LevelsConfig::LevelConfig& entry);
void from_json(const nlohmann::json& j, LevelsConfig::LevelConfig& entry);

// Chooses a repeatable entry for an index past the end of the catalogue.
class RepeatLevelsConfig : public Tolmo::RemoteConfig::RemoteConfig {
public:
    using LevelConfig = LevelsConfig::LevelConfig;

    // `level`: the 0-based level index (at least levels.size()); `levels`: the whole catalogue. The answer
    // refers into `levels` (or is LevelsConfig::EmptyEntry()). With no repeatable entry the error is logged
    // naming the level index, and the answer is LevelsConfig::FallbackEntry(levels, end).
    virtual const LevelConfig& GetRepeatLevel(int level, const std::vector<LevelConfig>& levels) = 0;

    // Strategies that keep state take their dependencies here; the others need none.
    virtual void Inject(platform::di::DiContainer& container);

    // The repeatable entries, in catalogue order.
    static std::vector<const LevelConfig*> Repeatables(const std::vector<LevelConfig>& levels);

protected:
    // The answer when there is no repeatable entry: logged as an index-out-of-range error naming the index.
    const LevelConfig& NoRepeatable(std::string_view strategy, int level, const std::vector<LevelConfig>& levels);
    // Each level index is asked for many times while played: one error line per index is enough.
    void ReportOnce(int level, const std::string& message);

private:
    std::set<int> m_reportedLevels;
};

// The repeatable entries in catalogue order, cycling; each answered by the first entry carrying its LevelId.
class RepeatQueueLevelsConfig : public RepeatLevelsConfig {
public:
    static constexpr std::string_view kConfigTypeName = "RepeatQueueLevelsConfig";
    const LevelConfig& GetRepeatLevel(int level, const std::vector<LevelConfig>& levels) override;
};

// A uniform pick per level index from the engine's generator seeded with the index for this call only; the
// generator's state is put back afterwards. Nothing is stored.
class RepeatRandomLevelsConfig : public RepeatLevelsConfig {
public:
    static constexpr std::string_view kConfigTypeName = "RepeatRandomLevelsConfig";
    const LevelConfig& GetRepeatLevel(int level, const std::vector<LevelConfig>& levels) override;
};

// A strategy that remembers its draws in the key-value store under four keys "<prefix>.rlik" (the queue of
// repeatable positions, "2,0,1"), ".rlli" (last drawn), ".rlll" (level of the last draw) and ".rlpi"
// (previous drawn), so the same index, the index before and a restarted process all get the same answers.
class StoredRepeatLevelsConfig : public RepeatLevelsConfig {
public:
    struct DrawState {
        std::vector<int> Queue;  // remaining positions in the repeatable list
        int LastIndex = 0;
        int LastLevel = -1;
        int PreviousIndex = 0;
    };

    // Resolves platform::store::IKeyValueStore.
    void Inject(platform::di::DiContainer& container) override;
    void SetStore(platform::store::IKeyValueStore& store) { m_store = &store; }

    std::string QueueKey() const;
    std::string LastIndexKey() const;
    std::string LastLevelKey() const;
    std::string PreviousIndexKey() const;

    // The three ints (Queue left empty: it is only read when drawing).
    DrawState ReadState();
    // A queue that does not parse is reported with its key named and read as no queue.
    std::vector<int> ReadQueue();
    // All four values.
    void WriteState(const DrawState& state);

    // "2,0,1"; the empty string for no queue.
    static std::string FormatQueue(const std::vector<int>& queue);
    // False when some part is not a decimal int; "" parses as an empty queue.
    static bool TryParseQueue(std::string_view text, std::vector<int>& queue);

protected:
    explicit StoredRepeatLevelsConfig(std::string_view keyPrefix) : m_keyPrefix(keyPrefix) {}

    // R[index] for a stored index; one the repeatable list no longer has (a shorter remote catalogue) is
    // reported with its key named and wrapped into range.
    const LevelConfig& Stored(const std::vector<const LevelConfig*>& repeatables, int index, std::string_view key,
                              int level);
    platform::store::IKeyValueStore& Store();

private:
    std::string m_keyPrefix;
    platform::store::IKeyValueStore* m_store = nullptr;
    // Used (with an error line) when nothing was injected, so play goes on with draws kept for the session.
    std::unique_ptr<platform::store::MemoryKeyValueStore> m_sessionStore;
};

// Within each cycle through the repeatable entries the first half (shuffled) comes before the second half
// (shuffled). Keys "rrhlc.rlik", "rrhlc.rlli", "rrhlc.rlll", "rrhlc.rlpi".
class RepeatRandomHalfLevelsConfig : public StoredRepeatLevelsConfig {
public:
    static constexpr std::string_view kConfigTypeName = "RepeatRandomHalfLevelsConfig";
    static constexpr std::string_view kKeyPrefix = "rrhlc";
    static constexpr int kMaxDraws = 50;

    RepeatRandomHalfLevelsConfig() : StoredRepeatLevelsConfig(kKeyPrefix) {}
    const LevelConfig& GetRepeatLevel(int level, const std::vector<LevelConfig>& levels) override;

    // The first queue for `count` repeatable entries: 0 … b−1 and b … count−1 each shuffled with `seed`,
    // b = 1 for count ≤ 1, else ⌈count / 2⌉.
    static std::vector<int> HalvesQueue(int count, int seed);
};

// Every repeatable entry once per cycle, shuffled, the first of a cycle never the last of the one before
// (unless it is the only one left). Keys "rrulc.rlik", "rrulc.rlli", "rrulc.rlll", "rrulc.rlpi". A stored
// position the repeatable list no longer has is dropped and the draw goes on (refilling when empty).
class RepeatRandomUniqueLevelsConfig : public StoredRepeatLevelsConfig {
public:
    static constexpr std::string_view kConfigTypeName = "RepeatRandomUniqueLevelsConfig";
    static constexpr std::string_view kKeyPrefix = "rrulc";

    RepeatRandomUniqueLevelsConfig() : StoredRepeatLevelsConfig(kKeyPrefix) {}
    const LevelConfig& GetRepeatLevel(int level, const std::vector<LevelConfig>& levels) override;
};

}  // namespace Tolmo::GameCore::Configs
