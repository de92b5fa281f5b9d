// `vaultrun check-content`: reads every entry of the content's catalogue, loads every configuration asset,
// checks the game's flow graph and that the level catalogues can serve every level index with level assets
// that exist, before anyone plays. `play` runs the same check and refuses what it finds.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "Content.h"
#include "Options.h"
#include "game/GameInstallation.h"
#include "game/GameTypes.h"
#include "game/level/LevelAffordability.h"
#include "game/level/LevelValidation.h"
#include "game/level/VaultrunLevelInfo.h"
#include "game/player/Player.h"
#include "platform/assets/AssetCatalog.h"
#include "platform/assets/AssetSystem.h"
#include "platform/assets/ConfigAsset.h"
#include "platform/assets/ObjectTemplate.h"
#include "platform/engine/AnimatorController.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/StateMachineBehaviour.h"
#include "platform/engine/Time.h"
#include "tolmo/boot/CoreInstaller.h"
#include "tolmo/flow/configs/GameCoreConfig.h"
#include "tolmo/flow/gameplay/FlowGraphCheck.h"
#include "tolmo/flow/levels/LevelsConfig.h"
#include "tolmo/flow/levels/LevelsResourcesCheck.h"
#include "tolmo/modules/MetaCoreInstaller.h"
#include "tolmo/result/LevelMultipliersConfig.h"
#include "tolmo/rewards/RewardsResources.h"
#include "tolmo/setup/GameBoot.h"
#include "tolmo/shop/ShopConfig.h"
#include "tolmo/shop/ShopModule.h"

namespace app {

namespace {

using platform::assets::AssetCatalog;
using platform::assets::AssetEntry;
using platform::assets::AssetSource;
using platform::assets::AssetType;
using Tolmo::GameCore::Configs::LevelsConfig;
using Tolmo::GameCore::Configs::LevelsConfigAddressable;
using Tolmo::GameCore::Configs::LevelsResourcesCheck;

// Every configuration type the content may name. A type missing here is reported, so add new ones.
void RegisterContentConfigTypes() {
    LevelsConfig::RegisterConfigTypes();
    Tolmo::GameCore::Configs::GameCoreConfig::RegisterConfigTypes();
    // The game's configuration types and the components its templates name.
    Content::VaultrunContent::RegisterGameTypes();
    Tolmo::Boot::CoreLoaderConfigs::RegisterConfigType();
    Tolmo::Boot::GameBoot::RegisterComponentInstallers();
    Tolmo::Modules::LoaderConfigs::RegisterConfigTypes();
    Tolmo::Modules::Shop::RegisterShopTypes();
}

// Falls back to the key for an entry without a name, so a problem line still points at its asset.
std::string Name(const AssetEntry& entry) {
    return "'" + (entry.name.empty() ? entry.key : entry.name) + "'";
}

// A configuration entry that was read. The object stays null for an entry without a configuration
// type, such as a flow graph, so As has to be asked before use. The entry pointer leads into the
// catalogue.
struct Loaded {
    const AssetEntry* entry = nullptr;
    std::unique_ptr<platform::assets::detail::IConfigObject> object;
};

// Collects faults as lines of text and carries on after each, so one run reports as much as it
// can. The catalogue is held by reference, and both m_loaded and m_checkedLevels keep pointers
// into it, so it must stay alive and unchanged while the checker is in use.
class Checker {
public:
    explicit Checker(const AssetCatalog& catalog) : m_catalog(catalog) {}

