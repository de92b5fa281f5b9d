/*
 * Carries out panel requests as commands that may run over several frames, from loading a template
 * to destroying the panel. The base class puts the start off to a later frame and offers a
 * per-frame check; the derived commands supply Start and report through OnCompleted. A show loads,
 * builds the panel on its layer and watches its state; a hide watches the state too, then hands
 * over to an unload; a change joins a show with a hide. Factories that take services must be
 * injected before they create commands.
 */
#include "tolmo/ui/PanelCommands.h"

#include "platform/di/DiContainer.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "platform/tween/Tweens.h"
#include "tolmo/ui/UIManager.h"
#include "tolmo/util/AssetsProvider.h"

namespace Tolmo::UI {

using platform::assets::AsyncOperationHandle;
using platform::assets::AsyncOperationStatus;
using platform::assets::ObjectTemplate;
using platform::engine::Engine;
using platform::engine::EnginePhase;
using platform::engine::GameObject;

ContainerSource FixedContainer(platform::di::DiContainer* container) {
    return [container] { return container; };
}

// ---- PanelCommand ----

void PanelCommand::Execute() {
    Engine& engine = Engine::Require();
    // The frame of the call is remembered so that an update still to come in the same frame does
    // not count: executed in frame 10, the command starts in frame 11. The captured shared pointer
    // holds the command until then.
    const int64_t issued = engine.FrameCount();
    auto keep = KeepAlive();
    m_start = engine.AddPhaseCallback(EnginePhase::Update, [this, keep, issued] {
        if (Engine::Require().FrameCount() <= issued) return;
        m_start.Disconnect();
        // A cancel during the wait has already reported false, so nothing is completed here. The
        // started flag keeps a second Execute from running Start again.
        if (m_canceled || m_started) return;
        m_started = true;
        Start();
    });
}

void PanelCommand::Cancel() {
    // A completion handler may drop the last outside reference, so the command holds itself until
    // the call is over. The flag is set before completing, so handlers already see it as
    // cancelled.
    auto keep = KeepAlive();
    m_canceled = true;
    OnCompleted(false);
}

void PanelCommand::CheckEveryFrame(std::function<bool()> check) {
    Engine& engine = Engine::Require();
    const int64_t from = engine.FrameCount();
    auto keep = KeepAlive();
    // The check usually captures a bare `this`, which relies on the shared pointer held beside it
    // in this callback. A check that never returns true would therefore keep the command alive and
    // polling.
    m_check = engine.AddPhaseCallback(EnginePhase::Update, [this, keep, from, check = std::move(check)] {
        if (Engine::Require().FrameCount() <= from) return;
        if (check()) m_check.Disconnect();
    });
}

// ---- LoadPanelCommand ----

void LoadPanelCommand::Start() {
    // The panel's id doubles as the asset's GUID.
    m_handle = m_provider.LoadByGuid<ObjectTemplate>(PanelId());
    auto keep = KeepAlive();
    m_loaded = m_handle.Completed().Subscribe([this, keep](const AsyncOperationHandle<ObjectTemplate>& handle) {
        // A load that succeeds after a cancel still counts as false.
        OnCompleted(handle.Status() == AsyncOperationStatus::Succeeded && !Canceled());
    });
}

void LoadPanelCommand::Factory::Inject(platform::di::DiContainer& container) {
    m_provider = &container.Resolve<Util::AssetsProvider>();
}

std::shared_ptr<LoadPanelCommand> LoadPanelCommand::Factory::Create(std::string panelId) const {
    // The command stores a reference to the provider, not a copy, so the provider must outlive the
    // commands made here.
    return std::make_shared<LoadPanelCommand>(std::move(panelId), *m_provider);
}

// ---- ShowPanelCommand ----

ShowPanelCommand::ShowPanelCommand(std::string panelId, platform::engine::Camera* uiCamera, UIPanelDataPtr data,
                                   ContainerSource container, bool showInstance, Util::AssetsProvider& provider,
                                   UIManager& manager)
    : PanelCommand(std::move(panelId), nullptr),
      m_uiCamera(uiCamera),
      m_data(std::move(data)),
      m_container(std::move(container)),
      m_showInstance(showInstance),
      m_provider(provider),
      m_manager(&manager) {}

void ShowPanelCommand::Start() {
    m_handle = m_provider.LoadByGuid<ObjectTemplate>(PanelId());
    auto keep = KeepAlive();
    m_loaded = m_handle.Completed().Subscribe(
        [this, keep](const AsyncOperationHandle<ObjectTemplate>& handle) { OnTemplateLoaded(handle); });
}

// Builds and shows the panel once its template is there. Each early exit either follows a cancel,
// which has reported already, or has to complete with false so that the manager can let go of the
// key.
void ShowPanelCommand::OnTemplateLoaded(const AsyncOperationHandle<ObjectTemplate>& handle) {
    if (Canceled()) return;  // the cancel has reported already
    const ObjectTemplate* objectTemplate = handle.Result();
    UIManager* manager = m_manager.Get();
    if (!objectTemplate || !manager) {
        // The key must not stay in progress with the manager: its later shows would join this one.
        OnCompleted(false);
        return;
    }
    m_panelLoaded = true;
    // Subscribers run inside this call and may cancel the command, for which reason the state is
    // tested again right after. The loaded flag is set first so that they read it as true.
    m_panelLoadedEvent.Invoke();
    if (Canceled() || !m_manager) return;
    // Two cases are kept apart: an empty source means the panel is made without a container, while
    // a source that answers null means its container has gone and the show fails.
    platform::di::DiContainer* container = m_container ? m_container() : nullptr;
    if (m_container && !container) {
        platform::engine::Log::Error("The panel " + PanelId() +
                                     " is not shown: the container it was to be injected "
                                     "from has gone");
        OnCompleted(false);
        return;
    }

    GameObject* root = nullptr;
    UIPanel* panel = nullptr;
    PanelLayer* layer = nullptr;
    {
        // The panel wakes up once it sits on its layer, injected and complete.
        platform::engine::DeferAwakeScope wakeOnItsLayer;
        // The layer depends on the order stored in the panel itself, so the object is first made
        // under the common root and moved once that order can be read.
        root = objectTemplate->Instantiate(manager->LayersRoot(), false, container);
        panel = root ? root->GetComponent<UIPanel>() : nullptr;
        if (panel) {
            layer = &manager->GetOrCreateLayer(panel->GetPanelOrder());
            root->GetTransform().SetParent(&layer->GetTransform(), false);
        }
    }
    if (!panel) {
        platform::engine::Log::Error("The panel template " + PanelId() + " has no UIPanel on its root");
        // A template without a UIPanel has still produced an object, which would otherwise stay
        // under the layers' root.
        if (root) GameObject::Destroy(*root);
        OnCompleted(false);
        return;
    }
    SetPanel(panel);
    if (auto* animator = root->GetComponentInChildren<platform::engine::Animator>(true)) animator->Update(0);
    layer->AddPanel(*panel);
    // Id, canvas, scaler and camera are handed over before Initialize, so the panel can use them
    // while it takes its data.
    panel->SetPanelId(PanelId());
    panel->SetCanvas(layer->Canvas());
    panel->SetCanvasScaler(layer->CanvasScaler());
    panel->SetUiCamera(m_uiCamera.Get());
    panel->Initialize(m_data);
    // The watch is set up before the show begins, so a cancel raised from within ShowPanel is
    // still picked up and the panel removed. Even an instant show completes on a later frame.
    CheckEveryFrame([this] { return CheckShown(); });
    panel->ShowPanel(m_showInstance);
}

// Returns true when the watch can end. The cancel is tested first, because a cancelled show must
// take down the panel it has built, whatever state that panel has reached.
bool ShowPanelCommand::CheckShown() {
    UIPanel* panel = Panel();
    if (Canceled()) {
        if (panel) {
            if (UIManager* manager = m_manager.Get()) {
                if (PanelLayer* layer = manager->TryGetLayer(panel->GetPanelOrder())) layer->RemovePanel(*panel);
            }
            // Tweens may be registered under the transform or the game object, so both are cleared
            // before the object they act on is destroyed.
            platform::tween::Tweens::Kill(&panel->GetTransform());
            platform::tween::Tweens::Kill(&panel->GetGameObject());
            GameObject::Destroy(panel->GetGameObject());
        }
        OnCompleted(false);
        return true;
    }
    if (!panel) {
        // Destroyed by someone else before it was shown.
        OnCompleted(false);
        return true;
    }
    if (panel->State() != PanelState::Show) return false;
    OnCompleted(true);
    return true;
}

void ShowPanelCommand::Factory::Inject(platform::di::DiContainer& container) {
    m_container = &container;
}

std::shared_ptr<ShowPanelCommand> ShowPanelCommand::Factory::Create(std::string panelId,
                                                                    platform::engine::Camera* uiCamera,
                                                                    UIPanelDataPtr data,
                                                                    platform::di::DiContainer* container,
                                                                    bool showInstance) const {
    // A null container still becomes a source, one that answers null, so such a show fails after
    // loading instead of making the panel without injection.
    return Create(std::move(panelId), uiCamera, std::move(data), FixedContainer(container), showInstance);
}

std::shared_ptr<ShowPanelCommand> ShowPanelCommand::Factory::Create(std::string panelId,
                                                                    platform::engine::Camera* uiCamera,
                                                                    UIPanelDataPtr data, ContainerSource container,
                                                                    bool showInstance) const {
    // Resolved when first needed: the manager takes this factory when it is injected itself.
    return std::make_shared<ShowPanelCommand>(std::move(panelId), uiCamera, std::move(data), std::move(container),
                                              showInstance, m_container->Resolve<Util::AssetsProvider>(),
                                              m_container->Resolve<UIManager>());
}

// ---- UnloadPanelCommand ----

UnloadPanelCommand::UnloadPanelCommand(UIPanel& panel, UIManager& manager)
    : PanelCommand(panel.PanelId(), &panel), m_manager(&manager) {}

// The panel is de-initialised while it is still on its layer. It leaves the layer's list before
// TryDestroyLayer, so a layer that held just this panel then counts zero. Without a manager or a
// layer, the panel is still de-initialised and destroyed.
void UnloadPanelCommand::Unload(UIPanel& panel, UIManager* manager) {
    panel.DeInitialize();
    PanelLayer* layer = manager ? manager->TryGetLayer(panel.GetPanelOrder()) : nullptr;
    if (layer) layer->RemovePanel(panel);
    GameObject::Destroy(panel.GetGameObject());
    if (layer) manager->TryDestroyLayer(*layer);
}

void UnloadPanelCommand::Start() {
    UIPanel* panel = Panel();
    // The reference reads null once the panel has been destroyed elsewhere; the unload then
    // reports false.
    if (!panel) {
        OnCompleted(false);
        return;
    }
    Unload(*panel, m_manager.Get());
    OnCompleted(true);
}

void UnloadPanelCommand::Factory::Inject(platform::di::DiContainer& container) {
    m_container = &container;
}

std::shared_ptr<UnloadPanelCommand> UnloadPanelCommand::Factory::Create(UIPanel& panel) const {
    return std::make_shared<UnloadPanelCommand>(panel, m_container->Resolve<UIManager>());
}

// ---- HidePanelCommand ----

void HidePanelCommand::Start() {
    UIPanel* panel = Panel();
    if (!panel) {
        OnCompleted(false);
        return;
    }
    // Start found the panel alive, but it can be destroyed while it hides, so each check fetches
    // it afresh. With Start in frame 11, the first check comes in frame 12; if the panel is hidden
    // by then, the unload is executed there and does its work in frame 13.
    CheckEveryFrame([this] {
        UIPanel* panel = Panel();
        if (!panel) {
            OnCompleted(false);
            return true;
        }
        if (panel->State() != PanelState::Hide) return false;
        m_unload = m_unloads.Create(*panel);
        // This command owns the unload, so a strong capture in the unload's event would make the
        // two own each other until it fired.
        std::weak_ptr<PanelCommand> weak = weak_from_this();
        m_unloaded = m_unload->Completed().Subscribe([weak](Boot::ICommand&, bool result) {
            if (auto self = std::static_pointer_cast<HidePanelCommand>(weak.lock())) {
                self->m_unloaded.Disconnect();
                self->OnCompleted(result);
            }
        });
        m_unload->Execute();
        return true;
    });
    panel->HidePanel(m_hideInstance);
}

void HidePanelCommand::Factory::Inject(platform::di::DiContainer& container) {
    m_unloads = &container.Resolve<UnloadPanelCommand::Factory>();
}

std::shared_ptr<HidePanelCommand> HidePanelCommand::Factory::Create(UIPanel& panel, bool hideInstance) const {
    return std::make_shared<HidePanelCommand>(panel, hideInstance, *m_unloads);
}

// ---- UpdatePanelCommand ----

void UpdatePanelCommand::Start() {
    UIPanel* panel = Panel();
    if (!panel) {
        OnCompleted(false);
        return;
    }
    // The panel takes the data within this call, so the command completes in the same frame it
    // starts.
    panel->UpdatePanel(m_data);
    OnCompleted(true);
}

// ---- ChangePanelCommand ----

void ChangePanelCommand::Start() {
    // The show is kept in a member because its two events drive the rest. Both subscriptions are
    // made before Execute.
    m_show = m_shows.Create(m_showPanelId, m_uiCamera.Get(), m_data, m_container, m_instance);
    std::weak_ptr<PanelCommand> weak = weak_from_this();
    m_loaded = m_show->PanelLoadedEvent().Subscribe([weak] {
        auto self = std::static_pointer_cast<ChangePanelCommand>(weak.lock());
        if (!self) return;
        self->m_loaded.Disconnect();
        // Reached only if the new template has loaded, so a failed load leaves the old panel up.
        // If the old panel has gone meanwhile, there is nothing to hide and the show simply
        // carries on.
        if (UIPanel* old = self->Panel()) {
            self->m_hide = self->m_hides.Create(*old, self->m_instance);
            self->m_hide->Execute();
        }
    });
    // The result is the show's alone; the hide may still be running when the change completes.
    m_shown = m_show->Completed().Subscribe([weak](Boot::ICommand&, bool result) {
        auto self = std::static_pointer_cast<ChangePanelCommand>(weak.lock());
        if (!self) return;
        self->m_shown.Disconnect();
        self->OnCompleted(result);
    });
    m_show->Execute();
}

void ChangePanelCommand::Factory::Inject(platform::di::DiContainer& container) {
    m_shows = &container.Resolve<ShowPanelCommand::Factory>();
    m_hides = &container.Resolve<HidePanelCommand::Factory>();
}

std::shared_ptr<ChangePanelCommand> ChangePanelCommand::Factory::Create(UIPanel& hidePanel, std::string showPanelId,
                                                                        platform::engine::Camera* uiCamera,
                                                                        UIPanelDataPtr data,
                                                                        platform::di::DiContainer* container,
                                                                        bool instance) const {
    // The command keeps references to both factories, so they must outlive it.
    return std::make_shared<ChangePanelCommand>(hidePanel, std::move(showPanelId), uiCamera, std::move(data), container,
                                                instance, *m_shows, *m_hides);
}

}  // namespace Tolmo::UI
