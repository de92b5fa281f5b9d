/*
 * Builds and tears down the container of a loaded scene. SceneContextLoader queues the extra
 * bindings under the scene's name, and the scene's context takes them from the parent container's
 * loader in Awake. Awake then binds everything, resolves the roots, injects the objects and
 * initialises, in that order, so injected components find complete bindings.
 */
#include "tolmo/modules/SceneContext.h"

#include "platform/assets/IInjectable.h"
#include "platform/di/DiContainer.h"
#include "platform/engine/Check.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "tolmo/modules/BaseModule.h"

namespace Tolmo::Modules {

using platform::engine::Engine;

platform::engine::AsyncOperationPtr SceneContextLoader::LoadSceneAsync(const std::string& sceneName,
                                                                       platform::engine::LoadSceneMode mode,
                                                                       SceneBindings extraBindings) {
    auto op = Engine::Require().Scenes().LoadSceneAsync(sceneName, mode);
    // Nothing is queued for a load that did not start, or its bindings would go to a later load of
    // the same name.
    if (op && extraBindings) m_pending[sceneName].push_back(std::move(extraBindings));
    return op;
}

SceneBindings SceneContextLoader::TakeExtraBindings(const std::string& sceneName) {
    auto it = m_pending.find(sceneName);
    if (it == m_pending.end() || it->second.empty()) return {};
    // First in, first out: with A and B queued for one scene name, the first context to ask gets A
    // and the next gets B.
    SceneBindings bindings = std::move(it->second.front());
    it->second.erase(it->second.begin());
    return bindings;
}

SceneContext::SceneContext() = default;
SceneContext::~SceneContext() = default;

void SceneContext::Awake() {
    // SetParentContainer and AddInstaller have to be called before the scene wakes up.
    ENGINE_CHECK(m_parent, "SceneContext of scene " + GetGameObject().Scene().Name() +
                               " has no parent container; the scene is not injected");
    m_container = m_parent->CreateSubContainer();
    m_container->Bind<Context>().FromInstance(*this);
    const auto scene = GetGameObject().Scene();
    const std::vector<platform::engine::GameObject*> roots = scene.GetRootGameObjects();
    if (auto* loader = m_parent->TryResolve<SceneContextLoader>()) {
        if (auto extra = loader->TakeExtraBindings(scene.Name())) extra(*m_container, roots);
    }
    for (const auto& install : m_installers) install(*m_container);
    m_container->ResolveRoots();
    for (auto* root : roots) platform::assets::InjectGameObject(*root, *m_container);
    m_container->Initialize();
}

void SceneContext::OnDestroy() {
    DisposeContainer();
}

void SceneContext::DisposeContainer() {
    // Makes a second call harmless, as when the container was disposed early and OnDestroy
    // follows.
    if (!m_container) return;
    // Parts of the scene that outlive this context must not reach the container afterwards.
    for (auto* root : GetGameObject().Scene().GetRootGameObjects()) {
        for (auto* part : root->GetComponentsInChildren<BaseModule>(true)) {
            // Only parts of this very container are detached; a part under the same roots with a
            // container of its own keeps it.
            if (part->Container() == m_container.get()) part->ForgetContainer();
        }
    }
    m_container->Dispose();
    m_container.reset();
}

}  // namespace Tolmo::Modules
