/*
 * Checks how commands report completion: sequences, parallel groups, single actions and the
 * factory that makes composites. A probe finishes either during Execute or later on demand, and a
 * list collects each result that a watched command announces. A test starts a composite, makes its
 * members report in a chosen order and compares the list. Where members have to outlive their
 * group, shared pointers let the test drop the group first. Expected error lines are read from the
 * fixture's own log capture.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/engine/Log.h"
#include "support/TestWorld.h"
#include "tolmo/base/Command.h"

using namespace Tolmo::Boot;
using platform::engine::CaptureLogSink;
using platform::engine::LogLevel;
using platform::engine::ScopedLogSink;

namespace {

// A member that reports when told to, recording whether it was started.
struct Probe : AbstractCommand {
    std::string name;
    bool executed = false;
    // With a value, Execute reports it before returning; without one the command stays open until
    // the test calls Report.
    std::optional<bool> syncResult;
    explicit Probe(std::string n, std::optional<bool> sync = std::nullopt) : name(std::move(n)), syncResult(sync) {}
    void Execute() override {
        executed = true;
        if (syncResult) OnCompleted(*syncResult);
    }
    void Report(bool r) { OnCompleted(r); }
    std::string ToString() const override { return name; }
};

struct Reports {
    std::vector<bool> results;
    void Watch(ICommand& c) {
        auto conn = c.Completed().Subscribe([this](ICommand&, bool r) { results.push_back(r); });
        // Gives up the connection's hold, so the subscription outlasts this function. The handler
        // keeps a pointer to this Reports, which must therefore live as long as the command can
        // still report.
        conn.Release();
    }
};

class CommandTest : public ::testing::Test {
protected:
    testing_support::TestWorld world;  // log lines go to a world's sinks
    CaptureLogSink logs;
    // Declared after logs, so this scope is destroyed before the capture it refers to.
    ScopedLogSink scope{logs};
    Reports reports;
};

TEST_F(CommandTest, SequenceStopsAtTheFirstFailureAndNamesIt) {
    auto seq = std::make_shared<SequenceCommand>();
    auto a = std::make_shared<Probe>("A", true);
    // B has no immediate result, so the sequence waits here with A done and C not begun, and the
    // test decides how B ends.
    auto b = std::make_shared<Probe>("B");
    auto c = std::make_shared<Probe>("C", true);
    seq->Add(a);
    seq->Add(b);
    seq->Add(c);
    reports.Watch(*seq);
    seq->Execute();
    EXPECT_TRUE(a->executed);
    EXPECT_TRUE(b->executed);
    EXPECT_TRUE(reports.results.empty());
    b->Report(false);
    EXPECT_FALSE(c->executed);
    EXPECT_EQ(reports.results, std::vector<bool>{false});
    EXPECT_EQ(logs.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(logs.Contains(LogLevel::Error, "Error on execute command B. Sequence command failed."));

    reports.results.clear();
    seq->Execute();  // its queue is spent: done at once
    EXPECT_EQ(reports.results, std::vector<bool>{true});
}

TEST_F(CommandTest, ParallelGroupOutcomes) {
    // A group reports true once, when all its members have succeeded, and false for each failure.
    // In the second case M0 fails at once and gives false; M1's later true adds nothing, so the
    // list is {false}.
    struct Case {
        const char* name;
        std::vector<std::optional<bool>> sync;  // per member: report during Execute, or later
        std::vector<bool> later;                // reports of the asynchronous members, in order
        std::vector<bool> expected;
    } cases[] = {
        {"all true at once", {true, true, true}, {}, {true}},
        {"first false, second true later", {false, std::nullopt}, {true}, {false}},
        {"two failures report twice", {std::nullopt, std::nullopt}, {false, false}, {false, false}},
        {"async all true", {std::nullopt, std::nullopt}, {true, true}, {true}},
    };
    for (const Case& c : cases) {
        Reports r;
        auto group = std::make_shared<ParallelCommand>();
        std::vector<std::shared_ptr<Probe>> pending;
        for (size_t i = 0; i < c.sync.size(); ++i) {
            auto p = std::make_shared<Probe>("M" + std::to_string(i), c.sync[i]);
            if (!c.sync[i]) pending.push_back(p);
            group->Add(p);
        }
        r.Watch(*group);
        group->Execute();
        // The later reports go to the pending members in order, not by member number: in the
        // second case later[0] belongs to M1, because M0 has already reported.
        for (size_t i = 0; i < c.later.size(); ++i) pending[i]->Report(c.later[i]);
        EXPECT_EQ(r.results, c.expected) << c.name;
    }
    // The capture spans all the cases, so the line may come from either case in which M0 fails.
    EXPECT_TRUE(logs.Contains(LogLevel::Error, "Error on execute command M0. Parallel command failed."));
}

TEST_F(CommandTest, EmptyCompositesCompleteInsideExecute) {
    SequenceCommand seq;
    ParallelCommand par;
    reports.Watch(seq);
    reports.Watch(par);
    seq.Execute();
    par.Execute();
    EXPECT_EQ(reports.results, (std::vector<bool>{true, true}));
    EXPECT_TRUE(seq.IsCompleted());
}

// A composite stops listening to a member once the member has reported, and a composite that is gone is
// never called by a member that outlives it.
TEST_F(CommandTest, CompositesHearEachMemberOnceAndNotAfterTheyAreGone) {
    for (const bool parallel : {false, true}) {
        SCOPED_TRACE(parallel ? "parallel" : "sequence");
        // Returns the base type so that both kinds of composite go through the same steps below.
        const auto make = [parallel]() -> std::shared_ptr<MacroCommand> {
            if (parallel) return std::make_shared<ParallelCommand>();
            return std::make_shared<SequenceCommand>();
        };
        Reports heard;
        auto member = std::make_shared<Probe>("M");
        auto group = make();
        group->Add(member);
        heard.Watch(*group);
        group->Execute();
        member->Report(true);
        member->Report(true);  // the composite has unsubscribed
        member->Report(false);
        EXPECT_EQ(heard.results, std::vector<bool>{true});

        auto running = std::make_shared<Probe>("R");
        auto second = std::make_shared<Probe>("S");
        group = make();
        group->Add(running);
        group->Add(second);
        group->Execute();
        group.reset();  // gone while its members run
        running->Report(true);
        second->Report(false);
        // A parallel group has started both members before the reset, so only the sequence can be
        // tested this way: S was still waiting for R when the group went.
        EXPECT_FALSE(second->executed && !parallel) << "a dead sequence starts nothing";
        EXPECT_EQ(logs.Count(LogLevel::Error), 0u) << "a dead group reports no failure";
    }
}

TEST_F(CommandTest, ActionCommandReportsEveryCallbackAndNothingWithoutAction) {
    // Calls done twice to show that the command passes on each call instead of stopping at the
    // first.
    ActionCommand twice([](std::function<void(bool)> done) {
        done(true);
        done(false);
    });
    reports.Watch(twice);
    twice.Execute();
    EXPECT_EQ(reports.results, (std::vector<bool>{true, false}));

    ActionCommand none(nullptr);
    Reports silent;
    silent.Watch(none);
    none.Execute();
    EXPECT_TRUE(silent.results.empty());
    EXPECT_FALSE(none.IsCompleted());
}

TEST_F(CommandTest, MacroFactoryMakesEachKindOrNothing) {
    SequenceCommand::Factory sequences;
    ParallelCommand::Factory parallels;
    CustomMacroCommandsFactory factory(sequences, parallels);
    EXPECT_NE(dynamic_cast<SequenceCommand*>(factory.Create(MacroCommandType::Sequence).get()), nullptr);
    EXPECT_NE(dynamic_cast<ParallelCommand*>(factory.Create(MacroCommandType::Parallel).get()), nullptr);
    // The value 2 is neither kind, and the factory answers with null instead of falling back to
    // one of them.
    EXPECT_EQ(factory.Create(static_cast<MacroCommandType>(2)), nullptr);
}

}  // namespace
