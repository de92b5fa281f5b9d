/*
 * Holds a world's scenes and loads, unloads and tears them down. A Scene is only a handle, looked
 * up in the current world on each call, so one whose scene has gone answers with empty values.
 * Loads end in LoadNow: at once, from m_deferredLoads for a Single load asked for inside a step,
 * or from m_pending for an async one. Unloading and teardown both empty a scene through
 * DestroyRoots, whose callbacks may change the scene list, so the code around it looks things up
 * again afterwards.
 */
#include "platform/engine/Scene.h"

#include <algorithm>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace platform::engine {

namespace {
// Name() returns a reference, so the answer for a missing scene needs a string that outlives the
// call.
const std::string kEmptyName;

// Handle 0 stands for no scene. The pointer is good only until that scene is unloaded.
SceneManager::SceneData* DataOf(int handle) {
    Engine* engine = Engine::Current();
    return engine && handle != 0 ? engine->Scenes().Find(handle) : nullptr;
}
}  // namespace

bool Scene::IsValid() const {
    return DataOf(m_handle) != nullptr;
}

bool Scene::IsLoaded() const {
    const auto* data = DataOf(m_handle);
    // Unload clears the flag before it destroys the roots, so their callbacks see a scene that is
    // valid but no longer loaded.
    return data && data->loaded;
}

const std::string& Scene::Name() const {
    const auto* data = DataOf(m_handle);
    return data ? data->name : kEmptyName;
}

int Scene::BuildIndex() const {
    const auto* data = DataOf(m_handle);
    return data ? data->buildIndex : -1;
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    if (const auto* data = DataOf(m_handle)) {
        // The list is a copy, but the scene still owns the objects, so the pointers do not keep
        // them alive.
        for (const auto& root : data->roots) out.push_back(root.get());
    }
    return out;
}

GameObject* Scene::RootAt(size_t i) const {
    const auto* data = DataOf(m_handle);
    return data && i < data->roots.size() ? data->roots[i].get() : nullptr;
}

size_t Scene::RootCount() const {
    const auto* data = DataOf(m_handle);
    return data ? data->roots.size() : 0;
}

SceneManager::SceneManager() {
    // The persistent scene must be made first: counting, indexing, name lookup and Single loads
    // take it to be entry 0 and skip it.
    m_persistentHandle = NewScene("DontDestroyOnLoad", -1);
    m_activeHandle = NewScene("Untitled", -1);
}

SceneManager::~SceneManager() = default;

void SceneManager::SetBuildScenes(std::vector<SceneDefinition> scenes) {
    m_build = std::move(scenes);
}

int SceneManager::NewScene(std::string name, int buildIndex, int handle) {
    auto data = std::make_unique<SceneData>();
    // A non-zero handle is one LoadScene has already given out for a deferred load; 0 takes the
    // next free number.
    data->handle = handle != 0 ? handle : m_nextHandle++;
    data->buildIndex = buildIndex;
    data->name = std::move(name);
    data->loaded = true;
    const int made = data->handle;
    m_scenes.push_back(std::move(data));
    return made;
}

// Each SceneData has its own allocation, so the pointer survives growth of m_scenes, but not the
// erase in Unload.
SceneManager::SceneData* SceneManager::Find(int handle) const {
    for (const auto& s : m_scenes) {
        if (s->handle == handle) return s.get();
    }
    return nullptr;
}

int SceneManager::SceneCount() const {
    return static_cast<int>(m_scenes.size()) - 1;
}

Scene SceneManager::GetSceneAt(int index) const {
    if (index < 0 || index >= SceneCount()) return {};
    // The persistent scene is hidden from callers: with three entries SceneCount() is 2, and index
    // 0 means m_scenes[1].
    return Scene(m_scenes[static_cast<size_t>(index) + 1]->handle);
}

Scene SceneManager::GetSceneByBuildIndex(int buildIndex) const {
    // Without this, -1 would match the persistent scene or an "Untitled" one.
    if (buildIndex < 0) return {};
    for (const auto& s : m_scenes) {
        if (s->buildIndex == buildIndex) return Scene(s->handle);
    }
    return {};
}

