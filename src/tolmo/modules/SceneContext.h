// A scene's own dependency container, a child of the project container: made when the scene has been
// built, before anything in it wakes up; it runs the bindings its loader handed over and the scene's own
// installers, injects every injectable component of the scene and is disposed when the scene goes away.
// SceneContextLoader is the container-aware way to load such a scene with extra bindings.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/di/DiFwd.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineFwd.h"
#include "platform/engine/Scene.h"
#include "tolmo/modules/BaseModule.h"

namespace Tolmo::Modules {

// Bindings run in a scene's container before its own installers; given the scene's root objects.
using SceneBindings =
    std::function<void(platform::di::DiContainer& container, const std::vector<platform::engine::GameObject*>& roots)>;

class SceneContextLoader {
public:
    // Loads the scene by name; its SceneContext runs `extraBindings` first. Null (with the engine's error
    // line) when the build has no such scene.
    platform::engine::AsyncOperationPtr LoadSceneAsync(const std::string& sceneName,
                                                       platform::engine::LoadSceneMode mode,
                                                       SceneBindings extraBindings = {});
    // Taken once by the scene's context.
    SceneBindings TakeExtraBindings(const std::string& sceneName);

private:
    std::map<std::string, std::vector<SceneBindings>> m_pending;
};

// Put it on the scene's first object, so it wakes up before the rest of the scene.
class SceneContext final : public Context {
public:
    using Installer = std::function<void(platform::di::DiContainer&)>;

    SceneContext();
    ~SceneContext() override;

    void SetParentContainer(platform::di::DiContainer& parent) { m_parent = &parent; }
    void AddInstaller(Installer installer) { m_installers.push_back(std::move(installer)); }

    // Null until Awake.
    platform::di::DiContainer* Container() const override { return m_container.get(); }

    void Awake() override;
    void OnDestroy() override;

    // Disposes the scene's container now (before its parent goes); the scene keeps its objects.
    void DisposeContainer();

private:
    platform::di::DiContainer* m_parent = nullptr;
    std::vector<Installer> m_installers;
    std::unique_ptr<platform::di::DiContainer> m_container;
};

}  // namespace Tolmo::Modules