    // The order of the passes matters. Configurations are loaded first, because a LevelsConfig can
    // be checked only once the sub-level tables are known. The level checks then fill
    // m_checkedLevels, which the last pass reads to avoid going over the same assets twice.
    void Run() {
        CheckGameEntries();
        for (const AssetEntry& entry : m_catalog.Entries()) {
            if (entry.type == AssetType::Config) LoadConfig(entry);
        }
        // One table of every sub-level asset, so a catalogue may spread its levels over several tables.
        LevelsConfigAddressable table;
        // Counted apart from the merged rows, so that CheckLevels can tell a catalogue without a
        // table from one whose tables are empty.
        int tables = 0;
        for (const Loaded& loaded : m_loaded) {
            if (auto* t = As<LevelsConfigAddressable>(loaded)) {
                ++tables;
                for (size_t i = 0; i < t->LevelInfos.size(); ++i) {
                    table.LevelInfos.push_back(t->LevelInfos[i]);
                    // Keeps both lists the same length, so that index i means the same sub-level
                    // in each after merging. A table with 3 infos and 2 levels adds an empty
                    // reference for its third info; without it the rows of the next table would
                    // shift by one. Levels beyond the last info are left out.
                    table.Levels.push_back(i < t->Levels.size() ? t->Levels[i] : platform::assets::AssetReference());
                }
            }
        }
        for (const Loaded& loaded : m_loaded) {
            if (auto* levels = As<LevelsConfig>(loaded)) CheckLevels(*loaded.entry, *levels, table, tables);
            // This name hides the merged sub-level table for the length of the if statement, so
            // CheckLevels has to be called outside it.
            if (auto* table = As<Tolmo::ResultScreen::LevelMultipliersConfig>(loaded)) {
                for (const std::string& problem : table->ContentProblems()) {
                    Problem("LevelMultipliersConfig " + Name(*loaded.entry) + ": " + problem);
                }
            }
            if (auto* rewards = As<Tolmo::Rewards::RewardsResources>(loaded)) {
                for (const std::string& problem : rewards->ContentProblems()) {
                    Problem("RewardsResources " + Name(*loaded.entry) + ": " + problem);
                }
            }
            if (auto* shop = As<Tolmo::Modules::Shop::ShopConfig>(loaded)) {
                for (const std::string& fault : shop->Validate())
                    Problem("ShopConfig " + Name(*loaded.entry) + ": " + fault);
            }
        }
        // What the level checks did not read: every other entry's file must be there and be what its type is.
        for (const AssetEntry& entry : m_catalog.Entries()) {
            // Configurations were read by LoadConfig, and what a builder makes has no file.
            if (entry.type == AssetType::Config || entry.source == AssetSource::Builder) continue;
            // Compares addresses, not keys, which relies on Find and Entries giving out the same
            // stored entries.
            if (std::find(m_checkedLevels.begin(), m_checkedLevels.end(), &entry) != m_checkedLevels.end()) continue;
            CheckEntryFile(entry);
        }
    }

    const std::vector<std::string>& Problems() const { return m_problems; }
    // Counts entries that were read and, where they name a type, turned into an object. Builder
    // entries and failed loads are not in it.
    size_t Configs() const { return m_loaded.size(); }
    size_t LevelAssets() const { return m_levelAssets; }

private:
    // Gives null when there is no object, and otherwise leaves it to the object to say whether it
    // is a T. That lets Run try one loaded entry against several types in turn.
    template <class T>
    static T* As(const Loaded& loaded) {
        return loaded.object ? static_cast<T*>(loaded.object->As(typeid(T))) : nullptr;
    }

    void Problem(const std::string& text) { m_problems.push_back(text); }

    // An unresolved path, a missing file, a directory and a failed open all leave the stream
    // closed, so the single test below reports them alike. The regular-file test comes first
    // because some platforms let a directory be opened as a stream.
    std::optional<std::string> ReadText(const AssetEntry& entry) {
        const std::optional<std::filesystem::path> path = m_catalog.ResolvePath(entry);
        std::error_code ec;
        std::ifstream file;
        if (path && std::filesystem::is_regular_file(*path, ec)) file.open(*path, std::ios::binary);
        if (!file.is_open()) {
            Problem("asset " + Name(entry) + ": cannot read " + entry.path);
            return std::nullopt;
        }
        std::stringstream text;
        // An empty file inserts nothing and sets the fail bit of the string stream, but str()
        // still returns the empty text. For a JSON entry the parser then reports it.
        text << file.rdbuf();
        return text.str();
    }

    // When this returns nothing the problem has already been recorded, so callers just stop and
    // add no line of their own. Inline data was parsed along with the catalogue and is returned as
    // it is.
    std::optional<nlohmann::json> ReadDocument(const AssetEntry& entry) {
        if (entry.source == AssetSource::Inline) return entry.data;
        const std::optional<std::string> text = ReadText(entry);
        if (!text) return std::nullopt;
        try {
            return nlohmann::json::parse(*text);
        } catch (const nlohmann::json::exception& e) {
            Problem("asset " + Name(entry) + ": " + entry.path + " is not valid JSON: " + e.what());
            return std::nullopt;
        }
    }

    // The entries the game cannot start without, under the names it looks them up by.
    void CheckGameEntries() {
        using Content::VaultrunContent::GameOptions;
        const struct {
            const char* key;
            AssetType type;
            const char* what;
        } needed[] = {{GameOptions::kFlowGraphKey, AssetType::Config, "the game's flow graph"},
                      {GameOptions::kCoreConfigKey, AssetType::Config, "the game core configuration"},
                      {GameOptions::kPlayerKey, AssetType::ObjectTemplate, "the player template"}};
        // Tests presence and type alone; the contents are read later by LoadConfig and
        // CheckEntryFile. A missing key and a wrong type get different messages, and the loop goes
        // on, so several absent entries are named in one run.
        for (const auto& need : needed) {
            const AssetEntry* entry = m_catalog.Find(need.key);
            if (!entry) {
                Problem(std::string("the catalogue has no '") + need.key + "' (" + need.what + ")");
            } else if (entry->type != need.type) {
                Problem("asset " + Name(*entry) + " is a " + std::string(ToString(entry->type)) + ", not " + need.what);
            }
        }
    }

