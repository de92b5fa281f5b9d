// A panel of the interface: its data, its visible state and the subscriptions it keeps per phase.
// UiPanel<T> is the typed form that checks its data is a T.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/assets/IInjectable.h"
#include "platform/di/DiContainer.h"
#include "platform/engine/Component.h"
#include "tolmo/ui/SubscriptionStage.h"
#include "tolmo/ui/UIPanelData.h"
#include "tolmo/util/SubscribersContainer.h"

namespace platform::di {
class SignalBus;
}

namespace Tolmo::UI {

class UIManager;

enum class PanelState { Hide = 0, Show = 1, Hiding = 2, Showing = 3 };

class UIPanel : public platform::engine::Component, public platform::assets::IInjectable {
public:
    // Editor-set: the sorting layer the panel goes to.
    int m_layerOrder = 1;

    void Inject(platform::di::DiContainer& container) final;

    virtual void Initialize(UIPanelDataPtr data);
    virtual void UpdatePanel(UIPanelDataPtr data);
    virtual void DeInitialize();
    // Called every frame by the manager while the panel is registered.
    virtual void Tick() {}
    // The panel has no animators yet, so it reaches Show (or Hide) within the call.
    virtual void ShowPanel(bool showInstance);
    virtual void HidePanel(bool hideInstance);
    virtual int GetPanelOrder() const { return m_layerOrder; }

    // Asks the manager to hide this panel (with animation, no callback).
    void InvokeHidePanel();

    const std::string& PanelId() const { return m_panelId; }
    void SetPanelId(std::string panelId) { m_panelId = std::move(panelId); }
    const UIPanelDataPtr& BaseData() const { return m_baseData; }
    PanelState State() const { return m_state; }
    SubscriptionStage CurrentSubscriptionStage() const { return m_stage; }
    Util::SubscribersContainer& SubscribersContainer() { return m_subscribers; }

    // Kept under the current stage's key, so it ends with that stage.
    template <class T, class F>
    void Subscribe(const platform::rx::IObservable<T>& observable, F&& callback) {
        m_subscribers.Subscribe(observable, std::forward<F>(callback), m_stage);
    }
    template <class T, class F>
    void Subscribe(const platform::rx::IObservable<T>& observable, F&& callback, Util::SubscriptionKey key) {
        m_subscribers.Subscribe(observable, std::forward<F>(callback), key);
    }
    void FreeSubscribers() { m_subscribers.FreeSubscribers(m_stage); }
    void FreeSubscribers(Util::SubscriptionKey key) { m_subscribers.FreeSubscribers(key); }

protected:
    // A panel's own dependencies; the base ones are taken first.
    virtual void OnInject(platform::di::DiContainer& /*container*/) {}

    UIManager* Manager() const { return m_uiManager; }

private:
    UIManager* m_uiManager = nullptr;
    platform::di::SignalBus* m_signalBus = nullptr;
    std::string m_panelId;
    UIPanelDataPtr m_baseData;
    PanelState m_state = PanelState::Hide;
    SubscriptionStage m_stage = SubscriptionStage::None;
    Util::SubscribersContainer m_subscribers;
};

template <class T>
class UiPanel : public UIPanel {
public:
    static_assert(std::is_base_of_v<UIPanelData, T>, "panel data derives from UIPanelData");

    T* Data() const { return m_data.get(); }

    void Initialize(UIPanelDataPtr data) override {
        UIPanel::Initialize(data);
        m_data = Cast(data);
    }
    void UpdatePanel(UIPanelDataPtr data) override {
        UIPanel::UpdatePanel(data);
        m_data = Cast(data);
    }
    void DeInitialize() override {
        m_data.reset();
        UIPanel::DeInitialize();
    }

private:
    static std::shared_ptr<T> Cast(const UIPanelDataPtr& data) {
        if (!data) return nullptr;
        auto typed = std::dynamic_pointer_cast<T>(data);
        if (!typed) throw std::logic_error("panel data of another class given to a panel that needs its own");
        return typed;
    }

    std::shared_ptr<T> m_data;
};

}  // namespace Tolmo::UI
