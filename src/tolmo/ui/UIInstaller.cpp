/*
 * Makes the interface available through the project's container. Signals, settings and command
 * factories are bound first; then the manager is instantiated from its template, taken out of the
 * scenes' lifetime and bound as an existing instance. Its injection is only queued here, and when
 * it happens the manager resolves the signal bus and the command factories, so those bindings must
 * be in place by then.
 */
#include "tolmo/ui/UIInstaller.h"

#include "platform/di/DiContainer.h"
#include "platform/di/SignalBus.h"
#include "platform/engine/Check.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "tolmo/ui/PanelCommands.h"
#include "tolmo/ui/UIManager.h"
#include "tolmo/ui/UISignals.h"
#include "tolmo/ui/UITemplates.h"
#include "tolmo/ui/messageboards/UILoadingAwaiter.h"

namespace Tolmo::UI {

using platform::di::DiContainer;

void UIInstaller::InstallBindings() {
    DiContainer& c = Container();
    auto& signals = c.Resolve<platform::di::SignalBus>();
    // An optional subscriber means that the signal may be fired while nobody listens.
    signals.DeclareSignal<ShowPanelSignal>().OptionalSubscriber();
    signals.DeclareSignal<HidePanelSignal>().OptionalSubscriber();
    signals.DeclareSignal<StartHidePanelSignal>().OptionalSubscriber();
    c.BindInstance(m_coreUIConfig);
    BindPanelCommandFactories(c);
    c.Bind<UILoadingAwaiter>().AsSingle().NonLazy();

    RegisterFrameworkPanelTemplates();
    const auto prefab = m_uiManagerPrefab ? m_uiManagerPrefab : UIManagerTemplate();
    platform::engine::GameObject* host = prefab->Instantiate();
    ENGINE_CHECK(host, "the UIManager template could not be built");
    m_manager = host->GetComponent<UIManager>();
    ENGINE_CHECK(m_manager, "the UIManager template has no UIManager on its root");
    platform::engine::Engine::Require().Scenes().DontDestroyOnLoad(*host);
    // The container hands out the one made here and does not own it; it is injected with the roots.
    c.Bind<UIManager>().FromInstance(*m_manager);
    // The manager was instantiated without a container, so this queue is what gets it injected.
    c.QueueForInject(*m_manager);
}

// These are the factories that UIManager::Inject resolves; a new kind of command needs a line in
// both places.
void BindPanelCommandFactories(DiContainer& container) {
    container.Bind<LoadPanelCommand::Factory>().AsSingle();
    container.Bind<ShowPanelCommand::Factory>().AsSingle();
    container.Bind<HidePanelCommand::Factory>().AsSingle();
    container.Bind<UnloadPanelCommand::Factory>().AsSingle();
    container.Bind<ChangePanelCommand::Factory>().AsSingle();
    container.Bind<UpdatePanelCommand::Factory>().AsSingle();
}

}  // namespace Tolmo::UI
