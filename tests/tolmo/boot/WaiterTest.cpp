/*
 * Checks that waiters run one at a time in ascending order and that their loader gives one
 * combined result. Each waiter notes its order in a shared list when it starts, then either
 * completes at once or stays pending until the test finishes it, which keeps starting and
 * reporting apart. Waiters are bound before the controller is resolved, and the loader it hands
 * out is then driven frame by frame. The last test checks the sort comparison without a container.
 */
#include <gtest/gtest.h>

#include "support/TestWorld.h"
#include "tolmo/boot/Waiter.h"

using namespace Tolmo::Boot;
using testing_support::TestWorld;

namespace {

// Shared by the whole test program, so SetUp has to empty it or the starts of an earlier test
// would show up in the next.
std::vector<int> g_started;

class OrderedWaiter : public AbstractWaiter {
public:
    OrderedWaiter(int order, bool completeAtOnce) : m_order(order), m_completeAtOnce(completeAtOnce) {}
    int Order() const override { return m_order; }
    void Finish(bool result) { Complete(result); }

protected:
    void Execute() override {
        g_started.push_back(m_order);
        if (m_completeAtOnce) Complete(true);
    }

private:
    int m_order;
    bool m_completeAtOnce;
};

class WaiterTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_started.clear();
        auto& c = world.Container();
        c.Bind<ActionCommand::Factory>().AsSingle();
        c.Bind<SequenceCommand::Factory>().AsSingle();
        c.Bind<ParallelCommand::Factory>().AsSingle();
        c.Bind<MacroCommandsFactory>()
            .FromMethod([](platform::di::DiContainer& c) {
                return std::make_unique<CustomMacroCommandsFactory>(c.Resolve<SequenceCommand::Factory>(),
                                                                    c.Resolve<ParallelCommand::Factory>());
            })
            .AsSingle();
    }
    OrderedWaiter& AddWaiter(int order, bool atOnce) {
        auto waiter = std::make_unique<OrderedWaiter>(order, atOnce);
        // The reference is taken before the move empties the pointer. The object keeps its
        // address, so the test can still call Finish on it.
        OrderedWaiter& ref = *waiter;
        world.Container().Bind<IWaiter>().FromInstance(std::move(waiter));
        world.Container().Inject(ref);
        return ref;
    }
    TestWorld world;
};

TEST_F(WaiterTest, WaitersRunOneAfterAnotherByOrderAndReportOnALaterFrame) {
    AddWaiter(-40, true);
    AddWaiter(-100, true);
    AddWaiter(-60, true);
    // With automatic starting off, nothing has run by the time the test subscribes and executes
    // the loader itself.
    world.Container().BindInstance(false).WithId(WaitersController::AUTO_START_WAITERS_ID);
    world.Container().Bind<IWaitersController>().To<WaitersController>().AsSingle();
    world.Container().ResolveRoots();
    world.Container().Initialize();

    auto loader = world.Container().Resolve<IWaitersController>().GetWaitersLoader();
    std::vector<bool> results;
    auto conn = loader->Completed().Subscribe([&](ICommand&, bool r) { results.push_back(r); });
    loader->Execute();
    EXPECT_EQ(g_started, std::vector<int>{-100}) << "the first waiter completes in Execute but reports next frame";
    world.Step();
    EXPECT_EQ(g_started, (std::vector<int>{-100, -60}));
    // One frame was spent on the report of -100, which started -60. These two start -40 and bring
    // the sequence's own single true.
    world.RunFrames(2);
    EXPECT_EQ(g_started, (std::vector<int>{-100, -60, -40}));
    EXPECT_EQ(results, std::vector<bool>{true});

    EXPECT_EQ(world.Container().Resolve<IWaitersController>().GetWaitersLoader(), loader);
    // The first GetWaitersLoader call logged nothing at this level, so the one line comes from the
    // repeated call.
    EXPECT_EQ(world.Logs().Count(platform::engine::LogLevel::Info), 1u);
    EXPECT_TRUE(world.Logs().Contains("Return existing waiter"));
}

TEST_F(WaiterTest, AFailingWaiterStopsTheSequence) {
    OrderedWaiter& first = AddWaiter(1, false);
    AddWaiter(2, true);
    world.Container().Bind<IWaitersController>().To<WaitersController>().AsSingle();
    auto loader = world.Container().Resolve<IWaitersController>().GetWaitersLoader();
    bool failed = false;
    auto conn = loader->Completed().Subscribe([&](ICommand&, bool r) { failed = !r; });
    loader->Execute();
    world.RunFrames(3);
    EXPECT_FALSE(loader->IsCompleted()) << "no time-out: a silent waiter holds the boot";
    first.Finish(false);
    world.Step();
    EXPECT_TRUE(failed);
    // Order 2 would have completed at once, so its absence shows that it was not even started
    // after the failure.
    EXPECT_EQ(g_started, std::vector<int>{1});
    EXPECT_TRUE(world.Logs().Contains(platform::engine::LogLevel::Error, "Sequence command failed."));
}

TEST(OrderExtensionTest, ObjectsWithoutOrderCountAsZero) {
    struct Plain {
        virtual ~Plain() = default;
    };
    struct Ordered : Plain, IOrder {
        int order;
        explicit Ordered(int o) : order(o) {}
        int Order() const override { return order; }
    };
    Ordered a(-100), b(-50), c(5);
    Plain p;
    std::vector<Plain*> items{&c, &p, &a, &b};
    // Plain has no Order() and sorts as 0, which puts it between -50 and 5.
    std::stable_sort(items.begin(), items.end(), OrderExtension::Less<Plain>);
    EXPECT_EQ(items, (std::vector<Plain*>{&a, &b, &p, &c}));
}

}  // namespace
