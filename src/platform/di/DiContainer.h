// The dependency container: bindings by type and id, scopes, decorators, sub-containers and lifecycle hooks.
//
// Sections: errors and construction traits; bindings and providers (detail); binders (options, concrete,
// contract, decorator); the container; after the divider, the template definitions in the same order.
#pragma once

#include <concepts>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/di/Lifecycle.h"
#include "platform/di/TypeKey.h"
#include "platform/di/TypeName.h"
#include "platform/engine/Check.h"

namespace platform::di {

class DiContainer;
class InstallerBase;
class SignalBus;
template <class TFactory>
class FactoryBinder;

// What an injecting constructor or Inject method receives.
using Resolver = DiContainer;

// A contract that cannot be resolved: missing, ambiguous, circular or not creatable.
class ResolveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A binding that contradicts an earlier one.
class BindError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

enum class Scope {
    Transient,  // a new object on every resolve, the caller's to own (ResolveOwned); kept only to run its hooks
    Cached,     // one object per binding
    Single,     // one object per binding, and a concrete type is bound as single at most once per id
};

// A class states its dependencies in one place: a constructor whose last parameter is the container (tried
// first; else plain construction), and/or an Inject(DiContainer&) method called right after construction.
template <class T>
concept HasInject = requires(T& object, DiContainer& container) {
    object.Inject(container);
};

template <class T, class... Args>
concept ConstructibleWithContainer = std::constructible_from<T, Args..., DiContainer&>;

template <class T, class... Args>
concept Instantiable = ConstructibleWithContainer<T, Args...> || std::constructible_from<T, Args...>;

template <class Impl, class Contract>
concept BindableAs = std::same_as<Impl, Contract> || std::derived_from<Impl, Contract>;

namespace detail {

struct IHolder {
    virtual ~IHolder() = default;
    // Gives up the object without destroying it: its new owner took it.
    virtual void Release() = 0;
};

template <class T>
struct Holder final : IHolder {
    explicit Holder(std::unique_ptr<T> held) : value(std::move(held)) {}
    void Release() override { (void)value.release(); }
    std::unique_ptr<T> value;
};

template <class T>
struct IsUniquePtr : std::false_type {};
template <class T, class D>
struct IsUniquePtr<std::unique_ptr<T, D>> : std::true_type {};

using CastFn = void* (*)(void*);
using InjectFn = void (*)(void*, DiContainer&);

// Bindings keep objects as pointers to their concrete type; each contract converts with its own cast, which
// keeps multiple inheritance correct.
template <class From, class To>
void* Cast(void* object) {
    return static_cast<To*>(static_cast<From*>(object));
}

// How an object shows its hooks. Polymorphic types are asked at run time, so an object made by a method whose
// declared type is a base is still found.
struct Lifecycle {
    IInitializable* (*asInitializable)(void*) = nullptr;
    IDisposable* (*asDisposable)(void*) = nullptr;
    bool declared = false;  // the concrete type itself implements a hook: create it with the roots
};

template <class T>
Lifecycle LifecycleOf() {
    Lifecycle lifecycle;
    if constexpr (std::derived_from<T, IInitializable>) {
        lifecycle.asInitializable = [](void* o) -> IInitializable* { return static_cast<T*>(o); };
    } else if constexpr (std::is_polymorphic_v<T>) {
        lifecycle.asInitializable = [](void* o) { return dynamic_cast<IInitializable*>(static_cast<T*>(o)); };
    }
    if constexpr (std::derived_from<T, IDisposable>) {
        lifecycle.asDisposable = [](void* o) -> IDisposable* { return static_cast<T*>(o); };
    } else if constexpr (std::is_polymorphic_v<T>) {
        lifecycle.asDisposable = [](void* o) { return dynamic_cast<IDisposable*>(static_cast<T*>(o)); };
    }
    lifecycle.declared = std::derived_from<T, IInitializable> || std::derived_from<T, IDisposable>;
    return lifecycle;
}

// The address of the whole object, so one object is recognised through any of its bases.
template <class T>
const void* WholeObject(T& object) {
    if constexpr (std::is_polymorphic_v<T>) {
        return dynamic_cast<const void*>(&object);
    } else {
        return &object;
    }
}

struct Created {
    void* object = nullptr;  // points at the concrete type
    std::unique_ptr<IHolder> owner;
    InjectFn inject = nullptr;  // runs once the object is visible through its binding, so Inject may form cycles
};

using CreateFn = std::function<Created(DiContainer&)>;

struct Provider {
    std::type_index concrete{typeid(void)};
    Lifecycle lifecycle;
    CreateFn create;                      // empty for handed-in instances
    bool fromType = false;                // built from the concrete type: the single rule applies
    void* instance = nullptr;             // the handed-in or cached object
    const void* wholeInstance = nullptr;  // a handed-in object's whole address (queued injection)
    Scope scope = Scope::Transient;
    std::string id;
    std::size_t registration = 0;
    std::optional<int> executionOrder;
    bool nonLazy = false;
    bool lifecycleContract = false;  // bound as IInitializable or IDisposable
    bool building = false;
    int bindings = 0;
};

struct DecoratedObject {
    void* outermost = nullptr;
    std::size_t depth = 0;
};

struct Binding {
    TypeKey contract{typeid(void)};
    std::string id;
    Provider* provider = nullptr;
    CastFn cast = nullptr;
    std::unordered_map<void*, DecoratedObject> decorated;  // inner object -> its decorator chain so far
};

struct Decorator {
    std::function<Created(void* inner, DiContainer&)> create;
    CastFn toContract = nullptr;
    Lifecycle lifecycle;
    std::type_index concrete{typeid(void)};
    std::size_t registration = 0;
};

// The untyped half of a binder; the typed binders below wrap it.
class BinderCore {
public:
    BinderCore(DiContainer& container, Provider& provider, std::vector<Binding*> bindings);

