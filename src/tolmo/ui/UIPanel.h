// A panel of the interface: its data, its visible state driven by its panel animators, and the
// subscriptions it keeps per phase. UiPanel<T> is the typed form whose data must be a T.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/assets/IInjectable.h"
#include "platform/di/DiFwd.h"
#include "platform/di/TypeName.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Check.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/CanvasScaler.h"
#include "tolmo/ui/SubscriptionStage.h"
#include "tolmo/ui/UIFwd.h"
#include "tolmo/ui/UIPanelAnimator.h"
#include "tolmo/ui/UIPanelData.h"
#include "tolmo/util/SubscribersContainer.h"

namespace Tolmo::UI {

enum class PanelState { Hide = 0, Show = 1, Hiding = 2, Showing = 3 };

class UIPanel : public platform::engine::Component, public platform::assets::IInjectable {
public:
    // What panel templates declare on their root, so references to panels can be checked.
    static constexpr std::string_view kTypeName = "UIPanel";

    // Editor-set: the sorting layer the panel goes to, and what it plays when it shows and hides.
    int m_layerOrder = 1;
    std::vector<UIPanelAnimator> m_animators;

    void Inject(platform::di::DiContainer& container) final;

    virtual void Initialize(UIPanelDataPtr data);
    virtual void UpdatePanel(UIPanelDataPtr data);
    virtual void DeInitialize();
    // Called every frame by the manager while the panel is registered.
    virtual void Tick() {}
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

    // Of the layer and the manager; set when the panel is created.
    platform::engine::Canvas* Canvas() const { return m_canvas.Get(); }
    platform::engine::CanvasScaler* CanvasScaler() const { return m_canvasScaler.Get(); }
    platform::engine::Camera* UiCamera() const { return m_uiCamera.Get(); }
    void SetCanvas(platform::engine::Canvas* canvas) { m_canvas = canvas; }
    void SetCanvasScaler(platform::engine::CanvasScaler* scaler) { m_canvasScaler = scaler; }
    void SetUiCamera(platform::engine::Camera* camera) { m_uiCamera = camera; }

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

    // The running show or hide animation, if any.
    bool IsAnimating() const { return m_animation.IsRunning(); }

protected:
    // A panel's own dependencies; the base ones are taken first.
    virtual void OnInject(platform::di::DiContainer& /*container*/) {}

    UIManager* Manager() const { return m_uiManager.Get(); }
    // The manager's (the project's) bus: a panel may outlive the container it was injected from, as a
    // module's panel does while it hides after its module was unloaded.
    platform::di::SignalBus* Signals() const;

private:
    // Runs each panel animator's action once its delay has passed, then waits until every one is in the
    // target state, then sets `finalState`.
    void StartAnimation(bool show, bool instant, PanelState finalState);
    platform::engine::Routine Animate(bool show, bool instant, PanelState finalState);
    bool AnyNotIn(bool show) const;

    platform::engine::Ref<UIManager> m_uiManager;
    std::string m_panelId;
    UIPanelDataPtr m_baseData;
    PanelState m_state = PanelState::Hide;
    SubscriptionStage m_stage = SubscriptionStage::None;
    Util::SubscribersContainer m_subscribers;
    platform::engine::Ref<platform::engine::Canvas> m_canvas;
    platform::engine::Ref<platform::engine::CanvasScaler> m_canvasScaler;
    platform::engine::Ref<platform::engine::Camera> m_uiCamera;
    platform::engine::RoutineHandle m_animation;
};

// Casts panel data to the class a panel needs: none stays none, another class is a programming fault.
template <class T>
std::shared_ptr<T> PanelDataAs(const UIPanelDataPtr& data) {
    if (!data) return nullptr;
    auto typed = std::dynamic_pointer_cast<T>(data);
    ENGINE_CHECK_V(typed, nullptr,
                   "panel data of class " + platform::di::TypeName(typeid(*data)) + " given where " +
                       platform::di::TypeName<T>() + " is needed");
    return typed;
}

template <class T>
class UiPanel : public UIPanel {
public:
    static_assert(std::is_base_of_v<UIPanelData, T>, "panel data derives from UIPanelData");

    T* Data() const { return m_data.get(); }
    const std::shared_ptr<T>& DataPtr() const { return m_data; }

    void Initialize(UIPanelDataPtr data) override {
        UIPanel::Initialize(data);
        m_data = PanelDataAs<T>(data);
    }
    void UpdatePanel(UIPanelDataPtr data) override {
        UIPanel::UpdatePanel(data);
        m_data = PanelDataAs<T>(data);
    }
    void DeInitialize() override {
        m_data.reset();
        UIPanel::DeInitialize();
    }

private:
    std::shared_ptr<T> m_data;
};

}  // namespace Tolmo::UI
