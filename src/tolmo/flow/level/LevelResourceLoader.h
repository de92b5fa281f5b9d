// Loads one level's asset (by its sub-level id, through the level table) and unloads it again. A load
// asked for while an unload runs waits for it in steps of 100 ms; a load that is still running after a
// generous bound is reported once, naming the id, and waited for further.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/assets/AssetReference.h"
#include "platform/assets/AsyncOperationHandle.h"
#include "platform/di/DiFwd.h"
#include "platform/di/Factory.h"
#include "platform/engine/EngineFwd.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/rx/ReactiveProperty.h"
#include "tolmo/flow/FlowFwd.h"

namespace Tolmo::GameCore::Level {

class LevelResourceLoader {
public:
    enum class State { None = 0, Loading = 1, Loaded = 2, Unloading = 3 };
    using Callback = std::function<void(LevelResourceLoader*)>;
    class Factory;

    static constexpr double kUnloadPollSeconds = 0.1;
    // Real seconds a load may run before it is reported as stuck.
    static constexpr double kStuckLoadSeconds = 30.0;

    LevelResourceLoader(std::string id, platform::di::DiContainer& container);
    LevelResourceLoader(std::string id, Configs::GameCoreConfig& gameConfig)
        : m_id(std::move(id)), m_gameConfig(gameConfig) {}
    LevelResourceLoader(const LevelResourceLoader&) = delete;
    LevelResourceLoader& operator=(const LevelResourceLoader&) = delete;
    virtual ~LevelResourceLoader();

    const std::string& Id() const { return m_id; }
    // The loaded asset (null when none or when the asset system gave none).
    platform::assets::Asset* Asset() const { return m_asset; }
    const platform::rx::IReadOnlyReactiveProperty<State>& CurState() const { return m_curState; }
    const platform::rx::IReadOnlyReactiveProperty<bool>& IsLoaded() const { return m_isLoaded; }

    virtual void Load(Callback callback);
    virtual void Unload(Callback callback);
    // Waits for the load; when it is already loaded, every waiting callback runs now, in order.
    void SubscribeLoaded(Callback callback);

    // A routine runs or callbacks wait: destroying the loader now would lose them.
    bool IsBusy() const;
    // Loads were asked for that have not called back yet.
    bool HasWaitingLoads() const { return m_loadWanted || !m_loadCallbacks.empty(); }

    // The component whose routines carry the waits (the level loader); without one the loader makes a
    // small host object of its own.
    void SetRoutineHost(platform::engine::Component& host) { m_host = &host; }

private:
    platform::engine::Routine LoadRoutine();
    platform::engine::Routine LoadOnce();
    void SetState(State state);
    void CallLoaded();
    void DoUnload(const Callback& callback);
    platform::engine::Component& Host();

    std::string m_id;
    Configs::GameCoreConfig& m_gameConfig;
    platform::assets::Asset* m_asset = nullptr;
    platform::rx::ReactiveProperty<State> m_curState{State::None};
    platform::rx::ReactiveProperty<bool> m_isLoaded{false};
    std::vector<Callback> m_loadCallbacks;
    // While an unload waits for the running load: the callbacks that came before it, and its own.
    std::vector<Callback> m_beforeUnload;
    bool m_loadWanted = false;  // a load was asked for that the running routine has not begun yet
    std::optional<platform::assets::AssetReference> m_targetLoadingAsset;
    platform::assets::AsyncOperationHandle<platform::assets::Asset> m_loading;
    platform::engine::Ref<platform::engine::Component> m_host;
    platform::engine::RoutineHandle m_routine;
    platform::engine::GameObject* m_ownHost = nullptr;
};

// Makes a resource loader from a level id.
class LevelResourceLoader::Factory : public platform::di::Factory<LevelResourceLoader, std::string> {
public:
    using platform::di::Factory<LevelResourceLoader, std::string>::Factory;
};

}  // namespace Tolmo::GameCore::Level
