// Container: binder core; construction and sub-containers; bindings; resolving; lifecycle hooks;
// queued injection.
#include "platform/di/DiContainer.h"

#include <algorithm>
#include <exception>

#include "platform/di/Installer.h"
#include "platform/di/SignalBus.h"
#include "platform/di/TryResolve.h"
#include "platform/engine/Check.h"
#include "platform/engine/Log.h"

namespace platform::di {

using platform::engine::Log;

namespace {

std::string Describe(std::type_index contract, std::string_view id) {
    std::string text = "'" + TypeName(contract) + "'";
    if (!id.empty()) text += " with id \"" + std::string(id) + "\"";
    return text;
}

bool IsHookContract(const TypeKey& contract) {
    return contract.type == typeid(IInitializable) || contract.type == typeid(IDisposable);
}

// Adds the object being built to a failure from deeper down, so the message shows the whole path.
[[noreturn]] void RethrowWhileBuilding(const ResolveError& error, std::type_index concrete) {
    // Each level adds a line as the exception passes: if A needs B and B needs a missing C, the
    // text says no binding for C, then while building B, then while building A.
    throw ResolveError(std::string(error.what()) + "\n  while building '" + TypeName(concrete) + "'");
}

}  // namespace

// --- BinderCore ------------------------------------------------------------------------------------------------

namespace detail {

BinderCore::BinderCore(DiContainer& container, Provider& provider, std::vector<Binding*> bindings)
    : m_container(&container), m_provider(&provider), m_bindings(std::move(bindings)) {}

// Takes over the id the provider already has, so a contract added after SetId is found under the
// same id.
void BinderCore::AddContract(const TypeKey& contract, CastFn cast) {
    Binding& binding = m_container->AddBinding(contract, *m_provider, cast);
    binding.id = m_provider->id;
    m_bindings.push_back(&binding);
}

// Copies the id to the bindings added so far, then moves it into the provider. The duplicate check
// is repeated in SetId, SetScope and SetConcrete because any of the three can be the call that
// completes a clash.
void BinderCore::SetId(std::string id) {
    for (Binding* binding : m_bindings) binding->id = id;
    m_provider->id = std::move(id);
    CheckSingle();
}

void BinderCore::SetScope(Scope scope) {
    m_provider->scope = scope;
    CheckSingle();
}

// ResolveRoots runs its loop once, so a binding made non-lazy after that has to create its object
// here.
void BinderCore::SetNonLazy() {
    m_provider->nonLazy = true;
    if (m_container->m_rootsResolved) m_container->GetInstance(*m_provider);
}

void BinderCore::SetExecutionOrder(int order) {
    m_provider->executionOrder = order;
}

void BinderCore::SetConcrete(std::type_index concrete, Lifecycle lifecycle, CreateFn create, bool fromType,
                             CastFn cast) {
    m_provider->concrete = concrete;
    m_provider->lifecycle = lifecycle;
    m_provider->create = std::move(create);
    m_provider->fromType = fromType;
    m_provider->instance = nullptr;
    m_provider->wholeInstance = nullptr;
    if (cast) {
        for (Binding* binding : m_bindings) binding->cast = cast;
    }
    CheckSingle();
}

// Clears create, so nothing can be built from this provider and ResolveOwnedRaw refuses it. With
// an owner, the container adopts the object; without one, the object stays the caller's and must
// outlive its use by the container.
void BinderCore::SetInstance(void* instance, const void* whole, std::unique_ptr<IHolder> owner, Lifecycle lifecycle) {
    Provider& provider = *m_provider;
    provider.create = {};
    provider.fromType = false;
    provider.instance = instance;
    provider.wholeInstance = whole;
    provider.lifecycle = lifecycle;
    if (owner) {
        m_container->Adopt(std::move(owner));
        m_container->TrackCreated(instance, lifecycle, &provider, provider.concrete, provider.registration);
        return;
    }
    // Not ours: hooks only when asked for by contract.
    IInitializable* initializable = nullptr;
    IDisposable* disposable = nullptr;
    for (Binding* binding : m_bindings) {
        if (binding->contract.type == typeid(IInitializable)) {
            initializable = static_cast<IInitializable*>(binding->cast(instance));
        } else if (binding->contract.type == typeid(IDisposable)) {
            disposable = static_cast<IDisposable*>(binding->cast(instance));
        }
    }
    // One object handed in under several bindings runs its hooks once.
    for (const DiContainer::Hooked& hooked : m_container->m_hooked) {
        if ((initializable && hooked.initializable == initializable) ||
            (disposable && hooked.disposable == disposable)) {
            return;
        }
    }
    m_container->Track(initializable, disposable, &provider, provider.concrete, provider.registration);
}

// Setting fromType to false takes the provider out of the duplicate check, so two methods may
// yield the same concrete type as single. The concrete type and the casts stay as they were.
void BinderCore::SetMethod(Lifecycle lifecycle, CreateFn create) {
    m_provider->lifecycle = lifecycle;
    m_provider->create = std::move(create);
    m_provider->fromType = false;
    m_provider->instance = nullptr;
    m_provider->wholeInstance = nullptr;
}

// Compares this provider with the others that are single, built from a type and still bound. The
// same type under two ids passes. A provider with no bindings left is ignored, so a type can be
// unbound and bound as single again although the old provider stays in the list.
void BinderCore::CheckSingle() const {
    const Provider& self = *m_provider;
    if (self.scope != Scope::Single || !self.fromType) return;
    for (const auto& other : m_container->m_providers) {
        if (other.get() == &self || other->scope != Scope::Single || !other->fromType || other->bindings == 0) {
            continue;
        }
        if (other->concrete == self.concrete && other->id == self.id) {
            throw BindError(Describe(self.concrete, self.id) + " is bound as single twice in one container");
        }
    }
}

}  // namespace detail

// --- Construction and sub-containers ---------------------------------------------------------------------------

DiContainer::DiContainer() = default;

DiContainer::DiContainer(ChildKey, DiContainer& parent) : m_parent(&parent) {}

void* TryResolveIn(DiContainer& container, const TypeKey& contract) {
    return container.TryResolveRaw(contract, {});
}

DiContainer& InstallerBase::Container() const {
    if (!m_container) [[unlikely]] {
        // No container to hand back: a release build logs and stops the installation here.
        ENGINE_FAIL("the installer has not been installed into a container");
        throw BindError("the installer has not been installed into a container");
    }
    return *m_container;
}

void DiContainer::RequireLive() const {
    if (m_disposed) [[unlikely]] {
        // No binder to hand back: a release build logs and stops the binding here.
        ENGINE_FAIL("binding on a disposed container");
        throw BindError("binding on a disposed container");
    }
}

DiContainer::~DiContainer() {
    Dispose();
}

// The caller owns the child; the parent keeps a plain pointer, which the child's Dispose removes.
// BindSignalBus sets the same flag on the child, so containers created further down get a bus as
// well.
std::unique_ptr<DiContainer> DiContainer::CreateSubContainer() {
    ENGINE_CHECK_V(!m_disposed, nullptr, "a sub-container of a disposed container");
    auto child = std::make_unique<DiContainer>(ChildKey{}, *this);
    m_children.push_back(child.get());
    if (m_signalBusInSubContainers) child->BindSignalBus();
    return child;
}

// A second call on the same container returns the bus already bound. A new bus receives the
// nearest one above as its parent, or null when there is none. The reference taken before the move
// stays good, because ownership moves and the object does not.
SignalBus& DiContainer::BindSignalBus() {
    if (detail::Binding* local = FindLocal(TypeKey::Of<SignalBus>(), {}))
        return *static_cast<SignalBus*>(Produce(*local));
    SignalBus* parentBus = m_parent ? m_parent->TryResolve<SignalBus>() : nullptr;
    auto bus = std::make_unique<SignalBus>(parentBus);
    SignalBus& result = *bus;
    Bind<SignalBus>().FromInstance(std::move(bus));
    m_signalBusInSubContainers = true;
    return result;
}

void DiContainer::Install(InstallerBase& installer) {
    // Set first, since PreInstall and InstallBindings can reach the container through it.
    installer.m_container = this;
    installer.PreInstall();
    installer.InstallBindings();
}

// --- Bindings --------------------------------------------------------------------------------------------------

detail::Provider& DiContainer::AddProvider() {
    auto provider = std::make_unique<detail::Provider>();
    // Decorators draw from the same counter, so hooks of both kinds can be put in one order of
    // registration.
    provider->registration = m_nextRegistration++;
    m_providers.push_back(std::move(provider));
    return *m_providers.back();
}

detail::Binding& DiContainer::AddBinding(const TypeKey& contract, detail::Provider& provider, detail::CastFn cast) {
    auto binding = std::make_unique<detail::Binding>();
    binding->contract = contract;
    binding->provider = &provider;
    binding->cast = cast;
    // Several bindings may share one provider; the count tells CheckSingle and ResolveRoots
    // whether it is still bound.
    ++provider.bindings;
    if (IsHookContract(contract)) provider.lifecycleContract = true;
    auto& list = m_bindings[contract];
    list.push_back(std::move(binding));
    return *list.back();
}

void DiContainer::AddDecorator(const TypeKey& contract, detail::Decorator decorator) {
    decorator.registration = m_nextRegistration++;
    m_decorators[contract].push_back(std::move(decorator));
}

// Works on this container alone, not its parents. The predicate also lowers the provider's count,
// once per removed binding. The provider and an object adopted from it stay until Dispose, so
// references handed out earlier remain valid.
bool DiContainer::UnbindRaw(const TypeKey& contract, std::string_view id) {
    auto found = m_bindings.find(contract);
    if (found == m_bindings.end()) return false;
    auto& list = found->second;
    const auto removed = std::remove_if(list.begin(), list.end(), [&](const auto& binding) {
        if (binding->id != id) return false;
        --binding->provider->bindings;
        return true;
    });
    const bool any = removed != list.end();
    list.erase(removed, list.end());
    return any;
}

// --- Resolving -------------------------------------------------------------------------------------------------

detail::Binding* DiContainer::FindLocal(const TypeKey& contract, std::string_view id) const {
    const auto found = m_bindings.find(contract);
    if (found == m_bindings.end()) return nullptr;
    // The search goes on after a match, so an ambiguous contract is an error and not a matter of
    // which binding came first. An empty id matches just the bindings without one.
    detail::Binding* match = nullptr;
    for (const auto& binding : found->second) {
        if (binding->id != id) continue;
        if (match) {
            throw ResolveError("Found several bindings for " + Describe(contract.type, id) +
                               " where one was expected (use Rebind to replace a binding)");
        }
        match = binding.get();
    }
    return match;
}

// The nearest container with a match wins and also produces the object, so a binding in a parent
// gets its dependencies from the parent and does not see bindings of the child that asked.
void* DiContainer::TryResolveRaw(const TypeKey& contract, std::string_view id) {
    ENGINE_CHECK_V(!m_disposed, nullptr, "resolving from a disposed container");
    for (DiContainer* container = this; container; container = container->m_parent) {
        if (detail::Binding* binding = container->FindLocal(contract, id)) return container->Produce(*binding);
    }
    return nullptr;
}

void* DiContainer::ResolveRaw(const TypeKey& contract, std::string_view id) {
    if (void* object = TryResolveRaw(contract, id)) return object;
    throw ResolveError("No binding for " + Describe(contract.type, id));
}

// Appends objects from the outermost container inwards: with A bound in the root and B in a child,
// a call on the child gives A, B. Unlike FindLocal, it accepts several bindings with the same id.
void DiContainer::ResolveAllRaw(const TypeKey& contract, std::string_view id, std::vector<void*>& out) {
    std::vector<DiContainer*> chain;
    for (DiContainer* container = this; container; container = container->m_parent) chain.push_back(container);
    for (auto container = chain.rbegin(); container != chain.rend(); ++container) {
        const auto found = (*container)->m_bindings.find(contract);
        if (found == (*container)->m_bindings.end()) continue;
        // By index: producing an object may add bindings to this very list.
        const auto& list = found->second;
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (list[i]->id == id) out.push_back((*container)->Produce(*list[i]));
        }
    }
}

