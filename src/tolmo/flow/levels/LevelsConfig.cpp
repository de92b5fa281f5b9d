/*
 * Answers a level index with a catalogue entry, and reads, checks and registers that catalogue. An
 * index inside the list takes its own entry; one past the end goes to the strategy, or to the
 * built-in cycle when none is set. Both answers then pass through a playability check that may
 * swap in a nearby entry and logs the swap once per index. Levels may be replaced by a remote
 * value, so a copy of the authored list is kept from parsing as a second source of playable
 * entries.
 */
#include "tolmo/flow/levels/LevelsConfig.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/assets/AssetSystem.h"
#include "platform/assets/ConfigAsset.h"
#include "platform/assets/ConfigFromCatalog.h"
#include "platform/di/DiContainer.h"
#include "platform/engine/Log.h"

namespace Tolmo::GameCore::Configs {

using platform::engine::Log;
using json = nlohmann::json;

namespace {

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// Turns a misspelt key into an error; otherwise it would be ignored and the field would silently
// keep its default. `what` opens the message, to show which object was wrong.
void RequireOnlyKeys(const json& object, std::initializer_list<std::string_view> allowed, std::string_view what) {
    for (const auto& [key, value] : object.items()) {
        bool known = false;
        for (std::string_view name : allowed) known = known || key == name;
        if (!known) throw std::invalid_argument(std::string(what) + ": unknown key " + Quoted(key));
    }
}

std::shared_ptr<RepeatLevelsConfig> MakeStrategy(const std::string& key,
                                                 const platform::assets::AssetCatalog& catalog) {
    return platform::assets::MakeConfig<RepeatLevelsConfig>(
        key, catalog, "LevelsConfig: repeat_levels_config " + Quoted(key), "repeat strategy");
}

}  // namespace

// ---- entries ----

void to_json(json& j, const LevelsConfig::LevelConfig& entry) {
    j = json{{"level_id", entry.LevelId}, {"repeat_level", entry.RepeatLevel}, {"sublevel_ids", entry.SubLevels}};
}

// Fills a fresh entry and moves it over at the end. A missing key therefore yields the default,
// not what `entry` held before, and a throw halfway leaves `entry` untouched. Unknown keys pass
// here; FromJson rejects them before it converts.
void from_json(const json& j, LevelsConfig::LevelConfig& entry) {
    if (!j.is_object()) throw std::invalid_argument("a level entry must be a JSON object");
    LevelsConfig::LevelConfig read;
    if (auto it = j.find("level_id"); it != j.end()) read.LevelId = it->get<std::string>();
    if (auto it = j.find("repeat_level"); it != j.end()) read.RepeatLevel = it->get<bool>();
    if (auto it = j.find("sublevel_ids"); it != j.end()) read.SubLevels = it->get<std::vector<std::string>>();
    entry = std::move(read);
}

// ---- LevelsConfig ----

LevelsConfig::LevelsConfig() {
    DeclareRemoteJsonField(std::string(kLevelsRemoteKey), &LevelsConfig::Levels);
}

// With 5 entries, index 4 answers Levels[4] and index 5 is the first to reach the strategy or
// GetRepeatLevel. A negative index skips both and gets the first entry that has sub-levels.
const LevelsConfig::LevelConfig& LevelsConfig::GetLevelConfig(int levelIndex) {
    const int count = static_cast<int>(Levels.size());
    if (levelIndex < 0) {
        const LevelConfig& fallback = FallbackEntry(Levels, 0);
        ReportOnce(levelIndex, "LevelsConfig: level index " + std::to_string(levelIndex) +
                                   " is negative; answering level_id " + Quoted(fallback.LevelId));
        return fallback;
    }
    if (levelIndex < count) return Checked(Levels[static_cast<size_t>(levelIndex)], levelIndex);
    if (m_repeatLevelsConfig) return Checked(m_repeatLevelsConfig->GetRepeatLevel(levelIndex, Levels), levelIndex);
    return Checked(GetRepeatLevel(levelIndex), levelIndex);
}

// A plain lookup: the entry is copied out without the playability check or any report, and `entry`
// is left alone when the answer is false.
bool LevelsConfig::TryGetLevelConfig(LevelConfig& entry, int index) {
    if (index < 0 || index >= static_cast<int>(Levels.size())) return false;
    entry = Levels[static_cast<size_t>(index)];
    return true;
}

// With 5 entries of which positions 1, 3 and 4 are repeatable, level 5 gives k = 0 and position 1;
// level 9 gives k = 4, 4 % 3 = 1 and position 3.
const LevelsConfig::LevelConfig& LevelsConfig::GetRepeatLevel(int level) {
    const std::vector<const LevelConfig*> repeatables = RepeatLevelsConfig::Repeatables(Levels);
    if (repeatables.empty()) {
        const LevelConfig& fallback = FallbackEntry(Levels, static_cast<int>(Levels.size()));
        ReportOnce(level, "LevelsConfig: index out of range: level index " + std::to_string(level) +
                              " is past the end of the catalogue (" + std::to_string(Levels.size()) +
                              " entries) and no entry is repeatable; answering level_id " + Quoted(fallback.LevelId));
        return fallback;
    }
    const long long k = static_cast<long long>(level) - static_cast<long long>(Levels.size());
    const long long r = static_cast<long long>(repeatables.size());
    // A level below the catalogue size makes k negative, and C++ keeps the sign in %. Adding r
    // brings it back into range: k = -2 with r = 3 gives -2, then 1, then 1.
    return *repeatables[static_cast<size_t>(((k % r) + r) % r)];
}

// Reaches only the strategy held at this moment; one set afterwards needs its own injection.
void LevelsConfig::Init(platform::di::DiContainer& container) {
    if (m_repeatLevelsConfig) m_repeatLevelsConfig->Inject(container);
}

// Passes a playable entry through unchanged. Otherwise it looks for a substitute near the entry's
// place in the catalogue, then in the authored list, and reports which level_id was answered
// instead.
const LevelsConfig::LevelConfig& LevelsConfig::Checked(const LevelConfig& entry, int levelIndex) {
    if (IsPlayable(entry)) return entry;
    int position = static_cast<int>(Levels.size());
    // The entry's position is recovered from its address, since a strategy returns a reference and
    // no index. An entry from outside Levels, such as EmptyEntry(), keeps the position at the end,
    // so the search starts from the last entry.
    if (!Levels.empty() && &entry >= Levels.data() && &entry < Levels.data() + Levels.size()) {
        position = static_cast<int>(&entry - Levels.data());
    }
    // A remote catalogue none of whose entries can be played gives way to the authored one, at the index.
    const LevelConfig* playable = PlayableNear(Levels, position);
    if (!playable) playable = PlayableNear(m_authoredLevels, levelIndex);
    // The last resort asks only for a non-empty sub-level list, and may be EmptyEntry(), which is
    // why the message below can end with "which has none either".
    const LevelConfig& fallback = playable ? *playable : FallbackEntry(Levels, position);
    // This wording stands when the list is empty, because the loop then has nothing to visit.
    // Otherwise the first sub-level that is not held replaces it.
    std::string problem = "has an empty sub-level list";
    for (const std::string& subLevel : entry.SubLevels) {
        if (m_isHeldSubLevel && !m_isHeldSubLevel(subLevel)) {
            problem = "names sub-level " + Quoted(subLevel) + ", which no level holds";
            break;
        }
    }
    ReportOnce(levelIndex, "LevelsConfig: level index " + std::to_string(levelIndex) + " (level_id " +
                               Quoted(entry.LevelId) + ") " + problem + "; answering level_id " +
                               Quoted(fallback.LevelId) +
                               (fallback.SubLevels.empty() ? ", which has none either" : ""));
    return fallback;
}

// A single sub-level that is not held rules out the whole entry. With no m_isHeldSubLevel set, a
// non-empty list is enough.
bool LevelsConfig::IsPlayable(const LevelConfig& entry) const {
    if (entry.SubLevels.empty()) return false;
    if (!m_isHeldSubLevel) return true;
    return std::all_of(entry.SubLevels.begin(), entry.SubLevels.end(),
                       [this](const std::string& subLevel) { return m_isHeldSubLevel(subLevel); });
}

// Searches backwards from the position first, then forwards: position 3 of 6 tries 3, 2, 1, 0, 4,
// 5. A position past the end starts at the last entry. Null means the list is empty or holds
// nothing playable.
const LevelsConfig::LevelConfig* LevelsConfig::PlayableNear(const std::vector<LevelConfig>& levels,
                                                            int position) const {
    const int count = static_cast<int>(levels.size());
    // Must come before the clamp, whose upper bound would be -1 for an empty list.
    if (count == 0) return nullptr;
    const int start = std::clamp(position, 0, count - 1);
    for (int i = start; i >= 0; --i) {
        if (IsPlayable(levels[static_cast<size_t>(i)])) return &levels[static_cast<size_t>(i)];
    }
    for (int i = start + 1; i < count; ++i) {
        if (IsPlayable(levels[static_cast<size_t>(i)])) return &levels[static_cast<size_t>(i)];
    }
    return nullptr;
}

// Keyed by index alone: a different problem at an index already reported stays silent until a
// remote catalogue clears the set.
void LevelsConfig::ReportOnce(int levelIndex, const std::string& message) {
    if (m_reportedIndexes.insert(levelIndex).second) Log::Error(message);
}

// Walks in the same order as PlayableNear but tests only for sub-levels, as a static function has
// no m_isHeldSubLevel to ask. It always has an answer, ending at EmptyEntry().
const LevelsConfig::LevelConfig& LevelsConfig::FallbackEntry(const std::vector<LevelConfig>& levels, int position) {
    const int count = static_cast<int>(levels.size());
    if (count == 0) return EmptyEntry();
    const int start = std::clamp(position, 0, count - 1);
    for (int i = start; i >= 0; --i) {
        if (!levels[static_cast<size_t>(i)].SubLevels.empty()) return levels[static_cast<size_t>(i)];
    }
    for (int i = start + 1; i < count; ++i) {
        if (!levels[static_cast<size_t>(i)].SubLevels.empty()) return levels[static_cast<size_t>(i)];
    }
    return EmptyEntry();
}

const LevelsConfig::LevelConfig& LevelsConfig::EmptyEntry() {
    // Static storage keeps the returned reference valid after the call, whatever happens to
    // Levels.
    static const LevelConfig s_empty{};
    return s_empty;
}

std::vector<std::string> LevelsConfig::Validate() const {
    std::vector<std::string> problems;
    // Stops here because an empty catalogue would also be reported as having no repeatable entry.
    if (Levels.empty()) {
        problems.push_back("the catalogue is empty");
        return problems;
    }
    // The half strategy answers a one-entry catalogue with that entry, repeatable or not.
    const bool servedAnyway =
        Levels.size() == 1 && dynamic_cast<const RepeatRandomHalfLevelsConfig*>(m_repeatLevelsConfig.get());
    if (RepeatLevelsConfig::Repeatables(Levels).empty() && !servedAnyway) {
        problems.push_back("no entry is repeatable, so level indexes past the end (" + std::to_string(Levels.size()) +
                           " and up) cannot be served");
    }
    for (size_t i = 0; i < Levels.size(); ++i) {
        if (Levels[i].SubLevels.empty()) {
            problems.push_back("entry " + std::to_string(i) + " (level_id " + Quoted(Levels[i].LevelId) +
                               ") has an empty sub-level list");
        }
    }
    return problems;
}

void LevelsConfig::OnRemoteValueApplied(std::string_view key) {
    // Other remote keys leave the catalogue as it was, so the reported indexes must survive them.
    if (key != kLevelsRemoteKey) return;
    // New entries may break what check-content verified for the authored list; the indexes they hit are
    // reported again when played.
    m_reportedIndexes.clear();
    for (const std::string& problem : Validate()) {
        Log::Error("LevelsConfig: remote " + Quoted(kLevelsRemoteKey) + ": " + problem);
    }
    if (!m_isHeldSubLevel) return;
    // Validate() looks only at the shape of the list, so held sub-levels are checked here. Unlike
    // Checked(), which names the first offender, this logs each one.
    for (size_t i = 0; i < Levels.size(); ++i) {
        for (const std::string& subLevel : Levels[i].SubLevels) {
            if (m_isHeldSubLevel(subLevel)) continue;
            Log::Error("LevelsConfig: remote " + Quoted(kLevelsRemoteKey) + ": entry " + std::to_string(i) +
                       " (level_id " + Quoted(Levels[i].LevelId) + ") names sub-level " + Quoted(subLevel) +
                       ", which no level holds; it is skipped when played");
        }
    }
}

std::unique_ptr<LevelsConfig> LevelsConfig::FromJson(const json& document,
                                                     const platform::assets::AssetCatalog* catalog) {
    if (!document.is_object()) throw std::invalid_argument("LevelsConfig: the document must be a JSON object");
    RequireOnlyKeys(document, {kLevelsRemoteKey, "repeat_levels_config"}, "LevelsConfig");
    auto config = std::make_unique<LevelsConfig>();
    if (auto it = document.find(kLevelsRemoteKey); it != document.end()) {
        if (!it->is_array()) throw std::invalid_argument("LevelsConfig: levels_config_list must be an array");
        for (const json& entry : *it) {
            // Anything but an object goes straight to from_json, which throws the error that says
            // what an entry must be.
            if (entry.is_object())
                RequireOnlyKeys(entry, {"level_id", "repeat_level", "sublevel_ids"}, "LevelsConfig entry");
            config->Levels.push_back(entry.get<LevelConfig>());
        }
    }
    // Taken before a remote value can replace Levels; Checked() falls back on this copy.
    config->m_authoredLevels = config->Levels;
    if (auto it = document.find("repeat_levels_config"); it != document.end() && !it->is_null()) {
        if (!it->is_string()) throw std::invalid_argument("LevelsConfig: repeat_levels_config must be an asset key");
        config->m_repeatLevelsConfigKey = it->get<std::string>();
        // The asset system is consulted only when a strategy is named and no catalogue was passed,
        // so a document without a strategy parses without it.
        if (!catalog) catalog = &platform::assets::AssetSystem::Instance().Catalog();
        config->m_repeatLevelsConfig = MakeStrategy(config->m_repeatLevelsConfigKey, *catalog);
    }
    return config;
}

void LevelsConfig::RegisterConfigTypes() {
    using platform::assets::ConfigTypeRegistry;
    using Tolmo::RemoteConfig::RemoteConfig;
    // The lambda drops FromJson's second parameter, so strategies named by registered documents
    // come from the asset system's catalogue.
    ConfigTypeRegistry::Register<LevelsConfig, RemoteConfig>(std::string(kConfigTypeName),
                                                             [](const json& doc) { return FromJson(doc); });
    ConfigTypeRegistry::Register<LevelsConfigAddressable>(std::string(LevelsConfigAddressable::kConfigTypeName),
                                                          &LevelsConfigAddressable::FromJson);
    // The type_identity argument carries only the type, letting one lambda register each strategy.
    // A null document or {} is accepted; an array, even an empty one, throws.
    auto strategy = []<class T>(std::type_identity<T>) {
        ConfigTypeRegistry::Register<T, RepeatLevelsConfig, RemoteConfig>(
            std::string(T::kConfigTypeName), [](const json& doc) {
                // The strategies have no authored fields.
                if (!doc.is_null() && !(doc.is_object() && doc.empty())) {
                    throw std::invalid_argument(std::string(T::kConfigTypeName) + ": expects an empty document");
                }
                return std::make_unique<T>();
            });
    };
    strategy(std::type_identity<RepeatQueueLevelsConfig>{});
    strategy(std::type_identity<RepeatRandomLevelsConfig>{});
    strategy(std::type_identity<RepeatRandomHalfLevelsConfig>{});
    strategy(std::type_identity<RepeatRandomUniqueLevelsConfig>{});
}

}  // namespace Tolmo::GameCore::Configs
