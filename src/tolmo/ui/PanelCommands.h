// The panel commands through which the manager loads, shows, updates, changes, hides and unloads panels.
// Each starts on the frame after it was executed (unless cancelled first) and completes with a success
// flag. While a command waits for its start, for an asset or for a panel's state, the engine keeps it
// alive, so a caller may drop it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/assets/AsyncOperationHandle.h"
#include "platform/assets/ObjectTemplate.h"
#include "platform/di/DiFwd.h"
#include "platform/engine/EngineFwd.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "tolmo/base/Command.h"
#include "tolmo/ui/UIFwd.h"
#include "tolmo/ui/UIPanel.h"
#include "tolmo/ui/UIPanelData.h"
#include "tolmo/util/UtilFwd.h"

namespace Tolmo::UI {

// The container a panel is injected from, asked for through whoever owns it: null once it has gone, so a
// show that outlives a module's container does not inject from freed memory.
using ContainerSource = std::function<platform::di::DiContainer*()>;
// A source for a container that outlives the command (the project's).
ContainerSource FixedContainer(platform::di::DiContainer* container);

class PanelCommand : public Boot::AbstractCommand, public std::enable_shared_from_this<PanelCommand> {
public:
    UIPanel* Panel() const { return m_panel.Get(); }
    const std::string& PanelId() const { return m_panelId; }
    bool Canceled() const { return m_canceled; }
    bool Started() const { return m_started; }

    // Waits for the next frame; then, unless cancelled or already started, Start().
    void Execute() override;
    // Completes with false at once; a command that has not started never will.
    void Cancel();

protected:
    PanelCommand(std::string panelId, UIPanel* panel) : m_panelId(std::move(panelId)), m_panel(panel) {}

    virtual void Start() = 0;
    void SetPanel(UIPanel* panel) { m_panel = panel; }
    // Calls `check` once a frame, from the next frame on, until it returns true.
    void CheckEveryFrame(std::function<bool()> check);
    // What keeps the command alive inside engine and asset callbacks (null for a command not made shared).
    std::shared_ptr<PanelCommand> KeepAlive() { return weak_from_this().lock(); }

private:
    std::string m_panelId;
    platform::engine::Ref<UIPanel> m_panel;
    bool m_canceled = false;
    bool m_started = false;
    platform::engine::Connection m_start;
    platform::engine::Connection m_check;
};

using PanelCommandPtr = std::shared_ptr<PanelCommand>;

// Loads a panel's template without showing it; the template stays loaded, so a later show finds it at once.
class LoadPanelCommand final : public PanelCommand {
public:
    LoadPanelCommand(std::string panelId, Util::AssetsProvider& provider)
        : PanelCommand(std::move(panelId), nullptr), m_provider(provider) {}
    std::string ToString() const override { return "LoadPanelCommand"; }

    class Factory {
    public:
        void Inject(platform::di::DiContainer& container);
        std::shared_ptr<LoadPanelCommand> Create(std::string panelId) const;

    private:
        Util::AssetsProvider* m_provider = nullptr;
    };

protected:
    void Start() override;

private:
    Util::AssetsProvider& m_provider;
    platform::assets::AsyncOperationHandle<platform::assets::ObjectTemplate> m_handle;
    platform::engine::Connection m_loaded;
};

// Loads the template, makes the panel under the layer of its order, initialises and shows it, and
// completes once the panel is shown. A template that cannot be loaded, or a container that has gone by
// then, completes it with false.
class ShowPanelCommand final : public PanelCommand {
public:
    ShowPanelCommand(std::string panelId, platform::engine::Camera* uiCamera, UIPanelDataPtr data,
                     ContainerSource container, bool showInstance, Util::AssetsProvider& provider, UIManager& manager);
    std::string ToString() const override { return "ShowPanelCommand"; }

    // Raised once the template has loaded, before the panel is made.
    platform::engine::EventSink<> PanelLoadedEvent() { return m_panelLoadedEvent.Sink(); }
    bool PanelLoaded() const { return m_panelLoaded; }

    class Factory {
    public:
        void Inject(platform::di::DiContainer& container);
        std::shared_ptr<ShowPanelCommand> Create(std::string panelId, platform::engine::Camera* uiCamera,
                                                 UIPanelDataPtr data, platform::di::DiContainer* container,
                                                 bool showInstance) const;
        std::shared_ptr<ShowPanelCommand> Create(std::string panelId, platform::engine::Camera* uiCamera,
                                                 UIPanelDataPtr data, ContainerSource container,
                                                 bool showInstance) const;

    private:
        platform::di::DiContainer* m_container = nullptr;
    };

protected:
    void Start() override;

private:
    void OnTemplateLoaded(const platform::assets::AsyncOperationHandle<platform::assets::ObjectTemplate>& handle);
    bool CheckShown();