bool DiContainer::HasBindingRaw(const TypeKey& contract, std::string_view id) const {
    for (const DiContainer* container = this; container; container = container->m_parent) {
        const auto found = container->m_bindings.find(contract);
        if (found == container->m_bindings.end()) continue;
        for (const auto& binding : found->second) {
            if (binding->id == id) return true;
        }
    }
    return false;
}

// Converts the instance to the contract and wraps it in the contract's decorators. With D1 and D2,
// the first call builds D1 around the object and D2 around D1, and stores depth 2; the next call
// for that object returns the stored D2. If D3 is added later, the call after that builds D3
// alone, around D2.
void* DiContainer::Produce(detail::Binding& binding) {
    void* object = binding.cast(GetInstance(*binding.provider));
    if (m_decorators.empty()) return object;
    const auto found = m_decorators.find(binding.contract);
    if (found == m_decorators.end()) return object;

    // Decorators added since this object was last decorated wrap the chain built so far.
    const auto& decorators = found->second;
    detail::DecoratedObject chain = binding.decorated[object];
    if (chain.depth == 0) chain.outermost = object;
    while (chain.depth < decorators.size()) {
        const detail::Decorator& decorator = decorators[chain.depth];
        detail::Created made = decorator.create(chain.outermost, *this);
        try {
            if (made.inject) made.inject(made.object, *this);
        } catch (const ResolveError& error) {
            RethrowWhileBuilding(error, decorator.concrete);
        }
        // Adopted after its injection, so it sits behind the dependencies created for it in
        // m_owned and is destroyed before them. Passing no provider makes its execution order
        // depend on the concrete type alone.
        Adopt(std::move(made.owner));
        TrackCreated(made.object, decorator.lifecycle, nullptr, decorator.concrete, decorator.registration);
        chain.outermost = decorator.toContract(made.object);
        ++chain.depth;
    }
    binding.decorated[object] = chain;
    return chain.outermost;
}

