// Shows one level at a time under the level root: it keeps a resource loader per level id, loads and
// preloads level assets, instantiates a level template (or applies a configuration asset to the fixed
// level object), initialises the level and takes it down again.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/AssetsFwd.h"
#include "platform/assets/IInjectable.h"
#include "platform/di/DiFwd.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineFwd.h"
#include "platform/engine/Object.h"
#include "platform/rx/ReactiveProperty.h"
#include "tolmo/flow/level/LevelInfo.h"
#include "tolmo/flow/level/LevelResourceLoader.h"

namespace Tolmo::GameCore::Level {

class LevelLoader : public platform::engine::Component, public platform::assets::IInjectable {
public:
    using LoadCallback = std::function<void(LevelResourceLoader*)>;
    using ShowCallback = std::function<void(LevelInfo*)>;

    // Editor-set: the parent of instantiated levels (active only while one is shown), and the fixed level
    // object that configuration-asset levels are applied to.
    platform::engine::Transform* m_levelRoot = nullptr;
    LevelInfo* m_levelObject = nullptr;

    void Inject(platform::di::DiContainer& container) override;
    void LateUpdate() override;

    // Loads without showing; `callback` once loaded.
    void Load(const std::string& levelId, LoadCallback callback = {});
    // Loads if needed and shows; with `reshow` false and the level already shown, only calls back.
    void Show(const std::string& levelId, ShowCallback callback = {}, bool reshow = false);
    bool TryHideCurrentLevel();
    // Unloads a level's asset (hiding it first when it is the current one).
    void TryUnload(const std::string& levelId, LoadCallback callback = {});

    bool IsLevel(const std::string& levelId) const { return m_currentLevelId == levelId; }
    // Empty when there is none.
    const std::string& CurrentLevelId() const { return m_currentLevelId; }
    bool IsLevelShowed() const { return m_isLevelShowed; }
    // The level most recently shown (not cleared on hide; null once an instantiated one is destroyed). The
    // observable holds a weak handle, so it and CurrentLevel() always agree and neither can dangle.
    LevelInfo* CurrentLevel() const { return m_currentLevelReactive.Value().Get(); }
    const platform::rx::IReadOnlyReactiveProperty<platform::engine::Ref<LevelInfo>>& CurrentLevelReactive() const {
        return m_currentLevelReactive;
    }
    // How many shows were asked for so far: a state that shows a level at its entry may keep it on screen
    // when an earlier state's exit would take it down.
    uint64_t ShowRequestCount() const { return m_showRequests; }

    // Creates and registers a loader when there is none, whatever `autoCreate` says.
    LevelResourceLoader& GetLevelResourceLoader(const std::string& levelId, bool autoCreate = true);
    LevelResourceLoader* GetActiveLevelResourceLoader();
    size_t LoaderCount() const { return m_loaders.size(); }
    bool HasLoader(const std::string& levelId) const { return m_loaders.count(levelId) != 0; }

protected:
    // Instantiates the template under the level root with its dependencies injected.
    virtual LevelInfo* CreateLevel(const platform::assets::ObjectTemplate& levelTemplate);

private:
    void ShowLoaded(LevelResourceLoader& loader, const ShowCallback& callback);
    void UnloadLoader(LevelResourceLoader* loader, LoadCallback callback);
    // An unloaded loader may still be on the stack reporting, or be asked to load again while it unloaded:
    // it is destroyed later, once it is idle.
    void ReleaseLater(std::unique_ptr<LevelResourceLoader> loader) { m_retired.push_back(std::move(loader)); }

    platform::di::DiContainer* m_container = nullptr;
    LevelResourceLoader::Factory* m_factory = nullptr;
    std::map<std::string, std::unique_ptr<LevelResourceLoader>> m_loaders;
    std::vector<std::unique_ptr<LevelResourceLoader>> m_retired;
    platform::engine::Ref<LevelInfo> m_instantiatedLevel;
    platform::rx::ReactiveProperty<platform::engine::Ref<LevelInfo>> m_currentLevelReactive{nullptr};
    uint64_t m_showRequests = 0;
    std::string m_currentLevelId;
    bool m_isLevelShowed = false;
};

}  // namespace Tolmo::GameCore::Level