Scene SceneManager::GetSceneByName(const std::string& name) const {
    for (size_t i = 1; i < m_scenes.size(); ++i) {
        if (m_scenes[i]->name == name) return Scene(m_scenes[i]->handle);
    }
    return {};
}

Scene SceneManager::GetActiveScene() const {
    return Scene(m_activeHandle);
}

bool SceneManager::SetActiveScene(Scene scene) {
    const SceneData* data = Find(scene.Handle());
    if (!data || scene.Handle() == m_persistentHandle) return false;
    m_activeHandle = scene.Handle();
    return true;
}

int SceneManager::CreationSceneHandle() {
    // While a scene is being built, new objects go into it even if another scene is active.
    // Otherwise they go to the active scene, and a fresh "Untitled" one is made if that has gone,
    // as can happen when callbacks create objects during a Single load.
    if (m_buildingHandle != 0) return m_buildingHandle;
    if (!Find(m_activeHandle)) m_activeHandle = NewScene("Untitled", -1);
    return m_activeHandle;
}

bool SceneManager::RefuseLoad(int buildIndex) const {
    if (buildIndex < 0 || buildIndex >= SceneCountInBuildSettings()) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) +
                   " couldn't be loaded because it is not in the build.");
        return true;
    }
    // A scene loaded now would be built after the teardown had passed it by.
    if (m_tearingDown || m_closed) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) +
                   " couldn't be loaded because its world is being torn down.");
        return true;
    }
    return false;
}

Scene SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
    if (RefuseLoad(buildIndex)) return {};
    // A Single load destroys the other scenes' objects, so inside a step it is put off. The handle
    // is reserved now: the returned Scene is not valid yet and becomes so when RunDeferredLoads
    // builds it. Additive loads run at once even in a step.
    if (mode == LoadSceneMode::Single && Engine::Require().InStep()) {
        const int handle = m_nextHandle++;
        m_deferredLoads.push_back({buildIndex, handle});
        return Scene(handle);
    }
    return LoadNow(buildIndex, mode);
}

void SceneManager::RunDeferredLoads() {
    while (!m_deferredLoads.empty()) {
        const DeferredLoad load = m_deferredLoads.front();
        // Taken off the queue before loading, because callbacks may queue more loads or clear the
        // queue. Loads added meanwhile run in this same loop.
        m_deferredLoads.erase(m_deferredLoads.begin());
        LoadNow(load.buildIndex, LoadSceneMode::Single, load.handle);
    }
}

Scene SceneManager::LoadNow(int buildIndex, LoadSceneMode mode, int reserved) {
    if (mode == LoadSceneMode::Single) {
        std::vector<int> others;
        // Handles are gathered first because Unload erases from m_scenes, and its callbacks may
        // change the list as well.
        for (size_t i = 1; i < m_scenes.size(); ++i) others.push_back(m_scenes[i]->handle);
        for (int h : others) Unload(h);
    }
    const int handle = NewScene(m_build[static_cast<size_t>(buildIndex)].name, buildIndex, reserved);
    // An additive load becomes active only when there is no usable active scene.
    if (mode == LoadSceneMode::Single || !Find(m_activeHandle) || m_activeHandle == m_persistentHandle) {
        m_activeHandle = handle;
    }
    // The scene is already registered and marked loaded while it is built; listeners hear of it
    // only after its objects have been made.
    Build(handle);
    m_sceneLoaded.Invoke(Scene(handle), mode);
    return Scene(handle);
}

void SceneManager::Build(int handle) {
    const SceneDefinition& def = m_build[static_cast<size_t>(Find(handle)->buildIndex)];
    if (!def.build) return;
    // Saved because a build function may itself load another scene, which nests this call.
    const int previous = m_buildingHandle;
    m_buildingHandle = handle;
    {
        DeferAwakeScope scope;
        def.build(Scene(handle));
        // Restored before the DeferAwakeScope closes, so objects created as it closes no longer go
        // to this scene by way of m_buildingHandle.
        m_buildingHandle = previous;
    }
}

AsyncOperationPtr SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    if (RefuseLoad(buildIndex)) return nullptr;
    auto op = std::make_shared<AsyncOperation>();
    // Runs between phases, so it loads at once and completes the operation on a loaded scene.
    m_pending.push_back({op, [this, buildIndex, mode] { LoadNow(buildIndex, mode); }});
    return op;
}

