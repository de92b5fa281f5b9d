/*
 * Keeps track of the interface's panels by asset key and turns requests to show, hide, update,
 * change or load them into commands. Inject must run first, since it supplies the factories and
 * the registry that maps class names to keys. A request is announced, tracked if its outcome
 * matters to the manager, then executed; its completion handler changes the panel map and raises
 * the matching event. The map therefore lags behind the requests: a panel still loading is not in
 * it yet, and a hiding one still is. Sorting layers are made on demand and destroyed once empty.
 */
#include "tolmo/ui/UIManager.h"

#include <algorithm>

#include "platform/assets/ObjectTemplate.h"
#include "platform/di/DiContainer.h"
#include "platform/di/SignalBus.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/RectTransform.h"
#include "tolmo/ui/UISignals.h"

namespace Tolmo::UI {

using platform::engine::GameObject;
using platform::engine::Ref;

namespace {
constexpr const char* kNotInjected = "the UI manager is used before it was injected";
}  // namespace

// Keeps plain pointers into the container, which must therefore outlive the manager. The request
// methods test their own factory pointer to tell whether this has run.
void UIManager::Inject(platform::di::DiContainer& container) {
    m_container = &container;
    m_signalBus = &container.Resolve<platform::di::SignalBus>();
    m_loadFactory = &container.Resolve<LoadPanelCommand::Factory>();
    m_showFactory = &container.Resolve<ShowPanelCommand::Factory>();
    m_hideFactory = &container.Resolve<HidePanelCommand::Factory>();
    m_unloadFactory = &container.Resolve<UnloadPanelCommand::Factory>();
    m_changeFactory = &container.Resolve<ChangePanelCommand::Factory>();
    m_updateFactory = &container.Resolve<UpdatePanelCommand::Factory>();
    BuildRegistry();
}

// Merges the provider tables in registration order. Since emplace leaves an existing entry alone,
// a class that the first table maps to key A and the second to key B ends up with A.
void UIManager::BuildRegistry() {
    m_registry.clear();
    const std::vector<const PanelTable*> providers = UIPanelsGuidProviders::All();
    if (providers.empty()) {
        m_registry = Meta::UI::UIPanels::Panels();
        return;
    }
    for (const PanelTable* table : providers) {
        for (const auto& [name, key] : *table) m_registry.emplace(name, key);
    }
}

void UIManager::Start() {
    // Works on a copy, because ShowPanel calls out to listeners at once and one of them might
    // alter the list during the loop.
    const std::vector<std::string> keys = m_startPanels;
    for (const auto& key : keys) ShowPanel(key);
}

void UIManager::Update() {
    // A panel's Tick may show, hide or destroy panels: walk a snapshot and skip the ones gone. The snapshot's
    // storage is kept for the next frame (taken, so a nested update would make its own).
    std::vector<Ref<UIPanel>> panels = std::move(m_tickSnapshot);
    panels.clear();
    for (const auto& [key, panel] : m_panels) panels.push_back(panel);
    for (const auto& panel : panels) {
        // The Ref covers panels already gone, the pending test those whose destruction was
        // requested earlier in this same walk but has not happened yet.
        if (UIPanel* live = panel.Get(); live && !live->IsDestroyPending()) live->Tick();
    }
    // Emptied before it is stored, so the vector keeps its capacity but no references to panels
    // between frames.
    panels.clear();
    m_tickSnapshot = std::move(panels);
}

void UIManager::OnDestroy() {
    // Commands that still run must not call back into a manager that is gone.
    std::vector<InProgress> commands = std::move(m_commands);
    m_commands.clear();
    commands.clear();
    // The map is emptied before any panel is unloaded, so code reached from Unload finds no
    // registered panels and cannot disturb this loop.
    auto panels = std::move(m_panels);
    m_panels.clear();
    for (auto& [key, panel] : panels) {
        if (panel) UnloadPanelCommand::Unload(*panel, this);
    }
}

// The name must match a registered full class name exactly. An unknown one fails the check and
// gives an empty key.
std::string UIManager::GetPanelKey(std::string_view fullTypeName) const {
    auto it = m_registry.find(fullTypeName);
    ENGINE_CHECK_V(it != m_registry.end(), std::string(),
                   "the panel registry names no panel class " + std::string(fullTypeName));
    return it->second;
}

// Returns the earliest tracked command of the given type for this key that has not completed. A
// change is filed under the key of the panel it hides, not the one it shows.
template <class TCommand>
std::shared_ptr<TCommand> UIManager::FindInProgress(const std::string& panelGuid) const {
    for (const auto& entry : m_commands) {
        if (entry.command->PanelId() != panelGuid || entry.command->IsCompleted()) continue;
        if (auto typed = std::dynamic_pointer_cast<TCommand>(entry.command)) return typed;
    }
    return nullptr;
}

// Must be called before Execute, so that the handler is in place before the command can complete.
// The handler holds only a raw pointer, used for identity: a shared one would make the command own
// itself through its own event.
void UIManager::Track(const PanelCommandPtr& command, std::function<void(bool)> onCompleted) {
    m_commandIssued.Invoke(*command);
    const PanelCommand* raw = command.get();
    auto completed =
        command->Completed().Subscribe([this, raw, onCompleted = std::move(onCompleted)](Boot::ICommand&, bool result) {
            // Untracked first: the handler may issue new requests for the same key.
            auto keep = onCompleted;
            Untrack(raw);
            if (keep) keep(result);
        });
    m_commands.push_back({command, std::move(completed)});
}

void UIManager::Untrack(const PanelCommand* command) {
    auto it = std::find_if(m_commands.begin(), m_commands.end(),
                           [command](const InProgress& entry) { return entry.command.get() == command; });
    if (it == m_commands.end()) return;
    // The entry's connection is the handler now running; the event keeps the handler alive meanwhile.
    InProgress gone = std::move(*it);
    // The entry was moved out first, so the command's last reference may be released only after
    // the list is consistent again.
    m_commands.erase(it);
}

PanelCommandPtr UIManager::ShowPanel(const std::string& panelGuid, UIPanelDataPtr data,
                                     platform::di::DiContainer* injectContainer, Action showAction, bool showInstance) {
    // A null container becomes an empty source, which ShowPanelFrom replaces with the manager's
    // own container.
    return ShowPanelFrom(panelGuid, std::move(data), injectContainer ? FixedContainer(injectContainer) : nullptr,
                         std::move(showAction), showInstance);
}

// Has three outcomes: a panel that is shown and not hiding is updated, a show already running is
// returned as it is, and otherwise a new show starts. Only the last one uses the container and
// showAction.
PanelCommandPtr UIManager::ShowPanelFrom(const std::string& panelGuid, UIPanelDataPtr data,
                                         ContainerSource injectContainer, Action showAction, bool showInstance) {
    ENGINE_CHECK_V(m_showFactory, nullptr, kNotInjected);
    // A panel on its way out is not updated: a new instance comes up (and stays registered, see HidePanel).
    auto hiding = FindInProgress<HidePanelCommand>(panelGuid);
    if (IsShow(panelGuid) && !(hiding && hiding->Panel() == TryGetPanel(panelGuid))) {
        return UpdatePanel(panelGuid, std::move(data));
    }
    // Two requests for one key while the template loads share the first command, so only one
    // instance is made, with the first request's data.
    if (auto running = FindInProgress<ShowPanelCommand>(panelGuid)) return running;

    auto command =
        m_showFactory->Create(panelGuid, UiCamera(), std::move(data),
                              injectContainer ? std::move(injectContainer) : FixedContainer(m_container), showInstance);
    ShowPanelCommand* raw = command.get();
    Ref<UIManager> self(this);
    Track(command, [self, raw, panelGuid, showAction = std::move(showAction)](bool result) {
        UIManager* manager = self.Get();
        UIPanel* panel = raw->Panel();
        if (!manager || !result || !panel) return;
        // Registered before the action and the event run, so both can find the panel by its key.
        // This may replace an older instance that is still hiding.
        manager->m_panels[panelGuid] = panel;
        if (showAction) showAction();
        manager->m_eventPanelShow.Invoke(*panel);
    });
    command->Execute();
    return command;
}

PanelCommandPtr UIManager::HidePanel(const std::string& panelGuid, Action hideAction, bool hideInstance) {
    ENGINE_CHECK_V(m_hideFactory, nullptr, kNotInjected);
    // A show still running is cancelled first, also while an earlier instance of the panel is still
    // hiding: otherwise the new panel would come up although a hide was asked for after it.
    if (auto show = FindInProgress<ShowPanelCommand>(panelGuid)) show->Cancel();
    // The cancelled show has already completed with false and registered nothing, so this finds
    // only an instance from an earlier show, or null if there was none.
    UIPanel* panel = TryGetPanel(panelGuid);
    if (!panel) return nullptr;
    // The panel is compared as well as the key: a hide still running for an older instance must
    // not swallow the request to hide the newer one.
    if (auto running = FindInProgress<HidePanelCommand>(panelGuid); running && running->Panel() == panel) {
        return nullptr;
    }

    auto command = m_hideFactory->Create(*panel, hideInstance);
    Ref<UIManager> self(this);
    Ref<UIPanel> hidden(panel);
    Track(command, [self, hidden, panelGuid, hideAction = std::move(hideAction)](bool result) {
        UIManager* manager = self.Get();
        if (!manager || !result) return;
        // A newer instance shown meanwhile under the same key stays registered.
        auto it = manager->m_panels.find(panelGuid);
        // Say A is hiding when B is shown under the same key: the entry now holds B, so A's
        // completion leaves it. An entry whose panel no longer exists is removed too.
        if (it != manager->m_panels.end() && (it->second == hidden.Get() || !it->second)) manager->m_panels.erase(it);
        if (hideAction) hideAction();
        if (UIPanel* panel = hidden.Get()) manager->m_eventPanelHide.Invoke(*panel);
    });
    command->Execute();
    // Execute only schedules the start for the next frame, so listeners receive the command before
    // the hiding begins.
    m_signalBus->TryFire(StartHidePanelSignal{panel, command});
    return command;
}

// A registered panel in any state other than Show answers false, as does an unknown key.
bool UIManager::IsShow(const std::string& panelGuid) const {
    UIPanel* panel = TryGetPanel(panelGuid);
    return panel && panel->State() == PanelState::Show;
}

void UIManager::LoadPanel(const std::string& panelGuid, std::function<void(bool)> onLoadAction) {
    ENGINE_CHECK(m_loadFactory, kNotInjected);
    auto command = m_loadFactory->Create(panelGuid);
    m_commandIssued.Invoke(*command);
    // Not tracked: a load is no show, and the command keeps itself alive until it reports.
    auto connection = std::make_shared<platform::engine::Connection>();
    *connection = command->Completed().Subscribe([connection, onLoadAction](Boot::ICommand&, bool result) {
        auto action = onLoadAction;
        // The handler shares ownership of its connection so that the subscription outlasts
        // LoadPanel; it ends here, after the single report.
        connection->Disconnect();
        if (action) action(result);
    });
    command->Execute();
}

// Gives null both for an unknown key and for an entry whose panel has been destroyed; such an
// entry stays in the map until something replaces or erases it.
UIPanel* UIManager::TryGetPanel(const std::string& panelGuid) const {
    auto it = m_panels.find(panelGuid);
    return it != m_panels.end() ? it->second.Get() : nullptr;
}

PanelCommandPtr UIManager::UpdatePanel(const std::string& panelGuid, UIPanelDataPtr data) {
    UIPanel* panel = TryGetPanel(panelGuid);
    if (!panel) return nullptr;
    ENGINE_CHECK_V(m_updateFactory, nullptr, kNotInjected);
    auto command = m_updateFactory->Create(*panel, std::move(data));
    // Needs no handler of its own, but tracking still announces the command and holds it until it
    // completes.
    Track(command, {});
    command->Execute();
    return command;
}

// Answers null without starting anything when no panel is registered under hidePanelGuid.
PanelCommandPtr UIManager::ChangePanel(const std::string& hidePanelGuid, const std::string& showPanelGuid,
                                       UIPanelDataPtr data, platform::di::DiContainer* injectContainer,
                                       Action changeAction, bool changeInstance) {
    UIPanel* replaced = TryGetPanel(hidePanelGuid);
    if (!replaced) return nullptr;
    ENGINE_CHECK_V(m_changeFactory, nullptr, kNotInjected);
    auto command = m_changeFactory->Create(*replaced, showPanelGuid, UiCamera(), std::move(data),
                                           injectContainer ? injectContainer : m_container, changeInstance);
    ChangePanelCommand* raw = command.get();
    Ref<UIManager> self(this);
    Ref<UIPanel> old(replaced);
    Track(command, [self, raw, old, hidePanelGuid, showPanelGuid, changeAction = std::move(changeAction)](bool result) {
        UIManager* manager = self.Get();
        if (!manager) return;
        // Unlike a show's or hide's action, this one also runs on failure, and it runs before the
        // map is changed.
        if (changeAction) changeAction();
        const auto& show = raw->ShowCommand();
        // The old panel is hidden only once the new template has loaded: before that it stays up and
        // registered, so it can still be hidden or changed.
        if (show && show->PanelLoaded()) {
            auto it = manager->m_panels.find(hidePanelGuid);
            if (it != manager->m_panels.end() && (it->second == old.Get() || !it->second)) manager->m_panels.erase(it);
            if (UIPanel* panel = old.Get()) manager->m_eventPanelChange.Invoke(*panel);
        }
        // Independent of the removal above: if the template loaded but the show then failed, the
        // old entry is dropped and no new one is added.
        if (result && show && show->Panel()) manager->m_panels[showPanelGuid] = show->Panel();
    });
    command->Execute();
    return command;
}

platform::engine::Transform* UIManager::LayersRoot() const {
    return m_layersRoot ? m_layersRoot.Get() : &GetTransform();
}

PanelLayer& UIManager::GetOrCreateLayer(int order) {
    // A layer destroyed elsewhere reads as null here, so a new one is made and takes over the
    // stale entry below.
    if (PanelLayer* layer = TryGetLayer(order)) return *layer;
    GameObject* object =
        m_panelLayerPrefab ? m_panelLayerPrefab->Instantiate(LayersRoot(), false, m_container) : nullptr;
    PanelLayer* layer = object ? object->GetComponent<PanelLayer>() : nullptr;
    if (!layer) {
        ENGINE_FAIL("the UIManager's layer template (m_panelLayerPrefab) is missing or has no PanelLayer on its root");
        if (object) Destroy(*object);
        // Still give the panel somewhere to live: a bare layer.
        auto& bare = GameObject::Create<platform::engine::RectTransform>("PanelLayer", LayersRoot());
        layer = &bare.AddComponent<PanelLayer>();
        // On a template the canvas is set in the editor; here it must be assigned by hand, because
        // SetLayer writes the sorting order to it.
        layer->m_canvas = &bare.AddComponent<platform::engine::Canvas>();
    }
    // The canvas order and the map key must agree, since TryDestroyLayer looks the layer up by its
    // canvas order. For order 20 both are 20, and a bare layer is named "PanelLayer_20".
    layer->SetLayer(order);
    m_layers[order] = layer;
    return *layer;
}

PanelLayer* UIManager::TryGetLayer(int order) const {
    auto it = m_layers.find(order);
    return it != m_layers.end() ? it->second.Get() : nullptr;
}

// The panel must be taken off the layer before this call, or the layer counts as occupied and
// stays.
void UIManager::TryDestroyLayer(PanelLayer& layer) {
    if (layer.HasPanel()) return;
    auto it = m_layers.find(layer.LayerOrder());
    // Erased before the object is destroyed, so a later request for this order makes a new layer
    // instead of using the dying one. A different layer registered under the same order is left
    // alone.
    if (it != m_layers.end() && it->second == &layer) m_layers.erase(it);
    Destroy(layer.GetGameObject());
}

}  // namespace Tolmo::UI
