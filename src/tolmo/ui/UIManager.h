// The one manager of the interface's panels: shows, updates and hides them by asset key or by panel class
// (through the panel registry of class full names), keeps the registered panels and tells who listens.
//
// For now it builds panels in code, synchronously: a panel class's own factory (made on its first typed
// show) or one registered for its key, else a bare UIPanel standing in for content that does not exist
// yet. Every request is also kept in Requests() so tests and tools can see what was asked for.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/assets/IInjectable.h"
#include "platform/di/DiContainer.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "tolmo/ui/PanelCommand.h"
#include "tolmo/ui/UIPanel.h"
#include "tolmo/ui/UIPanelData.h"

namespace platform::di {
class SignalBus;
}

namespace Tolmo::UI {

class UIManager final : public platform::engine::Component, public platform::assets::IInjectable {
public:
    // Makes the panel object under `parent` and returns its panel component.
    using PanelFactory = std::function<UIPanel&(platform::engine::Transform* parent)>;
    using Action = std::function<void()>;

    struct PanelRequest {
        PanelCommandKind Kind;
        std::string PanelId;
        UIPanelDataPtr Data;
    };

    void Inject(platform::di::DiContainer& container) override;
    void Update() override;
    void OnDestroy() override;

    // --- Panel registry: panel class full name → asset key. The first row naming a class wins.
    void AddPanels(const std::map<std::string, std::string>& panels);
    // The key of a class full name; the name itself stands in while the registry does not know it.
    std::string GetPanelKey(std::string_view fullTypeName) const;
    template <class T>
    std::string GetPanelKey() const {
        return GetPanelKey(T::kFullTypeName);
    }
    void RegisterPanelFactory(std::string panelGuid, PanelFactory factory);

    // --- By asset key
    std::shared_ptr<PanelCommand> ShowPanel(const std::string& panelGuid, UIPanelDataPtr data = {},
                                            platform::di::DiContainer* injectContainer = nullptr,
                                            Action showAction = {}, bool showInstance = false);
    std::shared_ptr<PanelCommand> HidePanel(const std::string& panelGuid, Action hideAction = {},
                                            bool hideInstance = false);
    bool IsShow(const std::string& panelGuid) const;
    UIPanel* TryGetPanel(const std::string& panelGuid) const;
    // Updates the registered panel of that key; nothing when none is shown.
    std::shared_ptr<PanelCommand> UpdatePanel(const std::string& panelGuid, UIPanelDataPtr data);

    // --- By panel class (T::kFullTypeName names it in the registry)
    template <class T>
    std::shared_ptr<PanelCommand> ShowPanel(UIPanelDataPtr data = {},
                                            platform::di::DiContainer* injectContainer = nullptr,
                                            Action showAction = {}, bool showInstance = false) {
        const std::string key = GetPanelKey<T>();
        EnsureFactory<T>(key);
        return ShowPanel(key, std::move(data), injectContainer, std::move(showAction), showInstance);
    }
    template <class T>
    std::shared_ptr<PanelCommand> HidePanel(Action hideAction = {}, bool hideInstance = false) {
        return HidePanel(GetPanelKey<T>(), std::move(hideAction), hideInstance);
    }
    template <class T>
    bool IsShow() const {
        return IsShow(GetPanelKey<T>());
    }
    template <class T>
    std::shared_ptr<PanelCommand> UpdatePanel(UIPanelDataPtr data) {
        return UpdatePanel(GetPanelKey<T>(), std::move(data));
    }
    // The first registered panel that is a T.
    template <class T>
    T* TryGetPanel() const {
        for (const auto& [key, panel] : m_panels) {
            if (auto* typed = dynamic_cast<T*>(panel.Get())) return typed;
        }
        return nullptr;
    }

    platform::engine::EventSink<UIPanel&> EventPanelShow() { return m_eventPanelShow.Sink(); }
    platform::engine::EventSink<UIPanel&> EventPanelHide() { return m_eventPanelHide.Sink(); }

    const std::vector<PanelRequest>& Requests() const { return m_requests; }

private:
    template <class T>
    void EnsureFactory(const std::string& key) {
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
            if (m_factories.count(key)) return;
            m_factories[key] = [key](platform::engine::Transform* parent) -> UIPanel& {
                return platform::engine::GameObject::Create(key, parent).AddComponent<T>();
            };
        }
    }
    UIPanel& CreatePanel(const std::string& panelGuid);

    platform::di::DiContainer* m_container = nullptr;
    platform::di::SignalBus* m_signalBus = nullptr;
    std::map<std::string, std::string, std::less<>> m_registry;
    std::map<std::string, PanelFactory> m_factories;
    std::map<std::string, platform::engine::Ref<UIPanel>> m_panels;
    std::vector<PanelRequest> m_requests;
    platform::engine::Event<UIPanel&> m_eventPanelShow;
    platform::engine::Event<UIPanel&> m_eventPanelHide;
};

}  // namespace Tolmo::UI
