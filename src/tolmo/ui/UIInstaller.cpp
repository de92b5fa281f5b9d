#include "tolmo/ui/UIInstaller.h"

#include "platform/di/DiContainer.h"
#include "platform/di/SignalBus.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "tolmo/ui/UIManager.h"
#include "tolmo/ui/UISignals.h"

namespace Tolmo::UI {

using platform::di::DiContainer;

void UIInstaller::InstallBindings() {
    DiContainer& c = Container();
    auto& signals = c.Resolve<platform::di::SignalBus>();
    signals.DeclareSignal<ShowPanelSignal>().OptionalSubscriber();
    signals.DeclareSignal<HidePanelSignal>().OptionalSubscriber();
    signals.DeclareSignal<StartHidePanelSignal>().OptionalSubscriber();
    // The manager is an engine object; the container hands out the one made here and does not own it.
    auto& host = platform::engine::GameObject::Create("UIManager");
    platform::engine::Engine::Require().Scenes().DontDestroyOnLoad(host);
    auto& manager = host.AddComponent<UIManager>();
    manager.AddPanels(m_panels);
    c.Bind<UIManager>().FromInstance(manager);
    c.QueueForInject(manager);
}

}  // namespace Tolmo::UI