    // A graph document (the flow's, or any `*.anim.json`) is read as the engine will read it.
    void CheckGraph(const AssetEntry& entry, const nlohmann::json& document) {
        // Takes the log lines written while the graph is read. They are not reported, since
        // graph.error carries the reason of a failure. The inner scope gives the log back before
        // the checks that follow.
        platform::engine::CaptureLogSink logs;
        platform::engine::AnimatorControllerLoadResult graph;
        {
            platform::engine::ScopedLogSink scope(logs);
            graph = platform::engine::AnimatorController::FromJson(document, entry.Id());
        }
        const std::string prefix = "asset " + Name(entry) + ": ";
        if (!graph) {
            Problem(prefix + graph.error);
            return;
        }
        // The game's flow graph is compared with the states the game offers and returns here. The
        // behaviour test below is for the other graphs.
        if (entry.Id() == Content::VaultrunContent::GameOptions::kFlowGraphKey) {
            for (const std::string& fault : Tolmo::GameCore::Gameplay::CheckFlowGraph(
                     *graph.controller, Content::VaultrunContent::GameFlowStates())) {
                Problem(prefix + fault);
            }
            return;
        }
        for (const auto& layer : graph.controller->Layers()) {
            for (const auto& state : layer.states) {
                for (const std::string& behaviour : state.behaviours) {
                    // Looks in a process-wide registry, so the game's types must have been
                    // registered before the checker runs.
                    if (!platform::engine::StateMachineBehaviourRegistry::IsRegistered(behaviour)) {
                        Problem(prefix + "state '" + state.name + "' lists the behaviour '" + behaviour +
                                "', which is not registered");
                    }
                }
            }
        }
    }

    void CheckEntryFile(const AssetEntry& entry) {
        if (entry.type == AssetType::Text) {
            // Called for the problem it records when the file cannot be read; the text itself is
            // not needed. Inline text has no file to look for.
            if (entry.source == AssetSource::File) ReadText(entry);
            return;
        }
        const std::optional<nlohmann::json> document = ReadDocument(entry);
        // For the types other than an object template, being readable JSON is all that is asked.
        if (!document || entry.type != AssetType::ObjectTemplate) return;
        std::string error;
        if (!document->is_object()) {
            Problem("asset " + Name(entry) + " is not a template description (a JSON object)");
            return;
        }
        auto description = platform::assets::ObjectTemplate::FromJson(*document, entry.Id(), error);
        if (!description) {
            Problem("asset " + Name(entry) + ": " + error);
            return;
        }
        // What the catalogue promises of the root is what the game looks for when it loads the template.
        for (const std::string& component : entry.rootComponents) {
            // Reads the description, not a built object, so a missing component is reported even
            // when the build below fails.
            if (!description->DeclaresRootComponent(component)) {
                Problem("asset " + Name(entry) + ": the catalogue lists the root component " + component +
                        ", which its template does not have");
            }
        }
        // Built as the game builds it, so a parameter or a link it cannot use is named here.
        platform::engine::GameObject* object = Build("asset " + Name(entry) + ": ", *description);
        // Build has already recorded why there is no object.
        if (!object) return;
        const auto& listed = entry.rootComponents;
        // Asks the built object for a Player only if the catalogue does not list one. If it is
        // listed, the loop above has already reported its absence, and a second line would repeat
        // the same fault.
        if (entry.Id() == Content::VaultrunContent::GameOptions::kPlayerKey &&
            std::find(listed.begin(), listed.end(), "Player") == listed.end() &&
            !object->GetComponent<Content::VaultrunContent::Player>()) {
            Problem("asset " + Name(entry) + ": the player template's root has no Player");
        }
        // The instance was made just to be looked at; destroying it at once keeps it out of the
        // world while later templates are built.
        platform::engine::Object::DestroyImmediate(*object);
    }