    platform::engine::Ref<platform::engine::Camera> m_uiCamera;
    UIPanelDataPtr m_data;
    ContainerSource m_container;
    bool m_showInstance;
    Util::AssetsProvider& m_provider;
    platform::engine::Ref<UIManager> m_manager;
    platform::assets::AsyncOperationHandle<platform::assets::ObjectTemplate> m_handle;
    platform::engine::Connection m_loaded;
    platform::engine::Event<> m_panelLoadedEvent;
    bool m_panelLoaded = false;
};

// De-initialises the panel, takes it off its layer, destroys it and lets the manager drop an empty layer.
class UnloadPanelCommand final : public PanelCommand {
public:
    UnloadPanelCommand(UIPanel& panel, UIManager& manager);
    std::string ToString() const override { return "UnloadPanelCommand"; }

    // The same work at once, for the manager's own teardown.
    static void Unload(UIPanel& panel, UIManager* manager);

    class Factory {
    public:
        void Inject(platform::di::DiContainer& container);
        std::shared_ptr<UnloadPanelCommand> Create(UIPanel& panel) const;

    private:
        platform::di::DiContainer* m_container = nullptr;
    };

protected:
    void Start() override;

private:
    platform::engine::Ref<UIManager> m_manager;
};

// Hides the panel, then unloads it; completes with the unload's result.
class HidePanelCommand final : public PanelCommand {
public:
    HidePanelCommand(UIPanel& panel, bool hideInstance, const UnloadPanelCommand::Factory& unloads)
        : PanelCommand(panel.PanelId(), &panel), m_hideInstance(hideInstance), m_unloads(unloads) {}
    std::string ToString() const override { return "HidePanelCommand"; }

    class Factory {
    public:
        void Inject(platform::di::DiContainer& container);
        std::shared_ptr<HidePanelCommand> Create(UIPanel& panel, bool hideInstance) const;

    private:
        UnloadPanelCommand::Factory* m_unloads = nullptr;
    };

protected:
    void Start() override;

private:
    bool m_hideInstance;
    const UnloadPanelCommand::Factory& m_unloads;
    std::shared_ptr<UnloadPanelCommand> m_unload;
    platform::engine::Connection m_unloaded;
};

// Hands a shown panel new data.
class UpdatePanelCommand final : public PanelCommand {
public:
    UpdatePanelCommand(UIPanel& panel, UIPanelDataPtr data)
        : PanelCommand(panel.PanelId(), &panel), m_data(std::move(data)) {}
    std::string ToString() const override { return "UpdatePanelCommand"; }

    class Factory {
    public:
        std::shared_ptr<UpdatePanelCommand> Create(UIPanel& panel, UIPanelDataPtr data) const {
            return std::make_shared<UpdatePanelCommand>(panel, std::move(data));
        }
    };

protected:
    void Start() override;

private:
    UIPanelDataPtr m_data;
};

// Shows the new panel and, once its template has loaded, hides the old one, so both animate together;
// completes with the show's result. Its PanelId is the hidden panel's key.
class ChangePanelCommand final : public PanelCommand {
public:
    ChangePanelCommand(UIPanel& hidePanel, std::string showPanelId, platform::engine::Camera* uiCamera,
                       UIPanelDataPtr data, platform::di::DiContainer* container, bool instance,
                       const ShowPanelCommand::Factory& shows, const HidePanelCommand::Factory& hides)
        : PanelCommand(hidePanel.PanelId(), &hidePanel),
          m_showPanelId(std::move(showPanelId)),
          m_uiCamera(uiCamera),
          m_data(std::move(data)),
          m_container(container),
          m_instance(instance),
          m_shows(shows),
          m_hides(hides) {}
    std::string ToString() const override { return "ChangePanelCommand"; }

    // The show of the new panel, once started.
    const std::shared_ptr<ShowPanelCommand>& ShowCommand() const { return m_show; }

    class Factory {
    public:
        void Inject(platform::di::DiContainer& container);
        std::shared_ptr<ChangePanelCommand> Create(UIPanel& hidePanel, std::string showPanelId,
                                                   platform::engine::Camera* uiCamera, UIPanelDataPtr data,
                                                   platform::di::DiContainer* container, bool instance) const;

    private:
        ShowPanelCommand::Factory* m_shows = nullptr;
        HidePanelCommand::Factory* m_hides = nullptr;
    };

protected:
    void Start() override;

private:
    std::string m_showPanelId;
    platform::engine::Ref<platform::engine::Camera> m_uiCamera;
    UIPanelDataPtr m_data;
    platform::di::DiContainer* m_container;
    bool m_instance;
    const ShowPanelCommand::Factory& m_shows;
    const HidePanelCommand::Factory& m_hides;
    std::shared_ptr<ShowPanelCommand> m_show;
    std::shared_ptr<HidePanelCommand> m_hide;
    platform::engine::Connection m_loaded;
    platform::engine::Connection m_shown;
};

}  // namespace Tolmo::UI
