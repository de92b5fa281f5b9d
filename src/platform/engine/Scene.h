// Scenes by build index: a Scene is a small handle; the SceneManager owns the loaded scenes' objects.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/AsyncOperation.h"
#include "platform/engine/Event.h"

namespace platform::engine {

class GameObject;
class SceneManager;

// A handle; the default one (and the one for an unknown build index) is empty: not valid, not loaded.
class Scene {
public:
    Scene() = default;
    bool IsValid() const;
    bool IsLoaded() const;
    const std::string& Name() const;
    int BuildIndex() const;
    int Handle() const { return m_handle; }
    std::vector<GameObject*> GetRootGameObjects() const;
    size_t RootCount() const;
    // Root i (below RootCount), without collecting them.
    GameObject* RootAt(size_t i) const;
    friend bool operator==(const Scene& a, const Scene& b) { return a.m_handle == b.m_handle; }

private:
    friend class SceneManager;
    friend class GameObject;
    explicit Scene(int handle) : m_handle(handle) {}
    int m_handle = 0;
};

enum class LoadSceneMode { Single, Additive };

// What the build holds for one scene: its name and the code that makes its embedded objects.
struct SceneDefinition {
    std::string name;
    std::function<void(Scene)> build;
};

class SceneManager {
public:
    SceneManager();
    ~SceneManager();

    void SetBuildScenes(std::vector<SceneDefinition> scenes);
    int SceneCountInBuildSettings() const { return static_cast<int>(m_build.size()); }

    // Loaded scenes, in load order.
    int SceneCount() const;
    Scene GetSceneAt(int index) const;
    Scene GetSceneByBuildIndex(int buildIndex) const;
    Scene GetSceneByName(const std::string& name) const;
    Scene GetActiveScene() const;
    bool SetActiveScene(Scene scene);
    // The scene that keeps objects across loads.
    Scene DontDestroyOnLoadScene() const { return Scene(m_persistentHandle); }

    // Builds the scene now (its objects wake up at once); Single unloads every other loaded scene first.
    // Inside a frame, a Single load (unload, build, loaded event) waits for the end of the running phase,
    // so its caller is not unloaded under its own feet; the returned scene is valid from then on.
    // A bad index, or a load asked for while DestroyAll runs or once the world has closed its scenes, gives
    // an empty scene (null for the async forms) and an error line.
    Scene LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    // Completes on a later frame.
    AsyncOperationPtr LoadSceneAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    AsyncOperationPtr LoadSceneAsync(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    // Destroys the scene's objects and completes on a later frame; null for a scene that is not loaded.
    AsyncOperationPtr UnloadSceneAsync(Scene scene);
    AsyncOperationPtr UnloadSceneAsync(int buildIndex) { return UnloadSceneAsync(GetSceneByBuildIndex(buildIndex)); }
    AsyncOperationPtr UnloadSceneAsync(const std::string& name) { return UnloadSceneAsync(GetSceneByName(name)); }

    void DontDestroyOnLoad(GameObject& object);

    EventSink<Scene, LoadSceneMode> SceneLoaded() { return m_sceneLoaded.Sink(); }
    EventSink<Scene> SceneUnloaded() { return m_sceneUnloaded.Sink(); }

    // The scene new root objects go to: the one being built, else the active one.
    int CreationSceneHandle();

    // Engine internals.
    struct SceneData;
    SceneData* Find(int handle) const;
    void ProcessPending();
    // Runs the Single loads asked for during the phase that just ended, and any they ask for in turn.
    void RunDeferredLoads();
    bool HasDeferredLoads() const { return !m_deferredLoads.empty(); }
    // Destroys every scene's objects, newest scene first (a teardown); no scene loads meanwhile.
    void DestroyAll();
    // The world ends: DestroyAll, and no scene loads from then on.
    void Close();

private:
    bool RefuseLoad(int buildIndex) const;
    int NewScene(std::string name, int buildIndex, int handle = 0);
    Scene LoadNow(int buildIndex, LoadSceneMode mode, int handle = 0);
    void Build(int handle);
    void Unload(int handle);
    void DestroyRoots(SceneData& data);

    std::vector<SceneDefinition> m_build;
    std::vector<std::unique_ptr<SceneData>> m_scenes;  // loaded, in load order; the persistent one first
    int m_nextHandle = 1;
    int m_activeHandle = 0;
    int m_persistentHandle = 0;
    int m_buildingHandle = 0;
    bool m_tearingDown = false;
    bool m_closed = false;
    struct Pending {
        AsyncOperationPtr op;
        std::function<void()> action;
    };
    std::vector<Pending> m_pending;
    struct DeferredLoad {
        int buildIndex;
        int handle;
    };
    std::vector<DeferredLoad> m_deferredLoads;
    Event<Scene, LoadSceneMode> m_sceneLoaded;
    Event<Scene> m_sceneUnloaded;
};

struct SceneManager::SceneData {
    int handle = 0;
    int buildIndex = -1;
    std::string name;
    bool loaded = false;
    std::vector<std::unique_ptr<GameObject>> roots;
};

}  // namespace platform::engine