    // An instance of the template, outside any container; each error line of the build is a problem.
    platform::engine::GameObject* Build(const std::string& prefix, platform::assets::ObjectTemplate& description) {
        platform::engine::CaptureLogSink logs;
        platform::engine::GameObject* object = nullptr;
        std::string error;
        {
            // The sink is in place for the instantiation alone, so the lines it holds belong to
            // this template and can carry its prefix.
            platform::engine::ScopedLogSink scope(logs);
            object = description.TryInstantiate({}, nullptr, error);
        }
        // Looked at even when an object came back, because a build can succeed and still log
        // errors, for example about a parameter it could not use. A failed build may therefore
        // give several lines: the logged errors and then the reason returned.
        for (const auto& entry : logs.Entries()) {
            if (entry.level == platform::engine::LogLevel::Error) Problem(prefix + entry.message);
        }
        if (!object) Problem(prefix + error);
        return object;
    }

    void LoadConfig(const AssetEntry& entry) {
        using platform::assets::ConfigTypeRegistry;
        // Made by code at run time: nothing here to read.
        if (entry.source == AssetSource::Builder) return;
        const std::optional<nlohmann::json> document = ReadDocument(entry);
        if (!document) return;
        Loaded loaded{&entry, nullptr};
        // Without a type, an entry is known as a graph by its key or by its file name:
        // "door.anim.json" is checked as one, "door.json" is not. An untyped entry that is neither
        // is kept with a null object and merely counted.
        if (entry.configType.empty() && (entry.Id() == Content::VaultrunContent::GameOptions::kFlowGraphKey ||
                                         entry.path.ends_with(".anim.json"))) {
            CheckGraph(entry, *document);
        }
        if (!entry.configType.empty()) {
            // Asked before Create, so that an unknown type gets a message of its own, apart from a
            // known type that fails to read its document.
            if (!ConfigTypeRegistry::Has(entry.configType)) {
                Problem("asset " + Name(entry) + ": config type '" + entry.configType + "' is not known");
                return;
            }
            // A reader may throw on a document of the wrong shape. Catching it here turns it into
            // one problem line and lets the other entries be checked.
            try {
                loaded.object = ConfigTypeRegistry::Create(entry.configType, *document);
            } catch (const std::exception& e) {
                Problem("asset " + Name(entry) + ": reading it as " + entry.configType + " failed: " + e.what());
                return;
            }
            if (!loaded.object) {
                Problem("asset " + Name(entry) + ": reading it as " + entry.configType + " gave nothing");
                return;
            }
        }
        // Reached by graphs even if CheckGraph found faults in them. This does not distort the
        // printed count, since RunCheckContent prints it only when there are no problems.
        m_loaded.push_back(std::move(loaded));
    }

    void CheckLevels(const AssetEntry& entry, const LevelsConfig& levels, const LevelsConfigAddressable& table,
                     int tables) {
        const std::string prefix = "LevelsConfig " + Name(entry) + ": ";
        // The configuration's own rules come first, as they need no table and are worth reporting
        // even when the catalogue has none.
        for (const std::string& problem : levels.Validate()) Problem(prefix + problem);
        // Stops here without a table, since looking up each sub-level in an empty one would bury
        // this single cause under a line for each.
        if (tables == 0) {
            Problem(prefix + "the catalogue has no LevelsConfigAddressable to hold its sub-levels");
            return;
        }
        for (const auto& problem : LevelsResourcesCheck::Find(levels, table)) {
            Problem(prefix + "sub-level \"" + problem.SubLevelId + "\": " + problem.Reason);
        }
        // Goes on from the references to the assets behind them, and only for levels that this
        // configuration uses.
        for (const platform::assets::AssetReference* reference : LevelsResourcesCheck::UsedLevels(levels, table)) {
            CheckLevelAsset(prefix, *reference);
        }
    }

    void CheckLevelAsset(const std::string& prefix, const platform::assets::AssetReference& reference) {
        const AssetEntry* asset = m_catalog.Find(reference.RuntimeKey());
        // An asset is checked once, however many levels or configurations refer to it. Its
        // problems therefore carry the prefix of the first LevelsConfig that reached it.
        if (!asset || std::find(m_checkedLevels.begin(), m_checkedLevels.end(), asset) != m_checkedLevels.end()) return;
        m_checkedLevels.push_back(asset);
        ++m_levelAssets;
        if (asset->type != AssetType::ObjectTemplate && asset->type != AssetType::Scene) {
            Problem(prefix + "level asset " + Name(*asset) + " is a " + std::string(ToString(asset->type)) +
                    ", not an object template or a scene");
            return;
        }
        // A template made by a builder has no document to read, so its type is all that can be
        // checked.
        if (asset->type == AssetType::ObjectTemplate && asset->source != AssetSource::Builder) {
            const std::optional<nlohmann::json> document = ReadDocument(*asset);
            if (document && !document->is_object()) {
                Problem(prefix + "level asset " + Name(*asset) + " is not a template description (a JSON object)");
            } else if (document) {
                CheckGameLevel(prefix + "level asset " + Name(*asset) + ": ", *asset, *document);
            }
        }
    }