    void AddContract(const TypeKey& contract, CastFn cast);
    void SetId(std::string id);
    void SetScope(Scope scope);
    void SetNonLazy();
    void SetExecutionOrder(int order);
    // cast (when given) replaces the cast of every binding; used when Bind<T>() learns its concrete type.
    void SetConcrete(std::type_index concrete, Lifecycle lifecycle, CreateFn create, bool fromType, CastFn cast);
    void SetInstance(void* instance, const void* whole, std::unique_ptr<IHolder> owner, Lifecycle lifecycle);
    void SetMethod(Lifecycle lifecycle, CreateFn create);

private:
    void CheckSingle() const;

    DiContainer* m_container;
    Provider* m_provider;
    std::vector<Binding*> m_bindings;
};

template <class T, class... Args>
std::unique_ptr<T> Construct(DiContainer& container, Args&&... args);

template <class T>
InjectFn InjectFnOf();

template <class T>
CreateFn ConstructorOf();

template <class T>
CreateFn MethodOf(std::function<std::unique_ptr<T>(DiContainer&)> method);

}  // namespace detail

// Options common to every binder; each returns the binder for chaining within one statement.
template <class Derived>
class BinderOptions {
public:
    Derived& WithId(std::string id) {
        m_core.SetId(std::move(id));
        return Self();
    }
    Derived& AsSingle() {
        m_core.SetScope(Scope::Single);
        return Self();
    }
    Derived& AsCached() {
        m_core.SetScope(Scope::Cached);
        return Self();
    }
    Derived& AsTransient() {
        m_core.SetScope(Scope::Transient);
        return Self();
    }
    // Created with the container's roots; when the roots are already resolved, at once (so call it last).
    Derived& NonLazy() {
        m_core.SetNonLazy();
        return Self();
    }
    // Initialise order among this container's hooks, lower first (default 0); disposal runs in reverse.
    Derived& WithExecutionOrder(int order) {
        m_core.SetExecutionOrder(order);
        return Self();
    }

protected:
    explicit BinderOptions(detail::BinderCore core) : m_core(std::move(core)) {}
    detail::BinderCore m_core;

private:
    Derived& Self() { return static_cast<Derived&>(*this); }
};

// A binding whose concrete type is known.
template <class Impl>
class ConcreteBinder : public BinderOptions<ConcreteBinder<Impl>> {
public:
    explicit ConcreteBinder(detail::BinderCore core) : BinderOptions<ConcreteBinder<Impl>>(std::move(core)) {}

