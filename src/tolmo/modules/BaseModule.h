// The parts of a feature module and their common life cycle (initialise, load assets, show, hide,
// de-initialise), their arguments and per-phase subscriptions, and how a part registers itself in its
// module's container. Module is the part that names the module (its TypeName is the module name); the
// view (ModuleView.h) and the user-interface part (DependedUi.h) are the other two kinds.
//
// Registration without reflection: the container is the registry, keyed by kind (the part's BaseClass),
// by kind and name (TypeName as id) and by class. Each concrete part states its class and interfaces in
// BindInherited, most simply by deriving through ModulePart<Self, Base, Interfaces...> (ModulePart.h).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/assets/IInjectable.h"
#include "platform/di/DiFwd.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Check.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/rx/ReactiveProperty.h"
#include "tolmo/ui/SubscriptionStage.h"
#include "tolmo/util/SubscribersContainer.h"

namespace Tolmo::Modules {

// The kind under which a part registers; also the order in which a module's parts are bound.
enum class ModuleBaseClass { Module = 1, ModuleViewBase = 2, DependedUiBase = 3 };

// The dependency context that holds a module: the object owning the module's container (a scene's or a
// template instance's); destroying its object unloads a template module.
class Context : public platform::engine::Component {
public:
    virtual platform::di::DiContainer* Container() const = 0;
};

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

    // Asks for the part's assets for a show with `args` (none: CreateDefaultArgs()). A request made while an
    // earlier one is still loading joins it: both callbacks hear the one answer.
    void LoadAssets(ArgsPtr args, LoadCallback callback);
    // The part's assets are ready: the loading flag drops and every pending load callback hears the result.
    void OnAssetsLoaded(bool result);
    void Show(ShowCallback showCallback);
    // The show has finished: reports to the show callback.
    void OnShowed();
    void Hide();

    UI::SubscriptionStage CurrentSubscriptionStage() const { return m_stage; }
    const ArgsPtr& BaseArgs() const { return m_baseArgs; }
    // True from an asset request until it has been answered, so a later request loads again.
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
    // The container is being disposed; the part stays.
    void ForgetContainer() {
        m_container = nullptr;
        OnContainerGone();
    }
    // The class name without namespace; for a Module, the module name.
    virtual std::string_view TypeName() const = 0;
    virtual ModuleBaseClass BaseClass() const = 0;

    // Registers the part in its module's container: under its kind; a part whose class is exactly its kind
    // also under the kind's interfaces; any other under the kind with its TypeName as id, then under its own
    // class and interfaces and its concrete ancestors (BindInherited).
    void InstallBindings(platform::di::DiContainer& container);

protected:
    // The dependencies of the part's kind and generic bases, taken before OnInject.
    virtual void InjectKind(platform::di::DiContainer& /*container*/) {}
    virtual void OnInject(platform::di::DiContainer& /*container*/) {}
    virtual void OnInit() {}
    virtual void OnDeInit() {}
    virtual ArgsPtr CreateDefaultArgs() { return nullptr; }
    virtual void OnLoadAssets() {}
    // After ForgetContainer: what was made from the container must not reach it any more.
    virtual void OnContainerGone() {}
    virtual void OnShow() {}
    virtual void OnHide() {}
    // The show callback kept from the last Show, for parts that finish showing on their own.
    const ShowCallback& KeptShowCallback() const { return m_showCallback; }
    void SetLoadingAssets(bool loading) { m_loadingAssets.SetValue(loading); }

    // The registration steps. C++ cannot list a class's bases and interfaces: each kind and each concrete
    // part states its own. The binding hooks run at their steps and do nothing here.
    virtual void BindBase(platform::di::DiContainer& container) = 0;
    virtual void BindBaseWithId(platform::di::DiContainer& container, const std::string& id) = 0;
    virtual void BindBaseInterfaces(platform::di::DiContainer& /*container*/) {}
    // True only for a part whose class is its kind itself.
    virtual bool IsBaseClassItself() const { return false; }
    virtual void BindInherited(platform::di::DiContainer& container) = 0;
    virtual void OnBindingBase(platform::di::DiContainer& container) { OnAnyBindingBase(container); }
    virtual void OnBindingBaseInterfaces(platform::di::DiContainer& container) { OnAnyBindingBase(container); }
    virtual void OnBindingBaseWithId(platform::di::DiContainer& container) { OnAnyBindingBase(container); }
    virtual void OnAnyBindingBase(platform::di::DiContainer& /*container*/) {}
    virtual void OnBindingInherited(platform::di::DiContainer& /*container*/) {}

private:
    platform::di::SignalBus* m_signalBus = nullptr;
    platform::di::DiContainer* m_container = nullptr;
    UI::SubscriptionStage m_stage = UI::SubscriptionStage::None;
    ArgsPtr m_baseArgs;
    platform::rx::ReactiveProperty<bool> m_loadingAssets{false};
    platform::rx::ReactiveProperty<bool> m_isShowed{false};
    Util::SubscribersContainer m_subscribers;
    std::vector<LoadCallback> m_loadCallbacks;
    ShowCallback m_showCallback;
    bool m_initialised = false;
};

// The part that is the module. Camera and environment are switched on only while it is shown.
class Module : public BaseModule {
public:
    // True when a user-interface part drives the completion of loading and showing.
    bool m_dependent = false;
    // Editor-set, optional.
    platform::engine::Ref<platform::engine::Camera> _camera;
    platform::engine::Ref<platform::engine::GameObject> _environment;

    bool Dependent() const { return m_dependent; }
    void SetDependent(bool dependent) { m_dependent = dependent; }
    platform::engine::Camera* Camera() const { return _camera.Get(); }
    platform::engine::GameObject* Environment() const { return _environment.Get(); }
    // The context that holds the module; null for a module made outside one.
    Modules::Context* Context() const { return m_context.Get(); }

    ModuleBaseClass BaseClass() const final { return ModuleBaseClass::Module; }
    std::string ToString() const;

    // Leaves the controller first: a scene's objects may go before the container that announced them.
    void OnDestroy() override;

protected:
    void InjectKind(platform::di::DiContainer& container) override;
    void OnInit() override;
    void OnLoadAssets() override;
    void OnShow() override;
    void OnHide() override;

    void BindBase(platform::di::DiContainer& container) final;
    void BindBaseWithId(platform::di::DiContainer& container, const std::string& id) final;

private:
    void SetState(bool state);

    platform::engine::Ref<Modules::Context> m_context;
};

// A module that takes arguments of class T: Args is the current show's arguments as a T.
template <class T>
class ModuleWithArgs : public Module {
public:
    static_assert(std::is_base_of_v<BaseModule::AbstractArgs, T>, "module arguments derive from AbstractArgs");

    T* Args() const { return m_args.get(); }
    const std::shared_ptr<T>& SharedArgs() const { return m_args; }

protected:
    virtual std::shared_ptr<T> CreateDefaultModuleArgs() { return nullptr; }
    BaseModule::ArgsPtr CreateDefaultArgs() override { return CreateDefaultModuleArgs(); }
    void OnShow() override {
        Module::OnShow();
        m_args = As(BaseArgs());
    }
    void OnHide() override {
        m_args.reset();
        Module::OnHide();
    }

private:
    static std::shared_ptr<T> As(const BaseModule::ArgsPtr& args) {
        if (!args) return nullptr;
        auto typed = std::dynamic_pointer_cast<T>(args);
        ENGINE_CHECK_V(typed, nullptr, "module arguments of another class given to a module that needs its own");
        return typed;
    }

    std::shared_ptr<T> m_args;
};

}  // namespace Tolmo::Modules
