/*
 * Builds a GameCoreConfig from JSON and ties its level catalogue to the asset table. FromJson
 * checks the key names first, then lays each value found over the member defaults, makes the two
 * tables from their catalogue keys and parses the result-screen entries in document order. Init
 * comes later, with the container, and installs a check that lets the catalogue ask the table
 * whether it holds a sub-level. RegisterConfigTypes hands the same parser to the config type
 * registry.
 */
#include "tolmo/flow/configs/GameCoreConfig.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/assets/AssetSystem.h"
#include "platform/assets/ConfigAsset.h"
#include "platform/assets/ConfigFromCatalog.h"
#include "platform/di/DiContainer.h"

namespace Tolmo::GameCore::Configs {

using nlohmann::json;

std::string_view ToString(ResultScreenType type) {
    switch (type) {
        case ResultScreenType::Undefined:
            return "Undefined";
        case ResultScreenType::Result:
            return "Result";
        case ResultScreenType::Module:
            return "Module";
        case ResultScreenType::UiPanel:
            return "UiPanel";
    }
    // Reached only by a value cast from outside the enumerators; with no default case, a compiler
    // can warn when a new enumerator is left out.
    return "Undefined";
}

std::optional<std::string> GameCoreConfig::ResultScreenItem::PanelId() const {
    if (!m_panelReference.RuntimeKeyIsValid()) return std::nullopt;
    return m_panelReference.RuntimeKey();
}

std::string GameCoreConfig::ResultScreenItem::ToString() const {
    std::string text = "[ResultScreenItem m_resultType=" + std::string(Configs::ToString(m_resultType));
    // Only the field the type uses is printed; a Module item without a name shows an empty one.
    if (m_resultType == ResultScreenType::Module) text += " m_moduleName=" + m_moduleName.value_or("");
    if (m_resultType == ResultScreenType::UiPanel) text += " m_panelReference=" + m_panelReference.AssetGUID();
    return text + "]";
}

GameCoreConfig::GameCoreConfig()
    : m_levelsConfig(std::make_shared<Configs::LevelsConfig>()),
      m_levelsConfigAddressable(std::make_shared<Configs::LevelsConfigAddressable>()) {}

void GameCoreConfig::Init(platform::di::DiContainer& container) {
    if (!m_levelsConfig) return;
    m_levelsConfig->Init(container);
    // A remote catalogue may name sub-levels no level holds; the catalogue skips those entries when played.
    m_levelsConfig->SetSubLevelCheck(
        [levels = std::weak_ptr<Configs::LevelsConfigAddressable>(m_levelsConfigAddressable)](std::string_view id) {
            // The weak pointer keeps this check from prolonging the table's life. With the table
            // gone, each id passes; with it present, a negative index rejects the id.
            const auto held = levels.lock();
            return !held || held->IndexOf(id) >= 0;
        });
}

namespace {

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// A table named by its catalogue key, made now and kept alive by the object that owns it.
template <class T>
std::shared_ptr<T> MakeTable(const std::string& key, const platform::assets::AssetCatalog& catalog) {
    return platform::assets::MakeConfig<T>(key, catalog, "GameCoreConfig: " + Quoted(key),
                                           std::string(T::kConfigTypeName));
}

template <class V>
void Read(const json& document, const char* key, V& out) {
    auto it = document.find(key);
    // A missing key leaves the caller's value alone, which is how the member defaults survive a
    // partial document. A key that is present but null is not missing: converting it throws, and
    // it is reported as the wrong type.
    if (it == document.end()) return;
    try {
        out = it->get<V>();
    } catch (const json::exception&) {
        throw std::invalid_argument(std::string("GameCoreConfig: ") + key + " has the wrong type");
    }
}

void CheckKeys(const json& object, std::initializer_list<std::string_view> allowed, std::string_view what) {
    if (!object.is_object()) throw std::invalid_argument(std::string(what) + " must be an object");
    for (const auto& [key, value] : object.items()) {
        bool known = false;
        for (std::string_view name : allowed) known = known || key == name;
        if (!known) throw std::invalid_argument(std::string(what) + ": unknown key " + Quoted(key));
    }
}

ResultScreenType ParseType(const std::string& text) {
    for (auto type :
         {ResultScreenType::Undefined, ResultScreenType::Result, ResultScreenType::Module, ResultScreenType::UiPanel}) {
        // Matching through ToString keeps one spelling for both directions, and it is
        // case-sensitive: "Module" parses, "module" throws. A new enumerator has to be added to
        // this list as well as to the switch.
        if (text == ToString(type)) return type;
    }
    throw std::invalid_argument("GameCoreConfig: unknown ResultType " + Quoted(text));
}

}  // namespace

std::unique_ptr<GameCoreConfig> GameCoreConfig::FromJson(const json& document,
                                                         const platform::assets::AssetCatalog* catalog) {
    // The object stays local until the end, so an exception part way discards it and the caller
    // never sees a half-read configuration.
    auto config = std::make_unique<GameCoreConfig>();
    // A null document is taken like an empty one: defaults throughout.
    if (document.is_null()) return config;
    CheckKeys(document,
              {"UnloadLevelBeforeResult", "LevelPreLoads", "ShowMenu", "ShowLevelOnMenu", "ShowRateUs",
               "ShowResultScreen", "Restarts", "LevelsConfig", "LevelsConfigAddressable", "RetryTimerSeconds",
               "ResultScreenItems", "ShowLosePanelOnLose"},
              "GameCoreConfig");
    Read(document, "UnloadLevelBeforeResult", config->UnloadLevelBeforeResult);
    Read(document, "LevelPreLoads", config->LevelPreLoads);
    Read(document, "ShowMenu", config->ShowMenu);
    Read(document, "ShowLevelOnMenu", config->ShowLevelOnMenu);
    Read(document, "ShowRateUs", config->ShowRateUs);
    Read(document, "ShowResultScreen", config->ShowResultScreen);
    Read(document, "Restarts", config->Restarts);
    Read(document, "RetryTimerSeconds", config->m_retryTimerSeconds);
    Read(document, "ShowLosePanelOnLose", config->m_showLosePanelOnLose);

    if (!catalog) catalog = &platform::assets::AssetSystem::Instance().Catalog();
    std::string key;
    Read(document, "LevelsConfig", key);
    if (!key.empty()) config->m_levelsConfig = MakeTable<Configs::LevelsConfig>(key, *catalog);
    // The key variable is shared, and Read does not touch it when its key is absent. Without this
    // reset a document naming only LevelsConfig "A" would also look up "A" as the asset table.
    key.clear();
    Read(document, "LevelsConfigAddressable", key);
    if (!key.empty()) config->m_levelsConfigAddressable = MakeTable<Configs::LevelsConfigAddressable>(key, *catalog);

    if (auto items = document.find("ResultScreenItems"); items != document.end()) {
        if (!items->is_array()) throw std::invalid_argument("GameCoreConfig: ResultScreenItems must be an array");
        for (const json& item : *items) {
            CheckKeys(item, {"ResultType", "ModuleName", "PanelReference", "OnDefeat", "OnWin"},
                      "GameCoreConfig: ResultScreenItems entry");
            ResultScreenItem parsed;
            std::string type = "Undefined";
            Read(item, "ResultType", type);
            parsed.m_resultType = ParseType(type);
            // An absent name stays nullopt, while an empty string in the document is kept as a
            // name that was given.
            if (item.contains("ModuleName")) {
                std::string name;
                Read(item, "ModuleName", name);
                parsed.m_moduleName = name;
            }
            std::string panel;
            Read(item, "PanelReference", panel);
            parsed.m_panelReference = platform::assets::AssetReference(panel);
            Read(item, "OnDefeat", parsed.m_onDefeat);
            Read(item, "OnWin", parsed.m_onWin);
            config->m_resultScreenItems.push_back(std::move(parsed));
        }
    }
    return config;
}

void GameCoreConfig::RegisterConfigTypes() {
    Configs::LevelsConfig::RegisterConfigTypes();
    // The lambda passes no catalogue, so documents parsed through the registry take their tables
    // from the asset system's catalogue at that moment.
    platform::assets::ConfigTypeRegistry::Register<GameCoreConfig, Tolmo::RemoteConfig::RemoteConfig>(
        std::string(kConfigTypeName), [](const json& doc) { return FromJson(doc); });
}

}  // namespace Tolmo::GameCore::Configs