void* DiContainer::GetInstance(detail::Provider& provider) {
    if (provider.instance) {
        // A handed-in instance may still be waiting in the queue for its injection. Running that
        // now gives the caller an injected object whatever the order of requests.
        if (provider.wholeInstance && !m_injectQueue.empty()) FlushQueuedFor(provider.wholeInstance);
        return provider.instance;
    }
    const bool shared = provider.scope != Scope::Transient;
    detail::Created made = Make(provider, shared);
    if (!shared && !HasHooks(provider, made.object)) {
        throw ResolveError("'" + TypeName(provider.concrete) +
                           "' is bound as transient without lifecycle hooks, so nothing would own a reference to "
                           "it: take a new one with ResolveOwned, or bind it AsSingle or AsCached");
    }
    // Adopted once complete: what it resolved while injecting is destroyed after it.
    Adopt(std::move(made.owner));
    TrackCreated(made.object, provider.lifecycle, &provider, provider.concrete, provider.registration);
    return made.object;
}

// Runs the create step, then the inject step. The building flag covers create alone: if creating A
// needs B and creating B needs A, the second request for A finds the flag set and throws. It is
// cleared on success and on failure, so a later attempt is not mistaken for a cycle.
detail::Created DiContainer::Make(detail::Provider& provider, bool shared) {
    if (!provider.create) {
        throw ResolveError("No way to create '" + TypeName(provider.concrete) +
                           "': bind it To<> a concrete type, FromInstance or FromMethod");
    }
    if (provider.building) throw ResolveError("Circular dependency on '" + TypeName(provider.concrete) + "'");

    detail::Created made;
    provider.building = true;
    try {
        made = provider.create(*this);
    } catch (const ResolveError& error) {
        provider.building = false;
        RethrowWhileBuilding(error, provider.concrete);
    } catch (...) {
        provider.building = false;
        throw;
    }
    provider.building = false;
    if (!made.object) throw ResolveError("The method bound for '" + TypeName(provider.concrete) + "' returned null");

    // Published before injection, so two objects may reach each other through their Inject methods.
    if (shared) provider.instance = made.object;
    if (made.inject) {
        try {
            made.inject(made.object, *this);
        } catch (const ResolveError& error) {
            // Withdrawn again, so that a later resolve builds a new object instead of returning
            // this half-injected one.
            if (shared) provider.instance = nullptr;
            RethrowWhileBuilding(error, provider.concrete);
        } catch (...) {
            if (shared) provider.instance = nullptr;
            throw;
        }
    }
    return made;
}

