/*
 * Moves one level asset through None, Loading, Loaded and Unloading, with a single routine doing
 * the loads. Callbacks wait in m_loadCallbacks until LoadOnce finishes. An unload asked for during
 * a load does not interrupt it: it moves those callbacks to m_beforeUnload, adds itself behind
 * them and runs when the load ends. A load asked for after that sets m_loadWanted, which sends
 * LoadRoutine round once more.
 */
#include "tolmo/flow/level/LevelResourceLoader.h"

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/RoutineHost.h"
#include "tolmo/flow/configs/GameCoreConfig.h"

namespace Tolmo::GameCore::Level {

using platform::engine::Log;
using platform::engine::NextFrame;
using platform::engine::Routine;

LevelResourceLoader::LevelResourceLoader(std::string id, platform::di::DiContainer& container)
    : LevelResourceLoader(std::move(id), container.Resolve<Configs::GameCoreConfig>()) {}

LevelResourceLoader::~LevelResourceLoader() {
    // The routine works on this object's members, so it must not resume after the destructor. The
    // host is held weakly and may be gone already.
    if (auto* host = m_host.Get(); host && m_routine.IsRunning()) host->StopRoutine(m_routine);
    if (m_ownHost && platform::engine::Engine::Current()) platform::engine::Object::Destroy(*m_ownHost);
    if (m_loading.IsValid()) platform::assets::AssetSystem::Instance().Release(m_loading);
}

platform::engine::Component& LevelResourceLoader::Host() {
    // Either the host that was set or the one made here earlier. If neither is alive and none was
    // made yet, an own host is created, kept across scene changes so that a wait is not cut off.
    if (auto* host = m_host.Get()) return *host;
    if (!m_ownHost) {
        m_ownHost = &platform::engine::GameObject::Create("LevelResourceLoader " + m_id);
        platform::engine::Engine::Require().Scenes().DontDestroyOnLoad(*m_ownHost);
        m_host = &m_ownHost->AddComponent<platform::engine::RoutineHost>();
    }
    return *m_host.Get();
}

void LevelResourceLoader::SetState(State state) {
    // The one place that writes either value, which keeps m_isLoaded in step with the state.
    m_curState.SetValue(state);
    m_isLoaded.SetValue(state == State::Loaded);
}

void LevelResourceLoader::SubscribeLoaded(Callback callback) {
    // Queued even when already loaded, so callbacks that came earlier run first. It must not be
    // empty, since CallLoaded calls it untested; Load filters that case.
    m_loadCallbacks.push_back(std::move(callback));
    if (m_curState.Value() == State::Loaded) CallLoaded();
}

void LevelResourceLoader::CallLoaded() {
    // Moved out first: a callback may call Load or SubscribeLoaded, which would otherwise change
    // the list being walked.
    auto callbacks = std::move(m_loadCallbacks);
    m_loadCallbacks.clear();
    for (const auto& callback : callbacks) callback(this);
}

void LevelResourceLoader::Load(Callback callback) {
    if (callback) SubscribeLoaded(std::move(callback));
    if (m_curState.Value() == State::Loaded) return;
    m_loadWanted = true;
    // One routine does every load of this loader, so nothing it runs can outlive what IsBusy() sees.
    if (!m_routine.IsRunning()) m_routine = Host().StartRoutine(LoadRoutine());
}

bool LevelResourceLoader::IsBusy() const {
    return m_routine.IsRunning() || !m_loadCallbacks.empty() || !m_beforeUnload.empty();
}

Routine LevelResourceLoader::LoadRoutine() {
    // Example: Load, then Unload, then Load while the asset is still loading. The first LoadOnce
    // ends by running the unload, which leaves the state at None; m_loadWanted is set again, so a
    // second round loads anew.
    while (m_loadWanted) {
        while (m_curState.Value() == State::Unloading) {
            co_await platform::engine::SecondsRealtime{kUnloadPollSeconds};
        }
        if (m_curState.Value() != State::None) break;  // loaded meanwhile
        // Cleared before the load begins, so a request made while it runs stays visible to the
        // loop.
        m_loadWanted = false;
        co_await LoadOnce();
    }
}

Routine LevelResourceLoader::LoadOnce() {
    SetState(State::Loading);
    if (!m_targetLoadingAsset) {
        platform::assets::AssetReference* reference = m_gameConfig.LevelsConfigAddressable().GetLevel(m_id);
        if (!reference) {
            Log::Error("Level '" + m_id + "' has no level asset; its load cannot finish");
            co_return;
        }
        m_targetLoadingAsset = *reference;  // a copy keeps its own load, released by this loader
    }
    m_loading = m_targetLoadingAsset->LoadAssetAsync<platform::assets::Asset>();
    double waited = 0;
    bool reported = false;
    while (!m_loading.IsDone()) {
        co_await NextFrame{};
        // Unscaled time, so a paused or slowed game does not hold back the report.
        waited += platform::engine::Engine::Require().UnscaledDeltaTime();
        if (!reported && waited >= kStuckLoadSeconds) {
            reported = true;
            Log::Error("Level '" + m_id + "' has not finished loading after " +
                       std::to_string(static_cast<int>(kStuckLoadSeconds)) + " s; still waiting");
        }
    }
    if (m_loading.Status() == platform::assets::AsyncOperationStatus::Failed) {
        // The flow waits where it is; the reason is the asset system's.
        Log::Error("Level '" + m_id + "' failed to load: " + m_loading.Error());
        co_return;
    }
    // Stored before the state changes, so whoever reacts to Loaded finds the asset.
    m_asset = m_loading.Result();
    // The state is Unloading if an unload was asked for meanwhile; it must then not turn to
    // Loaded.
    if (m_curState.Value() == State::Loading) SetState(State::Loaded);
    if (!m_beforeUnload.empty()) {
        // An unload was asked for during the load: those who waited before it hear of this load, then the
        // unload runs; loads asked for since wait for the reload that follows it.
        auto waiting = std::move(m_beforeUnload);
        m_beforeUnload.clear();
        // The unload is behind the older callbacks in this list, so they still see the asset.
        for (const auto& callback : waiting) callback(this);
        co_return;  // a load asked for since then runs next, in the same routine
    }
    CallLoaded();
}

void LevelResourceLoader::Unload(Callback callback) {
    if (m_curState.Value() == State::Loading) {
        SetState(State::Unloading);
        m_beforeUnload = std::move(m_loadCallbacks);
        m_loadCallbacks.clear();
        // Runs from LoadOnce when the load is done. Callbacks added from now on go to the emptied
        // m_loadCallbacks and so miss this load.
        m_beforeUnload.push_back([this, callback](LevelResourceLoader*) { DoUnload(callback); });
        return;
    }
    DoUnload(callback);
}

void LevelResourceLoader::DoUnload(const Callback& callback) {
    SetState(State::Unloading);
    // Dropped before the release, so Asset() does not hand out a released asset.
    m_asset = nullptr;
    if (m_targetLoadingAsset) {
        if (m_targetLoadingAsset->IsValid()) m_targetLoadingAsset->ReleaseAsset();
        // The next load then takes a new copy from the level table.
        m_targetLoadingAsset.reset();
    }
    m_loading = {};
    // Set before the callback, which may therefore ask for a new load. With nothing loaded the
    // steps above release nothing and the callback still runs.
    SetState(State::None);
    if (callback) callback(this);
}

}  // namespace Tolmo::GameCore::Level