    ConcreteBinder& FromInstance(Impl& instance);                  // not owned
    ConcreteBinder& FromInstance(std::unique_ptr<Impl> instance);  // owned by the container
    // The method builds the object; the container neither constructs nor injects it.
    ConcreteBinder& FromMethod(std::function<std::unique_ptr<Impl>(DiContainer&)> method);
};

// Bind<TContract>(): the concrete type is the contract itself until To<> or FromInstance names another.
template <class TContract>
class ContractBinder : public BinderOptions<ContractBinder<TContract>> {
public:
    explicit ContractBinder(detail::BinderCore core) : BinderOptions<ContractBinder<TContract>>(std::move(core)) {}

    template <BindableAs<TContract> Impl>
    ConcreteBinder<Impl> To();
    template <BindableAs<TContract> Impl>
    ConcreteBinder<Impl> FromInstance(Impl& instance);
    template <BindableAs<TContract> Impl>
    ConcreteBinder<Impl> FromInstance(std::unique_ptr<Impl> instance);
    ConcreteBinder<TContract> FromMethod(std::function<std::unique_ptr<TContract>(DiContainer&)> method);
};

// Decorate<I>().With<D>(): resolving I yields D wrapping the inner I; a later decorator wraps the earlier ones.
template <class TContract>
class DecoratorBinder {
public:
    explicit DecoratorBinder(DiContainer& container) : m_container(&container) {}

    // D is built as D(I& inner, DiContainer&) or D(I& inner), then injected.
    template <std::derived_from<TContract> D>
    DecoratorBinder& With();

private:
    DiContainer* m_container;
};

// Lookup falls back to the parent container. Disposing a container disposes its live sub-containers first,
// newest first, which leaves them detached and empty.
// Hooks: an object the container creates or owns runs Initialize/Dispose when it implements the interface; a
// handed-in object that it does not own only when it is bound as IInitializable/IDisposable (BindInterfaces*
// adds those contracts by itself). Initialize order: execution order, then registration; Dispose: the reverse.
class DiContainer {
    struct ChildKey {
        explicit ChildKey() = default;
    };

public:
    DiContainer();
    DiContainer(ChildKey, DiContainer& parent);
    ~DiContainer();
    DiContainer(const DiContainer&) = delete;
    DiContainer& operator=(const DiContainer&) = delete;

    DiContainer* Parent() const { return m_parent; }
    std::unique_ptr<DiContainer> CreateSubContainer();

    // --- Binding
    template <class T>
    ContractBinder<T> Bind();
    // Drops this container's bindings of T under id, then binds anew.
    template <class T>
    ContractBinder<T> Rebind(std::string_view id = {});
    template <class T>
    bool Unbind(std::string_view id = {});
    // One object under Impl and every listed interface (C++ cannot list them for us).
    template <class Impl, class... Interfaces>
    ConcreteBinder<Impl> BindInterfacesAndSelfTo();
    template <class Impl, class... Interfaces>
    ConcreteBinder<Impl> BindInterfacesTo();
    template <class T>
    ConcreteBinder<T> BindInstance(T& instance);  // not owned
    template <class T>
    requires(!std::is_lvalue_reference_v<T> && !detail::IsUniquePtr<std::remove_cvref_t<T>>::value)
        ConcreteBinder<std::remove_cvref_t<T>> BindInstance(T&& value);  // a copy owned by the container
    template <class T>
    ConcreteBinder<T> BindInstance(std::unique_ptr<T> instance);  // owned
    template <class TContract>
    DecoratorBinder<TContract> Decorate();
    template <class TFactory>
    FactoryBinder<TFactory> BindFactory();  // see Factory.h
    // Execution order of every object whose concrete type is exactly T (a binding's own order wins).
    template <class T>
    void BindExecutionOrder(int order);
    // This container's SignalBus, chained to the parent's; sub-containers created later get one of their own.
    SignalBus& BindSignalBus();