    // A game level is built, without its services, and looked at: what the template links and what the
    // level needs to be played to its end.
    void CheckGameLevel(const std::string& prefix, const AssetEntry& asset, const nlohmann::json& document) {
        std::string error;
        auto levelTemplate = platform::assets::ObjectTemplate::FromJson(document, asset.Id(), error);
        if (!levelTemplate) {
            Problem(prefix + error);
            return;
        }
        // The checks below need a VaultrunLevelInfo. A template that does not declare one at its
        // root is accepted once its description has been read, and is not built.
        if (!levelTemplate->DeclaresRootComponent("VaultrunLevelInfo")) return;
        platform::engine::GameObject* level = Build(prefix, *levelTemplate);
        if (!level) return;
        if (auto* info = level->GetComponent<Content::VaultrunContent::VaultrunLevelInfo>()) {
            // Both lists are reported in full: a level can be wrongly put together and
            // unaffordable at the same time.
            for (const std::string& fault : Content::VaultrunContent::CheckLevel(*info)) Problem(prefix + fault);
            for (const std::string& fault : Content::VaultrunContent::CheckLevelAffordable(*info))
                Problem(prefix + fault);
        }
        // Has to come after the checks, which read the component that belongs to this object.
        // Levels are thus built one at a time and do not pile up in the world.
        platform::engine::Object::DestroyImmediate(*level);
    }

    const AssetCatalog& m_catalog;
    std::vector<Loaded> m_loaded;
    std::vector<const AssetEntry*> m_checkedLevels;
    size_t m_levelAssets = 0;
    std::vector<std::string> m_problems;
};

}  // namespace

// Ends in one of two ways. With no readable catalogue, unusable is set and the rest stays empty;
// otherwise unusable is empty and problems holds the faults found, if there are some. Callers
// should look at unusable first, because an empty list of problems means nothing while it is set.
ContentCheck CheckContentDirectory(const std::filesystem::path& contentDir) {
    ContentCheck check;
    const std::filesystem::path catalogFile = contentDir / "catalog.json";
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(catalogFile, ignored)) {
        check.unusable = "no catalogue at " + catalogFile.string();
        return check;
    }
    AssetCatalog catalog;
    // Loaded into a local catalogue, so a broken one is turned down before a world is made. An
    // empty string means success.
    if (const std::string error = catalog.LoadFromFile(catalogFile, contentDir); !error.empty()) {
        check.unusable = catalogFile.string() + ": " + error;
        return check;
    }
    // Must precede the checker, which looks up configuration types, components and behaviours by
    // name.
    RegisterContentConfigTypes();
    // Strategy references and level keys are looked up where the game looks them up: in a world's
    // asset system, so the check makes a world that never steps; game levels are built in it to be checked.
    // Nothing of it outlives the check, so a run that follows starts as if there had been none.
    platform::engine::ManualClock clock;
    // Declared before the checker and so destroyed after it: the loaded configurations are
    // released while the world still exists.
    platform::engine::Engine world(&clock);
    platform::assets::AssetSystem::Instance().SetCatalog(catalog);

    // Takes the catalogue held by the asset system, not the local one, so the checker and the
    // lookups made through the asset system work on the same entries.
    Checker checker(platform::assets::AssetSystem::Instance().Catalog());
    checker.Run();
    check.problems = checker.Problems();
    check.configs = checker.Configs();
    check.levelAssets = checker.LevelAssets();
    return check;
}

// Maps the result to an exit code: kExitUsage when the directory has no usable catalogue,
// kExitFailed when at least one problem was found, kExitOk otherwise. Faults go to stderr and the
// closing summary to stdout, so a script can keep them apart.
int RunCheckContent(const CommonOptions& common) {
    const ContentCheck check = CheckContentDirectory(common.contentDir);
    if (!check.unusable.empty()) {
        std::fprintf(stderr, "vaultrun check-content: %s\n", check.unusable.c_str());
        return kExitUsage;
    }
    for (const std::string& problem : check.problems) {
        std::fprintf(stderr, "vaultrun check-content: %s\n", problem.c_str());
    }
    if (!check.problems.empty()) return kExitFailed;
    std::cout << "check-content: " << check.configs << " configuration assets and " << check.levelAssets
              << " level assets are good\n";
    return kExitOk;
}

}  // namespace app
