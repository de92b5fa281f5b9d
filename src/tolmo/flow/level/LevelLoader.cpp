/*
 * Runs a show as load, take-down, put-up. Show waits on the id's resource loader, unloads a
 * different current level first, and ends in ShowLoaded, which builds from a template or uses the
 * fixed object, initialises the level and publishes it. m_currentLevelId and m_isLevelShowed are
 * the shared state: an id can stay current while hidden, so both are tested. Unloaded loaders
 * leave m_loaders but live on in m_retired until LateUpdate finds them idle.
 */
#include "tolmo/flow/level/LevelLoader.h"

#include "platform/assets/ConfigAsset.h"
#include "platform/assets/ObjectTemplate.h"
#include "platform/engine/Check.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace Tolmo::GameCore::Level {

using platform::engine::Log;

void LevelLoader::Inject(platform::di::DiContainer& container) {
    m_container = &container;
    m_factory = &container.Resolve<LevelResourceLoader::Factory>();
}

void LevelLoader::LateUpdate() {
    // Runs outside the loaders' own callbacks, so a loader is not destroyed while it is still
    // calling out. A busy one stays for a later frame.
    std::erase_if(m_retired, [](const auto& loader) { return !loader->IsBusy(); });
}

LevelResourceLoader& LevelLoader::GetLevelResourceLoader(const std::string& levelId, bool /*autoCreate*/) {
    auto it = m_loaders.find(levelId);
    if (it != m_loaders.end()) return *it->second;
    std::unique_ptr<LevelResourceLoader> loader = m_factory->Create(levelId);
    // Its load routines run on this component, so the loader needs no host object of its own.
    loader->SetRoutineHost(*this);
    // Taken before the move, which leaves `loader` empty.
    LevelResourceLoader& ref = *loader;
    m_loaders.emplace(levelId, std::move(loader));
    return ref;
}

LevelResourceLoader* LevelLoader::GetActiveLevelResourceLoader() {
    if (m_currentLevelId.empty()) return nullptr;
    return &GetLevelResourceLoader(m_currentLevelId);
}

void LevelLoader::Load(const std::string& levelId, LoadCallback callback) {
    GetLevelResourceLoader(levelId).Load(std::move(callback));
}

void LevelLoader::Show(const std::string& levelId, ShowCallback callback, bool reshow) {
    // Counted when asked for, before the load, so shows that are still loading or that fail later
    // count too.
    ++m_showRequests;
    LevelResourceLoader& loader = GetLevelResourceLoader(levelId);
    loader.Load([this, callback, reshow](LevelResourceLoader* loaded) {
        if (!reshow && m_currentLevelId == loaded->Id() && m_isLevelShowed) {
            if (callback) callback(CurrentLevel());
            return;
        }
        // Nothing else is up, so no unload is needed. The same id gets here when it was hidden or
        // when `reshow` is set, and its loaded asset is used again.
        if (m_currentLevelId.empty() || m_currentLevelId == loaded->Id()) {
            ShowLoaded(*loaded, callback);
            return;
        }
        const std::string id = loaded->Id();
        UnloadLoader(GetActiveLevelResourceLoader(), [this, id, callback](LevelResourceLoader*) {
            // Looked up again by id, since the loader may have left the map while the old level
            // unloaded.
            auto it = m_loaders.find(id);
            if (it != m_loaders.end()) ShowLoaded(*it->second, callback);
        });
    });
}