    // --- Resolving (ids match exactly: no id only matches bindings without one)
    template <class T>
    T& Resolve();
    template <class T>
    T& ResolveId(std::string_view id);
    template <class T>
    T* TryResolve();
    template <class T>
    T* TryResolveId(std::string_view id);
    template <class T>
    T& ResolveOr(T& fallback);
    // Every match, the parents' first (root first), each container's in registration order.
    template <class T>
    std::vector<T*> ResolveAll();
    template <class T>
    std::vector<T*> ResolveAllId(std::string_view id);
    template <class T>
    bool HasBinding(std::string_view id = {}) const;
    // A new object of a transient binding, for the caller to own; the container keeps nothing of it. The
    // reference forms above refuse such a binding (nothing would own the object). Not for what the
    // container shares (single, cached, instances), keeps to run its hooks, or decorates.
    template <class T>
    std::unique_ptr<T> ResolveOwned();
    template <class T>
    std::unique_ptr<T> ResolveOwnedId(std::string_view id);

    // --- Creating and injecting
    // A new T owned by the caller; extra arguments come first, the container last when T accepts it.
    template <class T, class... Args>
    std::unique_ptr<T> Instantiate(Args&&... args);
    // Calls object.Inject(*this) when T has that method; otherwise nothing to do.
    template <class T>
    void Inject(T& object);
    // Injects when the roots are resolved, or earlier when the object is resolved through a binding.
    template <class T>
    void QueueForInject(T& object);

    // Gives the installer this container, runs its PreInstall hook, then its InstallBindings.
    void Install(InstallerBase& installer);

    // --- Lifecycle
    // Creates the non-lazy bindings and those implementing a hook, then finishes queued injections. Once.
    void ResolveRoots();
    // ResolveRoots, then Initialize on every initializable so far; later ones are initialised when created. Once.
    void Initialize();
    // Runs the disposables, destroys what the container owns (newest first) and detaches from the parent.
    void Dispose();
    bool IsInitialized() const { return m_initialized; }
    bool IsDisposed() const { return m_disposed; }

private:
    friend class detail::BinderCore;
    template <class>
    friend class DecoratorBinder;
    friend void* TryResolveIn(DiContainer& container, const TypeKey& contract);

    struct Hooked {
        IInitializable* initializable;
        IDisposable* disposable;
        const detail::Provider* provider;
        std::type_index concrete;
        std::size_t registration;
        std::size_t sequence;
    };
    struct QueuedInject {
        const void* object;
        std::function<void(DiContainer&)> inject;
    };

    template <class Impl, class... Contracts>
    detail::BinderCore BindConcrete();
    template <class Impl, class... Interfaces>
    void AddLifecycleContracts(detail::BinderCore& core);

    detail::Provider& AddProvider();
    detail::Binding& AddBinding(const TypeKey& contract, detail::Provider& provider, detail::CastFn cast);
    void AddDecorator(const TypeKey& contract, detail::Decorator decorator);
    bool UnbindRaw(const TypeKey& contract, std::string_view id);

    detail::Binding* FindLocal(const TypeKey& contract, std::string_view id) const;
    void* TryResolveRaw(const TypeKey& contract, std::string_view id);
    void* ResolveRaw(const TypeKey& contract, std::string_view id);
    void ResolveAllRaw(const TypeKey& contract, std::string_view id, std::vector<void*>& out);
    bool HasBindingRaw(const TypeKey& contract, std::string_view id) const;
    void* Produce(detail::Binding& binding);
    void* GetInstance(detail::Provider& provider);
    // Makes and injects a provider's object; shared ones are published before injection.
    detail::Created Make(detail::Provider& provider, bool shared);
    bool HasHooks(const detail::Provider& provider, void* object) const;
    void* ResolveOwnedRaw(const TypeKey& contract, std::string_view id, bool deletableAsContract);
    // Fails the check (a release build throws BindError) once the container is disposed.
    void RequireLive() const;

    void Adopt(std::unique_ptr<detail::IHolder> owner);
    void TrackCreated(void* object, const detail::Lifecycle& lifecycle, const detail::Provider* provider,
                      std::type_index concrete, std::size_t registration);
    void Track(IInitializable* initializable, IDisposable* disposable, const detail::Provider* provider,
               std::type_index concrete, std::size_t registration);
    std::vector<Hooked> SortedHooks() const;
    int ExecutionOrderOf(const Hooked& hooked) const;