bool DiContainer::HasHooks(const detail::Provider& provider, void* object) const {
    if (provider.lifecycleContract || provider.lifecycle.declared) return true;
    const detail::Lifecycle& lifecycle = provider.lifecycle;
    return (lifecycle.asInitializable && lifecycle.asInitializable(object)) ||
           (lifecycle.asDisposable && lifecycle.asDisposable(object));
}

// Builds a transient object and hands its ownership to the caller. The checks before Make refuse
// what the container has to keep: shared objects, decorated contracts and hooks known from the
// binding. The caller must also be able to delete the object through the contract.
void* DiContainer::ResolveOwnedRaw(const TypeKey& contract, std::string_view id, bool deletableAsContract) {
    ENGINE_CHECK_V(!m_disposed, nullptr, "resolving from a disposed container");
    DiContainer* owner = nullptr;
    detail::Binding* binding = nullptr;
    for (DiContainer* container = this; container && !binding; container = container->m_parent) {
        binding = container->FindLocal(contract, id);
        // Updated on each pass, so after the loop it is the container whose binding was found, and
        // the object is built there with that container's dependencies.
        owner = container;
    }
    if (!binding) throw ResolveError("No binding for " + Describe(contract.type, id));
    detail::Provider& provider = *binding->provider;
    const std::string what = Describe(contract.type, id);
    if (provider.scope != Scope::Transient || provider.instance || !provider.create) {
        throw ResolveError(what +
                           " is shared by the container (single, cached or an instance): resolve it by reference");
    }
    if (owner->m_decorators.count(contract) != 0) {
        throw ResolveError(what +
                           " is decorated, and the container keeps its decorators: bind it AsSingle or AsCached");
    }
    if (!deletableAsContract && provider.concrete != contract.type) {
        throw ResolveError(what + " has no virtual destructor, so a '" + TypeName(provider.concrete) +
                           "' cannot be deleted through it");
    }
    const std::string hooked =
        what + " has lifecycle hooks, so the container keeps it to run them: resolve it by reference";
    if (provider.lifecycleContract || provider.lifecycle.declared) throw ResolveError(hooked);

    detail::Created made = owner->Make(provider, false);
    // Some hooks show only on the finished object. It exists by then, so the container takes it in
    // as GetInstance would, and the exception comes after that.
    if (owner->HasHooks(provider, made.object)) {
        owner->Adopt(std::move(made.owner));
        owner->TrackCreated(made.object, provider.lifecycle, &provider, provider.concrete, provider.registration);
        throw ResolveError(hooked);
    }
    // The holder gives up the object here, and deleting it becomes the caller's duty.
    if (made.owner) made.owner->Release();
    return binding->cast(made.object);
}