AsyncOperationPtr SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    // The first build scene with the name wins; the overload by index makes the remaining checks.
    for (size_t i = 0; i < m_build.size(); ++i) {
        if (m_build[i].name == name) return LoadSceneAsync(static_cast<int>(i), mode);
    }
    Log::Error("Scene '" + name + "' couldn't be loaded because it is not in the build.");
    return nullptr;
}

AsyncOperationPtr SceneManager::UnloadSceneAsync(Scene scene) {
    SceneData* data = Find(scene.Handle());
    if (!data || !data->loaded || scene.Handle() == m_persistentHandle) return nullptr;
    if (SceneCount() <= 1) {
        Log::Warning("Unloading the last loaded scene " + data->name + " is not supported.");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    const int handle = scene.Handle();
    // Captures the handle, not the data, which may be freed before this runs; Unload then finds
    // nothing and returns.
    m_pending.push_back({op, [this, handle] { Unload(handle); }});
    return op;
}

void SceneManager::Unload(int handle) {
    SceneData* data = Find(handle);
    if (!data || !data->loaded) return;  // not loaded, or being unloaded further up the stack
    data->loaded = false;
    DestroyRoots(*data);
    // Searched for again because callbacks may have shifted the entries. This one is still there,
    // since a nested Unload of it returns early.
    m_scenes.erase(std::find_if(m_scenes.begin(), m_scenes.end(),
                                [handle](const std::unique_ptr<SceneData>& s) { return s->handle == handle; }));
    // The oldest remaining scene takes over, or 0 if only the persistent one is left.
    if (m_activeHandle == handle) m_activeHandle = m_scenes.size() > 1 ? m_scenes[1]->handle : 0;
    // Listeners get a handle that no longer resolves: they can compare it, but its Name() is
    // empty.
    m_sceneUnloaded.Invoke(Scene(handle));
}

void SceneManager::DontDestroyOnLoad(GameObject& object) {
    if (object.Parent()) {
        Log::Warning("DontDestroyOnLoad only works for root GameObjects or components on root GameObjects.");
        return;
    }
    if (object.m_sceneHandle == m_persistentHandle) return;
    object.Reparent(nullptr, m_persistentHandle, true);
}

void SceneManager::ProcessPending() {
    // Moved out first, so requests made by these actions wait for the next call instead of
    // changing the list being walked.
    auto pending = std::move(m_pending);
    m_pending.clear();
    for (auto& p : pending) {
        p.action();
        p.op->Complete();
    }
}

void SceneManager::DestroyAll() {
    // Only the outermost call resets the flag; a nested call from a callback must leave it set so
    // that loads stay refused.
    const bool outer = !std::exchange(m_tearingDown, true);
    m_pending.clear();
    m_deferredLoads.clear();
    for (size_t i = m_scenes.size(); i-- > 0;) {
        // Callbacks may unload other scenes: if four entries shrink to two while entry 3 is
        // emptied, index 2 is skipped and 1 comes next.
        if (i >= m_scenes.size()) continue;
        m_scenes[i]->loaded = false;
        DestroyRoots(*m_scenes[i]);
    }
    if (outer) m_tearingDown = false;
}

void SceneManager::Close() {
    // Stays set after DestroyAll clears its own flag, so later loads are refused for good.
    m_closed = true;
    DestroyAll();
}

void SceneManager::DestroyRoots(SceneData& data) {
    Engine& engine = Engine::Require();
    FreeHold hold(engine);
    // Newest first; callbacks may destroy roots or make new ones in this scene, which go too.
    for (;;) {
        // Searches afresh each time, as a callback may change the roots and invalidate a kept
        // iterator. Skipping roots already being destroyed lets the loop end.
        auto next = std::find_if(data.roots.rbegin(), data.roots.rend(),
                                 [](const std::unique_ptr<GameObject>& root) { return !root->BeingDestroyed(); });
        if (next == data.roots.rend()) break;
        Object::DestroyImmediate(**next);
    }
    // Roots whose destruction runs further up the stack: their memory goes when the hold ends.
    for (auto& root : data.roots) engine.Bury(std::move(root));
    data.roots.clear();
}

}  // namespace platform::engine