void LevelLoader::ShowLoaded(LevelResourceLoader& loader, const ShowCallback& callback) {
    if (m_isLevelShowed) TryHideCurrentLevel();
    // Set before the level is built, because the error messages here and in CreateLevel name it.
    // It stays set when the show fails.
    m_currentLevelId = loader.Id();
    LevelInfo* level = nullptr;
    Configs::LevelConfig* configuration = nullptr;
    // The shows fail (called back with none) when the scene lacks what the asset needs.
    const auto fail = [&] {
        m_isLevelShowed = false;
        if (callback) callback(nullptr);
    };
    // The asset's type picks the route: a template makes a new object, and anything else, a null
    // asset included, goes to the fixed level object.
    if (auto* levelTemplate = dynamic_cast<const platform::assets::ObjectTemplate*>(loader.Asset())) {
        if (!m_levelRoot) {
            ENGINE_FAIL("LevelLoader has no level root to put level '" + m_currentLevelId + "' under");
            return fail();
        }
        m_levelRoot->GetGameObject().SetActive(true);
        level = CreateLevel(*levelTemplate);
        if (!level) {
            // Nothing half-made stays behind: the show fails and the next level appears alone.
            m_levelRoot->GetGameObject().SetActive(false);
            return fail();
        }
        m_instantiatedLevel = level;
    } else {
        if (!m_levelObject) {
            ENGINE_FAIL("LevelLoader has no level object to apply level '" + m_currentLevelId + "' to");
            return fail();
        }
        m_levelObject->GetGameObject().SetActive(true);
        level = m_levelObject;
        // For an asset of another kind `configuration` stays null, and Initialize gets null.
        if (auto* config = dynamic_cast<const platform::assets::ConfigAsset*>(loader.Asset())) {
            configuration = config->As<Configs::LevelConfig>();
        }
    }
    // Initialised and marked as shown before it is published, so observers and the callback meet a
    // level that is ready.
    level->Initialize(configuration);
    m_isLevelShowed = true;
    m_currentLevelReactive.SetValue(level);
    if (callback) callback(level);
}

LevelInfo* LevelLoader::CreateLevel(const platform::assets::ObjectTemplate& levelTemplate) {
    platform::engine::GameObject* root = levelTemplate.Instantiate(m_levelRoot, false, m_container);
    if (!root) {
        Log::Error("Level '" + m_currentLevelId + "': template '" + levelTemplate.Id() +
                   "' could not be instantiated; nothing is shown");
        return nullptr;
    }
    auto* level = root->GetComponent<LevelInfo>();
    if (!level) {
        Log::Error("Level '" + m_currentLevelId + "': template '" + levelTemplate.Id() +
                   "' has no LevelInfo on its root '" + root->Name() + "'; nothing is shown");
        // The caller gets only null and could not remove the object itself.
        platform::engine::Object::DestroyImmediate(*root);
    }
    return level;
}

// Takes the level off the screen but keeps its id and asset, so showing it again needs no new
// load. Returns false when nothing was shown.
bool LevelLoader::TryHideCurrentLevel() {
    if (m_currentLevelId.empty() || !m_isLevelShowed) return false;
    if (LevelInfo* instantiated = m_instantiatedLevel.Get()) {
        instantiated->DeInitialize();
        platform::engine::Object::Destroy(instantiated->GetGameObject());
        if (m_levelRoot) m_levelRoot->GetGameObject().SetActive(false);
        m_instantiatedLevel.Reset();
    } else if (m_levelObject) {
        m_levelObject->GetGameObject().SetActive(false);
    }
    m_isLevelShowed = false;
    return true;
}

void LevelLoader::TryUnload(const std::string& levelId, LoadCallback callback) {
    auto it = m_loaders.find(levelId);
    // An unknown id goes on as null and is answered with a null callback; GetLevelResourceLoader
    // would create a loader just to unload it.
    UnloadLoader(it != m_loaders.end() ? it->second.get() : nullptr, std::move(callback));
}

void LevelLoader::UnloadLoader(LevelResourceLoader* loader, LoadCallback callback) {
    if (!loader) {
        if (callback) callback(nullptr);
        return;
    }
    if (loader->Id() == m_currentLevelId) {
        // Must come before the id is cleared, as TryHideCurrentLevel does nothing without a
        // current id, and before the asset is released.
        TryHideCurrentLevel();
        m_currentLevelId.clear();
    }
    const std::string id = loader->Id();
    loader->Unload([this, id, callback](LevelResourceLoader* unloaded) {
        // The loader leaves the map only after its callback: it is still reporting from inside it. One that
        // was asked to load again meanwhile stays: it reloads at once.
        auto it = m_loaders.find(id);
        std::unique_ptr<LevelResourceLoader> removed;
        if (it != m_loaders.end() && it->second.get() == unloaded && !unloaded->HasWaitingLoads()) {
            removed = std::move(it->second);
            m_loaders.erase(it);
        }
        // Called after the loader has left the map, so a callback that asks for the same id gets a
        // new loader. `removed` keeps the old one alive meanwhile.
        if (callback) callback(unloaded);
        if (removed) ReleaseLater(std::move(removed));
    });
}

}  // namespace Tolmo::GameCore::Level