// --- Hooks -----------------------------------------------------------------------------------------------------

void DiContainer::Adopt(std::unique_ptr<detail::IHolder> owner) {
    if (owner) m_owned.push_back(std::move(owner));
}

void DiContainer::TrackCreated(void* object, const detail::Lifecycle& lifecycle, const detail::Provider* provider,
                               std::type_index concrete, std::size_t registration) {
    IInitializable* initializable = lifecycle.asInitializable ? lifecycle.asInitializable(object) : nullptr;
    IDisposable* disposable = lifecycle.asDisposable ? lifecycle.asDisposable(object) : nullptr;
    Track(initializable, disposable, provider, concrete, registration);
}

// Records an object that has at least one hook. Once Initialize has begun, a late object is
// initialised right here, since the sorted list made there does not contain it.
void DiContainer::Track(IInitializable* initializable, IDisposable* disposable, const detail::Provider* provider,
                        std::type_index concrete, std::size_t registration) {
    if (!initializable && !disposable) return;
    m_hooked.push_back({initializable, disposable, provider, concrete, registration, m_nextHookSequence++});
    if (initializable && m_initialized) initializable->Initialize();
}

// An order set on the binding, even an explicit 0, wins over one set for the type; 0 applies when
// neither exists.
int DiContainer::ExecutionOrderOf(const Hooked& hooked) const {
    if (hooked.provider && hooked.provider->executionOrder) return *hooked.provider->executionOrder;
    const auto found = m_executionOrders.find(hooked.concrete);
    return found == m_executionOrders.end() ? 0 : found->second;
}

// Sorts a copy, so hooks that add entries while they run do not disturb the caller's loop. Orders
// 0, 0, -10 with registrations 3, 5, 7 run as 7, 3, 5. The sequence separates objects of one
// provider, which share a registration.
std::vector<DiContainer::Hooked> DiContainer::SortedHooks() const {
    std::vector<Hooked> sorted = m_hooked;
    std::stable_sort(sorted.begin(), sorted.end(), [&](const Hooked& a, const Hooked& b) {
        const int orderA = ExecutionOrderOf(a);
        const int orderB = ExecutionOrderOf(b);
        if (orderA != orderB) return orderA < orderB;
        if (a.registration != b.registration) return a.registration < b.registration;
        return a.sequence < b.sequence;
    });
    return sorted;
}

