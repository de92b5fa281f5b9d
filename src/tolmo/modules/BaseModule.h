// The parts of a feature module and their common life cycle (initialise, load assets, show, hide,
// de-initialise), their arguments and per-phase subscriptions, and how a part registers itself in its
// module's container. Module is the part that names the module (its TypeName is the module name).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/assets/IInjectable.h"
#include "platform/di/DiContainer.h"
#include "platform/engine/Component.h"
#include "platform/rx/ReactiveProperty.h"
#include "tolmo/ui/SubscriptionStage.h"
#include "tolmo/util/SubscribersContainer.h"

namespace platform::di {
class SignalBus;
}
namespace platform::engine {
class Camera;
class GameObject;
}  // namespace platform::engine

namespace Tolmo::Modules {

// The kind under which a part registers; also the order in which a module's parts are bound.
enum class ModuleBaseClass { Module = 1, ModuleViewBase = 2, DependedUiBase = 3 };

class BaseModule : public platform::engine::Component, public platform::assets::IInjectable {
public:
    // Base of module arguments; a module that takes arguments defines a subclass.
    class AbstractArgs {
    public:
        virtual ~AbstractArgs() = default;
    };
    using ArgsPtr = std::shared_ptr<AbstractArgs>;
    using LoadCallback = std::function<void(bool result, BaseModule& part)>;
    using ShowCallback = std::function<void()>;

    // Takes the part's dependencies, then initialises it (stage Inactive, OnInit).
    void Inject(platform::di::DiContainer& container) final;
    // De-initialises (OnDeInit, Inactive subscriptions freed, stage None).
    void OnDestroy() override;

    void LoadAssets(ArgsPtr args, LoadCallback callback);
    // The part's assets are ready: reports to the load callback.
    void OnAssetsLoaded(bool result);
    void Show(ShowCallback showCallback);
    // The show has finished: reports to the show callback.
    void OnShowed();
    void Hide();

    UI::SubscriptionStage CurrentSubscriptionStage() const { return m_stage; }
    const ArgsPtr& BaseArgs() const { return m_baseArgs; }
    // Turns true when assets are first requested; nothing clears it.
    const platform::rx::IReadOnlyReactiveProperty<bool>& LoadingAssets() const { return m_loadingAssets; }
    const platform::rx::IReadOnlyReactiveProperty<bool>& IsShowed() const { return m_isShowed; }
    Util::SubscribersContainer& SubscribersContainer() { return m_subscribers; }
    platform::di::SignalBus* Signals() const { return m_signalBus; }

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

    // The container the part registered itself in (set by InstallBindings; cleared when it is disposed).
    platform::di::DiContainer* Container() const { return m_container; }
    void ForgetContainer() { m_container = nullptr; }
    // The class name without namespace; for a Module, the module name.
    virtual std::string_view TypeName() const = 0;
    virtual ModuleBaseClass BaseClass() const = 0;

    // Registers the part in its module's container: under its base kind; a part of exactly that kind also
    // under the kind's interfaces, any other under the kind with its TypeName as id and then under its own
    // class and interfaces and its concrete ancestors (BindInherited).
    void InstallBindings(platform::di::DiContainer& container);

protected:
    virtual void OnInject(platform::di::DiContainer& /*container*/) {}
    virtual void OnInit() {}
    virtual void OnDeInit() {}
    virtual ArgsPtr CreateDefaultArgs() { return nullptr; }
    virtual void OnLoadAssets() {}
    virtual void OnShow() {}
    virtual void OnHide() {}

    // C++ cannot list a class's bases and interfaces: each kind and each concrete part states its own.
    virtual void BindBase(platform::di::DiContainer& container) = 0;
    virtual void BindBaseWithId(platform::di::DiContainer& container, const std::string& id) = 0;
    virtual void BindBaseInterfaces(platform::di::DiContainer& /*container*/) {}
    virtual bool IsBaseClassItself() const = 0;
    virtual void BindInherited(platform::di::DiContainer& container) = 0;

private:
    platform::di::SignalBus* m_signalBus = nullptr;
    platform::di::DiContainer* m_container = nullptr;
    UI::SubscriptionStage m_stage = UI::SubscriptionStage::None;
    ArgsPtr m_baseArgs;
    platform::rx::ReactiveProperty<bool> m_loadingAssets{false};
    platform::rx::ReactiveProperty<bool> m_isShowed{false};
    Util::SubscribersContainer m_subscribers;
    LoadCallback m_loadCallback;
    ShowCallback m_showCallback;
    bool m_initialised = false;
};

// The part that is the module. Camera and environment are switched on only while it is shown.
class Module : public BaseModule {
public:
    // True when a user-interface part drives the completion of loading and showing.
    bool m_dependent = false;
    platform::engine::Camera* _camera = nullptr;
    platform::engine::GameObject* _environment = nullptr;

    bool Dependent() const { return m_dependent; }
    void SetDependent(bool dependent) { m_dependent = dependent; }
    platform::engine::Camera* Camera() const { return _camera; }
    platform::engine::GameObject* Environment() const { return _environment; }

    ModuleBaseClass BaseClass() const final { return ModuleBaseClass::Module; }
    std::string ToString() const;

    // Leaves the controller first: a scene's objects may go before the container that announced them.
    void OnDestroy() override;

protected:
    void OnInit() override;
    void OnLoadAssets() override;
    void OnShow() override;
    void OnHide() override;

    void BindBase(platform::di::DiContainer& container) final;
    void BindBaseWithId(platform::di::DiContainer& container, const std::string& id) final;
    bool IsBaseClassItself() const final { return false; }

private:
    void SetState(bool state);
};

}  // namespace Tolmo::Modules
