// Container: test types; decorators; contracts and scopes; errors; injection; lifecycle; installers.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/di/DiContainer.h"
#include "platform/di/Factory.h"
#include "platform/di/Installer.h"
#include "platform/engine/Log.h"
#include "support/Checks.h"
#include "support/TestWorld.h"

namespace platform::di {
namespace {

// --- Test types ------------------------------------------------------------------------------------------------

class IGreeter {
public:
    virtual ~IGreeter() = default;
    virtual std::string Greet() const = 0;
};

class PlainGreeter : public IGreeter {
public:
    std::string Greet() const override { return "hi"; }
};

class LoudGreeter : public IGreeter {
public:
    // Takes the container as well as the inner greeter, while PoliteGreeter takes the inner one
    // alone; With accepts both constructor forms.
    LoudGreeter(IGreeter& inner, DiContainer&) : m_inner(inner) {}
    std::string Greet() const override { return "loud(" + m_inner.Greet() + ")"; }

private:
    IGreeter& m_inner;
};

class PoliteGreeter : public IGreeter {
public:
    explicit PoliteGreeter(IGreeter& inner) : m_inner(inner) {}
    std::string Greet() const override { return "polite(" + m_inner.Greet() + ")"; }

private:
    IGreeter& m_inner;
};

class IFirst {
public:
    virtual ~IFirst() = default;
    virtual int First() const = 0;
};

class ISecond {
public:
    virtual ~ISecond() = default;
    virtual int Second() const = 0;
};

// Two polymorphic bases, so the ISecond view sits at another address than the object.
class Both : public IFirst, public ISecond {
public:
    int First() const override { return 1; }
    int Second() const override { return 2; }
};

struct Counted {
    Counted() { ++s_constructed; }
    static inline int s_constructed = 0;
};

// Records lifecycle hooks into a shared journal.
class Hooked : public IInitializable, public IDisposable {
public:
    // Keeps a reference to the journal, which must outlive the object, including the moment its
    // Dispose runs.
    Hooked(std::string name, std::vector<std::string>& journal) : m_name(std::move(name)), m_journal(journal) {}
    void Initialize() override { m_journal.push_back("init " + m_name); }
    void Dispose() override { m_journal.push_back("dispose " + m_name); }

private:
    std::string m_name;
    std::vector<std::string>& m_journal;
};

// The letter makes each instantiation a type of its own, so that bindings and execution orders can
// tell A, B and C apart. The constructor fetches the journal from the container, which therefore
// needs a bound vector of strings before one is resolved.
template <char Name>
class NamedHooked : public Hooked {
public:
    explicit NamedHooked(DiContainer& container)
        : Hooked(std::string(1, Name), container.Resolve<std::vector<std::string>>()) {}
};
using HookedA = NamedHooked<'A'>;
using HookedB = NamedHooked<'B'>;
using HookedC = NamedHooked<'C'>;

struct Config {
    int value = 7;
};

// Depends through its constructor.
class ConstructorClient {
public:
    // Holds a reference to what it resolved, so Config must be bound with a shared scope; a
    // transient one has no owner and Resolve would throw.
    explicit ConstructorClient(DiContainer& container) : m_config(container.Resolve<Config>()) {}
    const Config& UsedConfig() const { return m_config; }

private:
    const Config& m_config;
};

// Depends through Inject, with an optional dependency.
class InjectClient {
public:
    // Resolve throws when Config is unbound, while TryResolve gives null, which makes the greeter
    // optional. The counter reveals a second injection of the same object.
    void Inject(DiContainer& container) {
        m_config = &container.Resolve<Config>();
        m_greeter = container.TryResolve<IGreeter>();
        ++m_injections;
    }
    Config* m_config = nullptr;
    IGreeter* m_greeter = nullptr;
    int m_injections = 0;
};

struct NeedsMissing {
    explicit NeedsMissing(DiContainer& container) { container.Resolve<IFirst>(); }
};

struct CycleB;
// The partner is fetched in Inject, after the constructor, so by then this object exists and can
// be handed to CycleB. CtorCycleA asks in its constructor and has nothing to hand out yet.
struct CycleA {
    void Inject(DiContainer& container) { b = &container.Resolve<CycleB>(); }
    CycleB* b = nullptr;
};
struct CycleB {
    void Inject(DiContainer& container) { a = &container.Resolve<CycleA>(); }
    CycleA* a = nullptr;
};

struct CtorCycleB;
// Neither constructor can finish before the other has, so resolving one must be reported as an
// error instead of recursing without end.
struct CtorCycleA {
    explicit CtorCycleA(DiContainer& container);
};
struct CtorCycleB {
    explicit CtorCycleB(DiContainer& container) { container.Resolve<CtorCycleA>(); }
};
CtorCycleA::CtorCycleA(DiContainer& container) {
    container.Resolve<CtorCycleB>();
}

// --- Decorators ------------------------------------------------------------------------------------------------

TEST(DiContainerDecorator, LaterDecoratorWrapsEarlierAndResultIsCached) {
    DiContainer container;
    container.Bind<IGreeter>().To<PlainGreeter>().AsSingle();
    // Decorators apply in the order they are added, so the last one ends up outermost: hi becomes
    // loud(hi), then polite(loud(hi)).
    container.Decorate<IGreeter>().With<LoudGreeter>();
    container.Decorate<IGreeter>().With<PoliteGreeter>();

    IGreeter& greeter = container.Resolve<IGreeter>();
    EXPECT_EQ(greeter.Greet(), "polite(loud(hi))");
    EXPECT_EQ(&container.Resolve<IGreeter>(), &greeter);
}

TEST(DiContainerDecorator, DecoratorAddedAfterResolveWrapsTheExistingChain) {
    DiContainer container;
    container.Bind<IGreeter>().To<PlainGreeter>().AsSingle();
    container.Decorate<IGreeter>().With<LoudGreeter>();
    EXPECT_EQ(container.Resolve<IGreeter>().Greet(), "loud(hi)");

    // The binding has already produced loud(hi). The new decorator goes around that, and it takes
    // another Resolve to get at the new outermost object.
    container.Decorate<IGreeter>().With<PoliteGreeter>();
    EXPECT_EQ(container.Resolve<IGreeter>().Greet(), "polite(loud(hi))");
}

TEST(DiContainerDecorator, EveryBindingOfTheContractIsDecorated) {
    DiContainer container;
    // AsCached lets the same concrete type be bound twice; a second AsSingle for it under the same
    // id would be refused.
    container.Bind<IGreeter>().To<PlainGreeter>().AsCached();
    container.Bind<IGreeter>().To<PlainGreeter>().AsCached();
    container.Decorate<IGreeter>().With<PoliteGreeter>();
    const auto all = container.ResolveAll<IGreeter>();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_NE(all[0], all[1]);
    for (IGreeter* greeter : all) EXPECT_EQ(greeter->Greet(), "polite(hi)");
}

// --- Contracts and scopes --------------------------------------------------------------------------------------

TEST(DiContainerBinding, BindInterfacesAndSelfToSharesOneInstance) {
    DiContainer container;
    container.BindInterfacesAndSelfTo<Both, IFirst, ISecond>().AsSingle();

    Both& both = container.Resolve<Both>();
    // Each expected pointer is cast from the same object. The cast to ISecond shifts the address,
    // so the container has to convert per contract and cannot pass one raw address around.
    EXPECT_EQ(&container.Resolve<IFirst>(), static_cast<IFirst*>(&both));
    EXPECT_EQ(&container.Resolve<ISecond>(), static_cast<ISecond*>(&both));
    EXPECT_EQ(container.Resolve<ISecond>().Second(), 2);
}

TEST(DiContainerBinding, BindInterfacesToLeavesTheConcreteTypeUnbound) {
    DiContainer container;
    container.BindInterfacesTo<Both, IFirst, ISecond>().AsSingle();
    EXPECT_EQ(container.TryResolve<Both>(), nullptr);
    EXPECT_EQ(dynamic_cast<Both*>(&container.Resolve<IFirst>()), dynamic_cast<Both*>(&container.Resolve<ISecond>()));
}

TEST(DiContainerBinding, ScopesDecideHowManyObjectsAreMade) {
    struct Case {
        const char* name;
        std::function<void(DiContainer&)> bind;
        bool transient;
    };
    const Case cases[] = {
        {"single", [](DiContainer& c) { c.Bind<Counted>().AsSingle(); }, false},
        {"cached", [](DiContainer& c) { c.Bind<Counted>().AsCached(); }, false},
        {"transient", [](DiContainer& c) { c.Bind<Counted>().AsTransient(); }, true},
        {"default is transient", [](DiContainer& c) { c.Bind<Counted>(); }, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        DiContainer container;
        test.bind(container);
        // Reset after binding and before resolving, so only the objects made on request are
        // counted.
        Counted::s_constructed = 0;
        // Transient objects are asked for with ResolveOwned because Resolve throws for a transient
        // without hooks.
        if (test.transient) {
            std::unique_ptr<Counted> first = container.ResolveOwned<Counted>();
            std::unique_ptr<Counted> second = container.ResolveOwned<Counted>();
            EXPECT_NE(first.get(), second.get());
            EXPECT_EQ(Counted::s_constructed, 2);
        } else {
            EXPECT_EQ(&container.Resolve<Counted>(), &container.Resolve<Counted>());
            EXPECT_EQ(Counted::s_constructed, 1);
        }
    }
}

// Counts the objects alive, to show who keeps them.
struct Live {
    explicit Live(DiContainer& c) : config(c.Resolve<Config>()) { ++s_live; }
    virtual ~Live() { --s_live; }
    Config& config;
    static inline int s_live = 0;
};
struct Derived : Live {
    using Live::Live;
};

TEST(DiContainerBinding, ATransientWithoutHooksBelongsToTheCaller) {
    DiContainer container;
    container.Bind<Config>().AsSingle();
    container.Bind<Live>().To<Derived>();
    // Each object is destroyed at the end of its round, so after 100 rounds the count is back at
    // zero unless the container held on to some.
    for (int i = 0; i < 100; ++i) {
        std::unique_ptr<Live> made = container.ResolveOwned<Live>();
        EXPECT_EQ(&made->config, &container.Resolve<Config>());
        EXPECT_NE(dynamic_cast<Derived*>(made.get()), nullptr);
    }
    EXPECT_EQ(Live::s_live, 0) << "the container keeps none of them";

    // A reference would have no owner, and the container owns what is shared.
    EXPECT_THROW(container.Resolve<Live>(), ResolveError);
    EXPECT_THROW(container.ResolveAll<Live>(), ResolveError);
    // Config is single, so the container owns it and cannot give it away; IGreeter is not bound at
    // all.
    EXPECT_THROW(container.ResolveOwned<Config>(), ResolveError);
    EXPECT_THROW(container.ResolveOwned<IGreeter>(), ResolveError);
    try {
        container.Resolve<Live>();
    } catch (const ResolveError& error) {
        EXPECT_NE(std::string(error.what()).find("ResolveOwned"), std::string::npos) << error.what();
    }
}

TEST(DiContainerBinding, SingleConcreteTypeMayBeBoundOnlyOncePerId) {
    DiContainer container;
    container.BindInterfacesAndSelfTo<Both, IFirst>().AsSingle();
    // The contract differs, but Both is already single without an id, and two singles of one
    // concrete type would be two objects.
    EXPECT_THROW(container.Bind<IFirst>().To<Both>().AsSingle(), BindError);
    EXPECT_NO_THROW(container.Bind<Both>().WithId("other").AsSingle());
    // Several singles behind one interface are how ResolveAll collects implementations.
    EXPECT_NO_THROW(container.Bind<IGreeter>().To<PlainGreeter>().AsSingle());
    // The method is only stored here. It is never run in this test, so its request for IGreeter,
    // which has two bindings by now, does not fail.
    EXPECT_NO_THROW(container.Bind<IGreeter>().To<LoudGreeter>().FromMethod(
        [](DiContainer& c) { return std::make_unique<LoudGreeter>(c.Resolve<IGreeter>(), c); }));
}

TEST(DiContainerBinding, AmbiguousAndRebindContracts) {
    DiContainer container;
    container.Bind<IGreeter>().To<PlainGreeter>().AsSingle();
    container.Bind<IGreeter>().FromMethod([](DiContainer&) { return std::make_unique<PlainGreeter>(); });
    EXPECT_THROW(container.Resolve<IGreeter>(), ResolveError);

    // Rebind drops both earlier bindings before adding its own, hence one result instead of three.
    container.Rebind<IGreeter>().To<PlainGreeter>().AsCached();
    EXPECT_EQ(container.ResolveAll<IGreeter>().size(), 1u);
}

TEST(DiContainerBinding, InstancesAndValuesById) {
    DiContainer container;
    Config shared;
    // Given an object by name, the container binds that very object; given a unique_ptr it takes
    // over the ownership.
    container.BindInstance(shared);
    container.BindInstance<bool>(false).WithId("AutoStartWaiters");
    container.BindInstance(std::make_unique<Config>()).WithId("owned");

    EXPECT_EQ(&container.Resolve<Config>(), &shared);
    EXPECT_FALSE(container.ResolveId<bool>("AutoStartWaiters"));
    EXPECT_EQ(container.ResolveId<Config>("owned").value, 7);
    EXPECT_NE(&container.ResolveId<Config>("owned"), &shared);
    // The id belongs to the key, so a bool bound with one is not found without it.
    EXPECT_TRUE(container.HasBinding<bool>("AutoStartWaiters"));
    EXPECT_FALSE(container.HasBinding<bool>());
    EXPECT_EQ(container.TryResolveId<bool>("other"), nullptr);
}

// --- Errors ----------------------------------------------------------------------------------------------------

TEST(DiContainerErrors, MessagesNameTypeIdAndPath) {
    struct Case {
        const char* name;
        std::function<void(DiContainer&)> act;
        std::vector<std::string> fragments;
    };
    const Case cases[] = {
        {"missing type", [](DiContainer& c) { c.Resolve<IGreeter>(); }, {"platform::di::", "IGreeter"}},
        {"missing id",
         [](DiContainer& c) { c.ResolveId<bool>("AutoStartWaiters"); },
         {"'bool'", "\"AutoStartWaiters\""}},
        {"missing dependency",
         [](DiContainer& c) {
             // The binding itself is accepted; the gap shows only when NeedsMissing is built, and
             // the message has to name both the missing type and the one being built.
             c.Bind<NeedsMissing>().AsSingle();
             c.Resolve<NeedsMissing>();
         },
         {"IFirst", "while building", "NeedsMissing"}},
        {"abstract without To",
         [](DiContainer& c) {
             c.Bind<IGreeter>().AsSingle();
             c.Resolve<IGreeter>();
         },
         {"No way to create", "IGreeter"}},
        {"constructor cycle",
         [](DiContainer& c) {
             // Resolving CtorCycleA builds CtorCycleB, whose constructor asks for CtorCycleA while
             // that is still under construction.
             c.Bind<CtorCycleA>().AsSingle();
             c.Bind<CtorCycleB>().AsSingle();
             c.Resolve<CtorCycleA>();
         },
         {"Circular", "CtorCycleA"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        DiContainer container;
        try {
            test.act(container);
            ADD_FAILURE() << "expected ResolveError";
        } catch (const ResolveError& error) {
            for (const std::string& fragment : test.fragments) {
                EXPECT_NE(std::string(error.what()).find(fragment), std::string::npos)
                    << "'" << fragment << "' not in: " << error.what();
            }
        }
    }
}

TEST(DiContainerErrors, FailedConstructionCanBeRetriedOnceTheBindingExists) {
    DiContainer container;
    container.Bind<NeedsMissing>().AsSingle();
    EXPECT_THROW(container.Resolve<NeedsMissing>(), ResolveError);
    // The first attempt must leave no trace of being under construction, or the retry would look
    // like a cycle. This binding supplies the IFirst it lacked.
    container.BindInterfacesTo<Both, IFirst>().AsSingle();
    EXPECT_NO_THROW(container.Resolve<NeedsMissing>());
}

// Using a container once it is disposed, an installer before it is installed, or binding no object is a wiring
// fault: a failed check (a death in debug builds; in release builds an error line, and the call stops there
// instead of running on: null, or BindError where there is nothing to hand back).
TEST(DiContainerErrors, MisuseFailsItsCheckAndStops) {
    testing_support::TestWorld world;
    DiContainer disposed;
    disposed.Bind<Counted>().AsSingle();
    disposed.Dispose();
    EXPECT_CHECK_FAILS(world.Logs(), EXPECT_EQ(disposed.TryResolve<Counted>(), nullptr),
                       "resolving from a disposed container");
    EXPECT_CHECK_FAILS(world.Logs(), EXPECT_EQ(disposed.CreateSubContainer(), nullptr),
                       "a sub-container of a disposed container");
    EXPECT_CHECK_FAILS(world.Logs(), EXPECT_THROW(disposed.Bind<Counted>().AsSingle(), BindError),
                       "binding on a disposed container");

    struct Unused : Installer {
        void InstallBindings() override {}
    } installer;
    EXPECT_CHECK_FAILS(world.Logs(), EXPECT_THROW((void)installer.Container(), BindError), "not been installed");

    DiContainer live;
    EXPECT_CHECK_FAILS(world.Logs(), live.Bind<Counted>().FromInstance(std::unique_ptr<Counted>()),
                       "FromInstance needs an object");
}

// --- Injection -------------------------------------------------------------------------------------------------

TEST(DiContainerInjection, ConstructorInjectMethodAndExistingObjects) {
    DiContainer container;
    container.Bind<Config>().AsSingle();
    container.Bind<ConstructorClient>().AsSingle();
    container.Bind<InjectClient>().AsSingle();

    EXPECT_EQ(&container.Resolve<ConstructorClient>().UsedConfig(), &container.Resolve<Config>());
    EXPECT_EQ(container.Resolve<InjectClient>().m_config, &container.Resolve<Config>());

    InjectClient existing;
    container.Inject(existing);
    EXPECT_EQ(existing.m_config, &container.Resolve<Config>());
    EXPECT_EQ(existing.m_greeter, nullptr);  // optional and absent
}

TEST(DiContainerInjection, OptionalWithDefault) {
    DiContainer container;
    PlainGreeter fallback;
    EXPECT_EQ(container.TryResolve<IGreeter>(), nullptr);
    EXPECT_EQ(&container.ResolveOr<IGreeter>(fallback), &fallback);

    container.Bind<IGreeter>().To<PlainGreeter>().AsSingle();
    EXPECT_NE(&container.ResolveOr<IGreeter>(fallback), &fallback);
}

TEST(DiContainerInjection, InjectMethodsMayReachEachOther) {
    DiContainer container;
    container.Bind<CycleA>().AsSingle();
    container.Bind<CycleB>().AsSingle();
    // Resolve creates the CycleA and injects it, which creates the CycleB, whose Inject asks for
    // CycleA and gets the first object although its own Inject is still running.
    CycleA& a = container.Resolve<CycleA>();
    ASSERT_NE(a.b, nullptr);
    EXPECT_EQ(a.b->a, &a);
}

TEST(DiContainerInjection, QueuedObjectIsInjectedWhenResolvedOrAtRoots) {
    DiContainer container;
    container.Bind<Config>().AsSingle();
    InjectClient resolvedEarly;
    InjectClient neverResolved;
    container.BindInstance(resolvedEarly);
    // Queued objects are injected at the latest in Initialize. This one is also bound, so Resolve
    // has to inject it earlier and Initialize must not do it again.
    container.QueueForInject(resolvedEarly);
    container.QueueForInject(neverResolved);
    // Queued a second time: it must still be injected only once.
    container.QueueForInject(neverResolved);

    EXPECT_EQ(neverResolved.m_injections, 0);
    EXPECT_EQ(container.Resolve<InjectClient>().m_injections, 1);  // injected before it is handed out

    container.Initialize();
    EXPECT_EQ(resolvedEarly.m_injections, 1);
    EXPECT_EQ(neverResolved.m_injections, 1);
}

TEST(DiContainerInjection, InstantiateWithArgumentsAndFactories) {
    struct Command {
        // The caller's arguments come first and the container supplies itself as the last one.
        Command(int value, std::string name, DiContainer& container)
            : value(value), name(std::move(name)), config(&container.Resolve<Config>()) {}
        virtual ~Command() = default;
        int value;
        std::string name;
        Config* config;
    };
    struct LoggedCommand : Command {
        // Multiplies by ten, so the product tells which type was made: 3 gives 30 here and 3 in a
        // plain Command.
        LoggedCommand(int value, std::string name, DiContainer& container)
            : Command(value * 10, std::move(name), container) {}
    };
    struct CommandFactory : Factory<Command, int, std::string> {
        using Factory::Factory;
    };

    DiContainer container;
    container.Bind<Config>().AsSingle();
    container.BindFactory<CommandFactory>();
    // Same factory type under another id, with a derived product; callers still receive it as a
    // Command.
    container.BindFactory<CommandFactory>().WithId("logged").To<LoggedCommand>();

    auto direct = container.Instantiate<Command>(1, "direct");
    EXPECT_EQ(direct->config, &container.Resolve<Config>());

    CommandFactory& factory = container.Resolve<CommandFactory>();
    EXPECT_EQ(&container.Resolve<CommandFactory>(), &factory);
    std::unique_ptr<Command> made = factory.Create(3, "go");
    EXPECT_EQ(made->value, 3);
    EXPECT_EQ(made->name, "go");
    EXPECT_EQ(made->config, &container.Resolve<Config>());
    EXPECT_NE(factory.Create(3, "go"), made);
    EXPECT_EQ(container.ResolveId<CommandFactory>("logged").Create(3, "x")->value, 30);
}

// --- Lifecycle -------------------------------------------------------------------------------------------------

class DiContainerLifecycle : public ::testing::Test {
protected:
    DiContainerLifecycle() { m_container.BindInstance(m_journal); }
    // Declared ahead of the container and so destroyed after it. Destroying a container disposes
    // it, and the hooks write to the journal at that point.
    std::vector<std::string> m_journal;
    DiContainer m_container;
};

TEST_F(DiContainerLifecycle, NonLazyIsCreatedWithRootsOnly) {
    m_container.Bind<Counted>().AsSingle().NonLazy();
    m_container.Bind<Config>().AsSingle();
    Counted::s_constructed = 0;
    EXPECT_EQ(Counted::s_constructed, 0);
    m_container.Initialize();
    EXPECT_EQ(Counted::s_constructed, 1);
    m_container.Resolve<Counted>();
    EXPECT_EQ(Counted::s_constructed, 1);
}

TEST_F(DiContainerLifecycle, InitializeByExecutionOrderThenRegistrationOnceAndDisposeInReverse) {
    m_container.BindInterfacesTo<HookedA>().AsSingle();
    m_container.BindInterfacesTo<HookedB>().AsSingle().WithExecutionOrder(-1);
    m_container.BindInterfacesTo<HookedC>().AsSingle();
    // The order can be set on the binding or, as here, by type. With A at 1, B at -1 and C at the
    // default 0, the result is B, C, A.
    m_container.BindExecutionOrder<HookedA>(1);

    m_container.Initialize();
    m_container.Initialize();
    EXPECT_EQ(m_journal, (std::vector<std::string>{"init B", "init C", "init A"}));

    m_journal.clear();
    m_container.Dispose();
    EXPECT_EQ(m_journal, (std::vector<std::string>{"dispose A", "dispose C", "dispose B"}));
}

TEST_F(DiContainerLifecycle, HandedInObjectsJoinHooksOnlyWhenBoundAsHookInterfaces) {
    Hooked plain("plain", m_journal);
    Hooked asInterfaces("interfaces", m_journal);
    // Bound under its own type only, so its hooks are not called. The next object is bound to the
    // hook interfaces twice, yet runs them once. The last is handed over with its ownership, and
    // that makes its hooks run without an interface binding.
    m_container.BindInstance(plain);
    m_container.BindInterfacesTo<Hooked>().FromInstance(asInterfaces);
    m_container.BindInterfacesTo<Hooked>().FromInstance(asInterfaces).WithId("again");
    m_container.BindInstance(std::make_unique<Hooked>("owned", m_journal));

    m_container.Initialize();
    m_container.Dispose();
    EXPECT_EQ(m_journal,
              (std::vector<std::string>{"init interfaces", "init owned", "dispose owned", "dispose interfaces"}));
}

TEST_F(DiContainerLifecycle, ObjectCreatedAfterInitializeIsInitialisedAtOnce) {
    m_container.Initialize();
    m_container.Bind<HookedA>().AsTransient();
    // Initialize is already over, so each new object gets its hook straight away; otherwise it
    // would never run.
    m_container.Resolve<HookedA>();
    m_container.Resolve<HookedA>();
    EXPECT_EQ(m_journal, (std::vector<std::string>{"init A", "init A"}));
}

TEST_F(DiContainerLifecycle, ATransientWithHooksIsKeptToRunThem) {
    m_container.Bind<HookedA>().AsTransient();
    m_container.Initialize();
    // Hooks have to run later, so the container keeps the object and Resolve may return a
    // reference, unlike for a transient without hooks. For the same reason ResolveOwned is
    // refused.
    HookedA& first = m_container.Resolve<HookedA>();
    EXPECT_NE(&m_container.Resolve<HookedA>(), &first);
    EXPECT_THROW(m_container.ResolveOwned<HookedA>(), ResolveError);
    m_container.Dispose();
    EXPECT_EQ(std::count(m_journal.begin(), m_journal.end(), "dispose A"), 3) << "the roots' one and two resolved";
}

TEST_F(DiContainerLifecycle, DisposingAParentDisposesItsSubContainersFirst) {
    m_container.BindInterfacesTo<HookedA>().AsSingle();
    m_container.Initialize();
    auto child = m_container.CreateSubContainer();
    child->BindInterfacesTo<HookedB>().AsSingle();
    child->Initialize();
    auto grandchild = child->CreateSubContainer();
    grandchild->BindInterfacesTo<HookedC>().AsSingle();
    grandchild->Initialize();

    // A disposal that destroys a sibling sub-container while the parent goes through them.
    auto sibling = m_container.CreateSubContainer();
    struct DropsSibling : IDisposable {
        explicit DropsSibling(std::unique_ptr<DiContainer>& sibling) : sibling(sibling) {}
        // Destroys another container of the same parent in the middle of the parent's disposal, so
        // the parent's walk has to survive an entry disappearing.
        void Dispose() override { sibling.reset(); }
        std::unique_ptr<DiContainer>& sibling;
    };
    DropsSibling drops(sibling);
    auto newest = m_container.CreateSubContainer();
    newest->BindInterfacesTo<DropsSibling>().FromInstance(drops);
    newest->Initialize();

    m_journal.clear();
    m_container.Dispose();
    EXPECT_EQ(m_journal, (std::vector<std::string>{"dispose C", "dispose B", "dispose A"}));
    EXPECT_EQ(sibling, nullptr);
    EXPECT_TRUE(child->IsDisposed());
    // The children are detached, so they can outlive the parent's disposal and be destroyed later
    // without pointing back to it.
    EXPECT_EQ(child->Parent(), nullptr);
    EXPECT_EQ(grandchild->Parent(), nullptr);
    // Destroying a container that is already disposed runs no hook again, so the journal stays at
    // three lines.
    grandchild.reset();
    child.reset();
    EXPECT_EQ(m_journal.size(), 3u);
}

TEST_F(DiContainerLifecycle, SubContainerFallsBackToParentAndDisposesOnlyItsOwn) {
    m_container.Bind<Config>().AsSingle();
    m_container.BindInterfacesTo<HookedA>().AsSingle();
    m_container.Initialize();

    auto child = m_container.CreateSubContainer();
    child->BindInterfacesAndSelfTo<HookedB>().AsSingle();
    child->Bind<ConstructorClient>().AsSingle();
    child->Initialize();

    EXPECT_EQ(&child->Resolve<Config>(), &m_container.Resolve<Config>());
    // The client is built by the child, but its Config comes from the parent, as the child has no
    // binding for it.
    EXPECT_EQ(&child->Resolve<ConstructorClient>().UsedConfig(), &m_container.Resolve<Config>());
    EXPECT_FALSE(m_container.HasBinding<HookedB>());

    m_journal.clear();
    child.reset();
    EXPECT_EQ(m_journal, (std::vector<std::string>{"dispose B"}));
}

TEST_F(DiContainerLifecycle, ChildBindingShadowsParentAndResolveAllListsParentFirst) {
    m_container.Bind<IGreeter>().To<PlainGreeter>().AsSingle();
    // Asks for the id other because a request without an id would meet two bindings, one of them
    // this one.
    m_container.Bind<IGreeter>()
        .To<LoudGreeter>()
        .FromMethod([](DiContainer& c) { return std::make_unique<LoudGreeter>(c.ResolveId<IGreeter>("other"), c); })
        .AsCached();
    m_container.Bind<IGreeter>().WithId("other").To<PlainGreeter>().AsSingle();
    auto child = m_container.CreateSubContainer();
    child->Bind<IGreeter>()
        .To<PoliteGreeter>()
        .FromMethod([](DiContainer& c) { return std::make_unique<PoliteGreeter>(c.ResolveId<IGreeter>("other")); })
        .AsCached();

    std::vector<std::string> greetings;
    for (IGreeter* greeter : child->ResolveAll<IGreeter>()) greetings.push_back(greeter->Greet());
    EXPECT_EQ(greetings, (std::vector<std::string>{"hi", "loud(hi)", "polite(hi)"}));
    // The child's single binding wins over the two in the parent, which the parent itself cannot
    // choose between.
    EXPECT_EQ(child->Resolve<IGreeter>().Greet(), "polite(hi)");
    EXPECT_THROW(m_container.Resolve<IGreeter>(), ResolveError);  // two unnamed bindings there
}

TEST_F(DiContainerLifecycle, FailingDisposeIsLoggedAndTheRestStillRun) {
    struct Throwing : IDisposable {
        void Dispose() override { throw std::runtime_error("boom"); }
    };
    testing_support::TestWorld world;  // log lines go to a world's sinks
    platform::engine::CaptureLogSink log;
    platform::engine::ScopedLogSink scoped(log);
    m_container.BindInterfacesTo<HookedA>().AsSingle();
    // Bound after HookedA and so disposed before it: dispose A can be in the journal only if the
    // failure did not stop the rest.
    m_container.BindInterfacesTo<Throwing>().AsSingle();
    m_container.Initialize();
    m_container.Dispose();
    EXPECT_TRUE(log.Contains(platform::engine::LogLevel::Error, "boom"));
    EXPECT_EQ(m_journal.back(), "dispose A");
}

// --- Installers ------------------------------------------------------------------------------------------------

template <class Base>
class RecordingInstaller : public Base {
public:
    RecordingInstaller(std::string name, std::vector<std::string>& journal)
        : m_name(std::move(name)), m_journal(journal) {}
    void PreInstall() override {
        // Records whether Config is bound before this installer has done anything. The template
        // keyword is needed because the type of Container depends on Base.
        m_journal.push_back(m_name + " pre " + (this->Container().template HasBinding<Config>() ? "sees" : "blind"));
    }
    void InstallBindings() override {
        m_journal.push_back(m_name + " install");
        // Config is bound by the first installer only; a second AsSingle for the same type would
        // throw a BindError.
        if (!this->Container().template HasBinding<Config>()) this->Container().template Bind<Config>().AsSingle();
    }

private:
    std::string m_name;
    std::vector<std::string>& m_journal;
};

TEST(DiContainerInstaller, HookRunsBeforeEachInstallersBindingsForEveryKind) {
    std::vector<std::string> journal;
    RecordingInstaller<Installer> plain("plain", journal);
    RecordingInstaller<ConfigInstaller> config("config", journal);
    RecordingInstaller<ComponentInstaller> component("component", journal);
    EXPECT_FALSE(plain.HasContainer());

    DiContainer container;
    container.Install(plain);
    container.Install(config);
    container.Install(component);
    EXPECT_EQ(&plain.Container(), &container);
    // The plain installer starts blind and binds Config, so the two later ones see it; the order
    // within a pair shows PreInstall coming first.
    EXPECT_EQ(journal, (std::vector<std::string>{"plain pre blind", "plain install", "config pre sees",
                                                 "config install", "component pre sees", "component install"}));
}

}  // namespace
}  // namespace platform::di