// Creates what must exist without being asked for. The flag is set before the loop, so a nested
// call returns and SetNonLazy creates its object at once. GetInstance is used and not Produce, so
// decorators are not built for the roots here.
void DiContainer::ResolveRoots() {
    ENGINE_CHECK(!m_disposed, "resolving the roots of a disposed container");
    if (m_rootsResolved) return;
    m_rootsResolved = true;
    // By index: creating one root may add bindings.
    for (std::size_t i = 0; i < m_providers.size(); ++i) {
        detail::Provider& provider = *m_providers[i];
        if (provider.bindings == 0) continue;
        if (provider.nonLazy || provider.lifecycle.declared || provider.lifecycleContract) GetInstance(provider);
    }
    FlushInjectQueue();
}

void DiContainer::Initialize() {
    ResolveRoots();
    if (m_initialized) return;
    // Set before the hooks run: an object first created inside one of them is missing from the
    // sorted copy, and Track initialises it instead, so neither kind is initialised twice.
    m_initialized = true;
    for (const Hooked& hooked : SortedHooks()) {
        if (hooked.initializable) hooked.initializable->Initialize();
    }
}

// Takes the container down in stages: children, Dispose hooks, owned objects, then bindings and
// providers. The two flags make a second or nested call return at once.
void DiContainer::Dispose() {
    if (m_disposed || m_disposing) return;
    m_disposing = true;
    // Sub-containers resolve through this one and may hold its objects: they go first, newest first, each
    // taking itself off the list (one already being disposed further up the stack finishes there).
    for (;;) {
        const auto child = std::find_if(m_children.rbegin(), m_children.rend(),
                                        [](const DiContainer* c) { return !c->m_disposed && !c->m_disposing; });
        if (child == m_children.rend()) break;
        (*child)->Dispose();
    }
    // Raised after the children are done, because their Dispose hooks may still resolve through
    // this container.
    m_disposed = true;

    // Hooks run in the reverse of the initialisation order, so an object goes before those with an
    // earlier place. A std::exception from one is logged and the rest still run.
    const std::vector<Hooked> hooks = SortedHooks();
    for (auto hooked = hooks.rbegin(); hooked != hooks.rend(); ++hooked) {
        if (!hooked->disposable) continue;
        try {
            hooked->disposable->Dispose();
        } catch (const std::exception& error) {
            Log::Error("Dispose of '" + TypeName(hooked->concrete) + "' failed: " + error.what());
        }
    }
    m_hooked.clear();
    m_injectQueue.clear();

    // Destroys in reverse order of adoption: if A had B created while injecting, the list holds B,
    // A, and A goes first. Each entry leaves the list before its object is destroyed, so a
    // destructor that leads back here does not meet it.
    while (!m_owned.empty()) {
        std::unique_ptr<detail::IHolder> newest = std::move(m_owned.back());
        m_owned.pop_back();
        newest.reset();
    }
    m_decorators.clear();
    m_bindings.clear();
    m_providers.clear();

    if (m_parent) {
        std::erase(m_parent->m_children, this);
        m_parent = nullptr;
    }
}

// --- Queued injection ------------------------------------------------------------------------------------------

void DiContainer::Enqueue(const void* object, std::function<void(DiContainer&)> inject) {
    // One entry per object: the first queued injection stays and later ones are dropped while it
    // waits.
    for (const QueuedInject& queued : m_injectQueue) {
        if (queued.object == object) return;
    }
    m_injectQueue.push_back({object, std::move(inject)});
}

// The entry is moved out and erased before it runs. Injection may resolve the same object, and
// GetInstance would otherwise find the entry again and recurse; it may also enqueue more, which
// can invalidate the iterator.
void DiContainer::FlushQueuedFor(const void* object) {
    const auto found = std::find_if(m_injectQueue.begin(), m_injectQueue.end(),
                                    [&](const QueuedInject& queued) { return queued.object == object; });
    if (found == m_injectQueue.end()) return;
    std::function<void(DiContainer&)> inject = std::move(found->inject);
    m_injectQueue.erase(found);
    inject(*this);
}

// Takes the front entry each time, so objects queued by a running injection are handled in the
// same call.
void DiContainer::FlushInjectQueue() {
    while (!m_injectQueue.empty()) {
        std::function<void(DiContainer&)> inject = std::move(m_injectQueue.front().inject);
        m_injectQueue.erase(m_injectQueue.begin());
        inject(*this);
    }
}

}  // namespace platform::di