    void Enqueue(const void* object, std::function<void(DiContainer&)> inject);
    void FlushQueuedFor(const void* object);
    void FlushInjectQueue();

    DiContainer* m_parent = nullptr;
    std::vector<DiContainer*> m_children;  // live sub-containers, oldest first
    std::unordered_map<TypeKey, std::vector<std::unique_ptr<detail::Binding>>, TypeKeyHash> m_bindings;
    std::vector<std::unique_ptr<detail::Provider>> m_providers;
    std::unordered_map<TypeKey, std::vector<detail::Decorator>, TypeKeyHash> m_decorators;
    std::unordered_map<std::type_index, int> m_executionOrders;
    std::vector<std::unique_ptr<detail::IHolder>> m_owned;  // creation order; destroyed newest first
    std::vector<Hooked> m_hooked;
    std::vector<QueuedInject> m_injectQueue;
    std::size_t m_nextRegistration = 0;
    std::size_t m_nextHookSequence = 0;
    bool m_rootsResolved = false;
    bool m_initialized = false;
    bool m_disposed = false;
    bool m_disposing = false;  // from the start of Dispose, while its sub-containers go
    bool m_signalBusInSubContainers = false;
};

// ---------------------------------------------------------------------------------------------------------------

namespace detail {

template <class T, class... Args>
std::unique_ptr<T> Construct(DiContainer& container, Args&&... args) {
    static_assert(Instantiable<T, Args...>, "no constructor (Args..., DiContainer&) or (Args...)");
    if constexpr (ConstructibleWithContainer<T, Args...>) {
        return std::make_unique<T>(std::forward<Args>(args)..., container);
    } else {
        return std::make_unique<T>(std::forward<Args>(args)...);
    }
}

template <class T>
InjectFn InjectFnOf() {
    if constexpr (HasInject<T>) {
        return [](void* object, DiContainer& container) { static_cast<T*>(object)->Inject(container); };
    } else {
        return nullptr;
    }
}

template <class T>
CreateFn ConstructorOf() {
    if constexpr (Instantiable<T>) {
        return [](DiContainer& container) {
            std::unique_ptr<T> object = Construct<T>(container);
            void* raw = object.get();
            return Created{raw, std::make_unique<Holder<T>>(std::move(object)), InjectFnOf<T>()};
        };
    } else {
        return {};
    }
}

template <class T>
CreateFn MethodOf(std::function<std::unique_ptr<T>(DiContainer&)> method) {
    return [method = std::move(method)](DiContainer& container) {
        std::unique_ptr<T> object = method(container);
        void* raw = object.get();
        return Created{raw, object ? std::make_unique<Holder<T>>(std::move(object)) : nullptr, nullptr};
    };
}

}  // namespace detail

template <class Impl>
ConcreteBinder<Impl>& ConcreteBinder<Impl>::FromInstance(Impl& instance) {
    this->m_core.SetInstance(&instance, detail::WholeObject(instance), nullptr, detail::LifecycleOf<Impl>());
    return *this;
}

template <class Impl>
ConcreteBinder<Impl>& ConcreteBinder<Impl>::FromInstance(std::unique_ptr<Impl> instance) {
    ENGINE_CHECK_V(instance, *this, "FromInstance needs an object");
    Impl* raw = instance.get();
    this->m_core.SetInstance(raw, detail::WholeObject(*raw),
                             std::make_unique<detail::Holder<Impl>>(std::move(instance)), detail::LifecycleOf<Impl>());
    return *this;
}

template <class Impl>
ConcreteBinder<Impl>& ConcreteBinder<Impl>::FromMethod(std::function<std::unique_ptr<Impl>(DiContainer&)> method) {
    this->m_core.SetMethod(detail::LifecycleOf<Impl>(), detail::MethodOf<Impl>(std::move(method)));
    return *this;
}

template <class TContract>
template <BindableAs<TContract> Impl>
ConcreteBinder<Impl> ContractBinder<TContract>::To() {
    this->m_core.SetConcrete(typeid(Impl), detail::LifecycleOf<Impl>(), detail::ConstructorOf<Impl>(),
                             Instantiable<Impl>, &detail::Cast<Impl, TContract>);
    return ConcreteBinder<Impl>(this->m_core);
}

template <class TContract>
template <BindableAs<TContract> Impl>
ConcreteBinder<Impl> ContractBinder<TContract>::FromInstance(Impl& instance) {
    return std::move(To<Impl>().FromInstance(instance));
}

template <class TContract>
template <BindableAs<TContract> Impl>
ConcreteBinder<Impl> ContractBinder<TContract>::FromInstance(std::unique_ptr<Impl> instance) {
    return std::move(To<Impl>().FromInstance(std::move(instance)));
}

template <class TContract>
ConcreteBinder<TContract> ContractBinder<TContract>::FromMethod(
    std::function<std::unique_ptr<TContract>(DiContainer&)> method) {
    return std::move(To<TContract>().FromMethod(std::move(method)));
}

template <class TContract>
template <std::derived_from<TContract> D>
DecoratorBinder<TContract>& DecoratorBinder<TContract>::With() {
    static_assert(std::constructible_from<D, TContract&, DiContainer&> || std::constructible_from<D, TContract&>,
                  "a decorator is constructed from (I& inner, DiContainer&) or (I& inner)");
    detail::Decorator decorator;
    decorator.create = [](void* inner, DiContainer& container) {
        TContract& wrapped = *static_cast<TContract*>(inner);
        std::unique_ptr<D> object;
        if constexpr (std::constructible_from<D, TContract&, DiContainer&>) {
            object = std::make_unique<D>(wrapped, container);
        } else {
            object = std::make_unique<D>(wrapped);
        }
        void* raw = object.get();
        return detail::Created{raw, std::make_unique<detail::Holder<D>>(std::move(object)), detail::InjectFnOf<D>()};
    };
    decorator.toContract = &detail::Cast<D, TContract>;
    decorator.lifecycle = detail::LifecycleOf<D>();
    decorator.concrete = typeid(D);
    m_container->AddDecorator(TypeKey::Of<TContract>(), std::move(decorator));
    return *this;
}

template <class Impl, class... Contracts>
detail::BinderCore DiContainer::BindConcrete() {
    RequireLive();
    detail::Provider& provider = AddProvider();
    // A braced list keeps the contracts in the order given.
    std::vector<detail::Binding*> bindings{
        &AddBinding(TypeKey::Of<Contracts>(), provider, &detail::Cast<Impl, Contracts>)...};
    detail::BinderCore core(*this, provider, std::move(bindings));
    core.SetConcrete(typeid(Impl), detail::LifecycleOf<Impl>(), detail::ConstructorOf<Impl>(), Instantiable<Impl>,
                     nullptr);
    return core;
}

template <class Impl, class... Interfaces>
void DiContainer::AddLifecycleContracts(detail::BinderCore& core) {
    static_assert((std::derived_from<Impl, Interfaces> && ...), "Impl must implement every listed interface");
    if constexpr (std::derived_from<Impl, IInitializable> && !(std::same_as<Interfaces, IInitializable> || ...)) {
        core.AddContract(TypeKey::Of<IInitializable>(), &detail::Cast<Impl, IInitializable>);
    }
    if constexpr (std::derived_from<Impl, IDisposable> && !(std::same_as<Interfaces, IDisposable> || ...)) {
        core.AddContract(TypeKey::Of<IDisposable>(), &detail::Cast<Impl, IDisposable>);
    }
}

template <class T>
ContractBinder<T> DiContainer::Bind() {
    static_assert(!std::is_reference_v<T> && !std::is_const_v<T>, "bind plain types");
    return ContractBinder<T>(BindConcrete<T, T>());
}

template <class T>
ContractBinder<T> DiContainer::Rebind(std::string_view id) {
    UnbindRaw(TypeKey::Of<T>(), id);
    ContractBinder<T> binder = Bind<T>();
    if (!id.empty()) binder.WithId(std::string(id));
    return binder;
}

template <class T>
bool DiContainer::Unbind(std::string_view id) {
    return UnbindRaw(TypeKey::Of<T>(), id);
}

template <class Impl, class... Interfaces>
ConcreteBinder<Impl> DiContainer::BindInterfacesAndSelfTo() {
    detail::BinderCore core = BindConcrete<Impl, Impl, Interfaces...>();
    AddLifecycleContracts<Impl, Interfaces...>(core);
    return ConcreteBinder<Impl>(std::move(core));
}

template <class Impl, class... Interfaces>
ConcreteBinder<Impl> DiContainer::BindInterfacesTo() {
    detail::BinderCore core = BindConcrete<Impl, Interfaces...>();
    AddLifecycleContracts<Impl, Interfaces...>(core);
    return ConcreteBinder<Impl>(std::move(core));
}

template <class T>
ConcreteBinder<T> DiContainer::BindInstance(T& instance) {
    return Bind<T>().FromInstance(instance);
}

template <class T>
requires(!std::is_lvalue_reference_v<T> && !detail::IsUniquePtr<std::remove_cvref_t<T>>::value)
    ConcreteBinder<std::remove_cvref_t<T>> DiContainer::BindInstance(T&& value) {
    using Value = std::remove_cvref_t<T>;
    return Bind<Value>().FromInstance(std::make_unique<Value>(std::forward<T>(value)));
}

template <class T>
ConcreteBinder<T> DiContainer::BindInstance(std::unique_ptr<T> instance) {
    return Bind<T>().FromInstance(std::move(instance));
}

template <class TContract>
DecoratorBinder<TContract> DiContainer::Decorate() {
    return DecoratorBinder<TContract>(*this);
}

template <class T>
void DiContainer::BindExecutionOrder(int order) {
    m_executionOrders[typeid(T)] = order;
}

template <class T>
T& DiContainer::Resolve() {
    return *static_cast<T*>(ResolveRaw(TypeKey::Of<T>(), {}));
}

template <class T>
T& DiContainer::ResolveId(std::string_view id) {
    return *static_cast<T*>(ResolveRaw(TypeKey::Of<T>(), id));
}

template <class T>
T* DiContainer::TryResolve() {
    return static_cast<T*>(TryResolveRaw(TypeKey::Of<T>(), {}));
}

template <class T>
T* DiContainer::TryResolveId(std::string_view id) {
    return static_cast<T*>(TryResolveRaw(TypeKey::Of<T>(), id));
}

template <class T>
T& DiContainer::ResolveOr(T& fallback) {
    T* found = TryResolve<T>();
    return found ? *found : fallback;
}

template <class T>
std::vector<T*> DiContainer::ResolveAll() {
    return ResolveAllId<T>({});
}

template <class T>
std::vector<T*> DiContainer::ResolveAllId(std::string_view id) {
    std::vector<void*> raw;
    ResolveAllRaw(TypeKey::Of<T>(), id, raw);
    std::vector<T*> result;
    result.reserve(raw.size());
    for (void* object : raw) result.push_back(static_cast<T*>(object));
    return result;
}

template <class T>
bool DiContainer::HasBinding(std::string_view id) const {
    return HasBindingRaw(TypeKey::Of<T>(), id);
}

template <class T>
std::unique_ptr<T> DiContainer::ResolveOwned() {
    return ResolveOwnedId<T>({});
}

template <class T>
std::unique_ptr<T> DiContainer::ResolveOwnedId(std::string_view id) {
    return std::unique_ptr<T>(static_cast<T*>(ResolveOwnedRaw(TypeKey::Of<T>(), id, std::has_virtual_destructor_v<T>)));
}

template <class T, class... Args>
std::unique_ptr<T> DiContainer::Instantiate(Args&&... args) {
    std::unique_ptr<T> object = detail::Construct<T>(*this, std::forward<Args>(args)...);
    Inject(*object);
    return object;
}

template <class T>
void DiContainer::Inject(T& object) {
    if constexpr (HasInject<T>) object.Inject(*this);
}

template <class T>
void DiContainer::QueueForInject(T& object) {
    if constexpr (HasInject<T>) {
        if (m_rootsResolved) {
            Inject(object);
        } else {
            Enqueue(detail::WholeObject(object), [&object](DiContainer& container) { container.Inject(object); });
        }
    }
}

}  // namespace platform::di
