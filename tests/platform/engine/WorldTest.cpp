/*
 * Checks that run-time state belongs to one world and that several worlds can live side by side. A
 * new TestWorld becomes the current one, a WorldScope makes another current for a while, and
 * static calls such as those of Random or Tweens act on whichever is current. The tests cover
 * which world is current as worlds die, the order in which services and frame hooks are destroyed,
 * and two worlds stepped in turn. The last one looks for anything a dead world leaves to its
 * successor.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/WorldValue.h"
#include "platform/input/FingerInput.h"
#include "platform/input/ScriptedInput.h"
#include "platform/tween/Tweens.h"
#include "support/TestWorld.h"

namespace {

using platform::engine::Application;
using platform::engine::AudioListener;
using platform::engine::Connection;
using platform::engine::Engine;
using platform::engine::Log;
using platform::engine::Random;
using platform::engine::Screen;
using platform::engine::WorldScope;
using platform::engine::WorldService;
using platform::engine::WorldValue;
using platform::input::Finger;
using platform::input::FingerInput;
using platform::input::ScriptedInput;
using platform::tween::TweenHandle;
using platform::tween::Tweens;
using testing_support::TestWorld;

struct Counter : WorldService {
    int value = 0;
};

// Looks the string up on each call, so the result depends on the world that is current then.
// Counter serves here as a type argument; the string is not part of its value.
std::string& Text() {
    return WorldValue<std::string, Counter>::Value();
}

// Writes its name to the log when it dies. It holds the log by reference, so the log must outlive
// the world that owns the service.
struct Noted : WorldService {
    Noted(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) {}
    ~Noted() override { log.push_back(name); }
    std::vector<std::string>& log;
    std::string name;
};

struct First : Noted {
    explicit First(Engine&) : Noted(*s_log, "first") {}
    // Static because the world builds the service and hands it nothing but the Engine. It must
    // point at a log before First or Second is made, as both dereference it.
    static inline std::vector<std::string>* s_log = nullptr;
};
struct Second : Noted {
    // Asks for First in its own constructor, so First is finished before Second is.
    explicit Second(Engine& world) : Noted(*First::s_log, "second") { world.Service<First>(); }
};

TEST(WorldTest, EachWorldHasItsOwnServicesAndTheCurrentOneIsReached) {
    testing_support::TestWorld a;
    testing_support::TestWorld b;
    EXPECT_EQ(Engine::Current(), &b.Engine()) << "the newest world is current";
    Engine::Require().Service<Counter>().value = 2;
    {
        WorldScope scope(a.Engine());
        // FindService only looks, and the Counter made so far is in b; the Service call after it
        // creates one for a.
        EXPECT_EQ(Engine::Require().FindService<Counter>(), nullptr);
        Engine::Require().Service<Counter>().value = 1;
    }
    EXPECT_EQ(a.Engine().Service<Counter>().value, 1);
    EXPECT_EQ(b.Engine().Service<Counter>().value, 2);
}

TEST(WorldTest, ServicesDieWithTheirWorldNewestFirst) {
    std::vector<std::string> log;
    First::s_log = &log;
    {
        testing_support::TestWorld world;
        world.Engine().Service<Second>();  // makes First inside its constructor, so First is older
    }
    EXPECT_EQ(log, (std::vector<std::string>{"second", "first"}));
    // The log is a local of this test, so the static pointer must not outlast it.
    First::s_log = nullptr;
}

TEST(WorldTest, TheOlderWorldIsCurrentAgainWhenTheNewerDiesEvenOutOfOrder) {
    auto a = std::make_unique<testing_support::TestWorld>();
    auto b = std::make_unique<testing_support::TestWorld>();
    auto c = std::make_unique<testing_support::TestWorld>();
    b.reset();  // c's predecessor is gone
    EXPECT_EQ(Engine::Current(), &c->Engine());
    c.reset();
    // c remembered b, not a, so there is nothing to go back to, even though a is still alive.
    EXPECT_EQ(Engine::Current(), nullptr) << "the world c followed is gone; no dangling current";
    a.reset();
    EXPECT_EQ(Engine::Current(), nullptr);
}

TEST(WorldTest, AWorldDestroyedInsideAnothersStepIsNotCurrentAfterIt) {
    auto stepping = std::make_unique<TestWorld>();
    auto doomed = std::make_unique<TestWorld>();
    ASSERT_EQ(Engine::Current(), &doomed->Engine()) << "the newest world is current when the other steps";
    // Destroys the other world in the middle of a step. That is the world the step would make
    // current again when it ends, so it has to notice that it has gone.
    Connection end =
        stepping->Engine().AddPhaseCallback(platform::engine::EnginePhase::Update, [&] { doomed.reset(); });
    stepping->Step();
    EXPECT_EQ(Engine::Current(), nullptr) << "the world current before the step has gone";
    end.Disconnect();
    stepping.reset();
    EXPECT_EQ(Engine::Current(), nullptr);
}

// A frame hook kept alive by what it captures: its captures may use the world's services as they die.
struct UsesCounter {
    explicit UsesCounter(Counter& counter) : counter(counter) {}
    // Writes to the service while dying, so the service has to be alive at that moment.
    ~UsesCounter() { ++counter.value; }
    Counter& counter;
};

TEST(WorldTest, FrameHooksDieBeforeTheServicesTheirCapturesUse) {
    auto world = std::make_unique<TestWorld>();
    auto user = std::make_shared<UsesCounter>(world->Engine().Service<Counter>());
    // Release gives up the connection without ending the hook. Once user is reset below, the copy
    // captured by the hook is the last owner of the object.
    world->Engine().AddPhaseCallback(platform::engine::EnginePhase::Update, [user] {}).Release();
    user.reset();
    world->Step();
    world.reset();  // the hook's capture counts once more, on a live service
}

// What one world does in a frame, in every subsystem that keeps run-time state: it draws from the
// random generator, eases a value, hears its fingers and logs the frame.
struct Activity {
    explicit Activity(TestWorld& world) : world(world) {
        // The tween, the finger subscription and the script attach to the current world, so the
        // given one is made current while they are set up.
        WorldScope scope(world.Engine());
        // Goes from 0 to 10 in one second at an even pace, so value is ten times the seconds its
        // world has run.
        tween = Tweens::To<float>([this] { return value; }, [this](float v) { value = v; }, 10.0f, 1.0f)
                    .SetEase(platform::tween::Ease::Linear);
        taps = FingerInput::Instance().OnFingerTap().Subscribe([this](Finger&) { ++tapCount; });
        frame = world.Engine().AddPhaseCallback(platform::engine::EnginePhase::Update, [this] {
            // Drawn during the world's own step, when that world is current, so the number comes
            // from its generator.
            draws.push_back(Random::NextUInt());
            Log::Info("frame of " + std::to_string(draws.size()));
        });
        script = std::make_unique<ScriptedInput>();
        // Two taps with a wait between them, which is why each world is expected to count 2.
        script->Tap(0, {10, 10}).Wait(2).Tap(0, {20, 20});
    }

    TestWorld& world;
    float value = 0;
    int tapCount = 0;
    std::vector<uint32_t> draws;
    TweenHandle tween;
    Connection taps;
    Connection frame;
    std::unique_ptr<ScriptedInput> script;
};

TEST(WorldTest, TwoWorldsSteppedInTurnEachSeeOnlyTheirOwnState) {
    TestWorld a;
    TestWorld b;
    for (TestWorld* world : {&a, &b}) {
        WorldScope scope(world->Engine());
        // Both generators start from the same seed, so their sequences can be compared number by
        // number.
        Random::InitState(7);
    }
    Activity inA(a);
    Activity inB(b);
    {
        // Changed in a alone; the end of the test reads them back in b and expects the defaults.
        WorldScope scope(a.Engine());
        Application::SetVersion("a");
        Screen::SetSize(100, 200);
        AudioListener::SetVolume(0.5f);
    }

    for (int i = 0; i < 30; ++i) {
        a.Step();
        // True for 0, 2 and so on up to 28, so b gets 15 steps to the 30 of a.
        if (i % 2 == 0) b.Step();  // b runs at half the pace
    }

    EXPECT_EQ(inA.draws.size(), 30u);
    EXPECT_EQ(inB.draws.size(), 15u);
    EXPECT_TRUE(std::equal(inB.draws.begin(), inB.draws.end(), inA.draws.begin()))
        << "same seed, same draws, however the other world draws meanwhile";
    EXPECT_NEAR(inA.value, 5.0f, 0.2f) << "half a second of a's frames";
    EXPECT_NEAR(inB.value, 2.5f, 0.2f) << "b's tween moved only with b's frames";
    EXPECT_EQ(inA.tapCount, 2);
    EXPECT_EQ(inB.tapCount, 2) << "each script fed its own world's fingers";
    EXPECT_EQ(a.Logs().Entries().size(), 30u);
    EXPECT_EQ(b.Logs().Entries().size(), 15u) << "a capture hears its own world only";
    // Frame 16 is logged in a alone, as b stops at 15.
    EXPECT_FALSE(b.Logs().Contains("frame of 16"));

    // Makes the world of the reads below explicit: the handles, the tween count and the settings
    // are looked up in b.
    WorldScope scope(b.Engine());
    EXPECT_FALSE(inA.tween.IsActive()) << "a handle of another world resolves to nothing";
    EXPECT_TRUE(inB.tween.IsActive());
    EXPECT_EQ(Tweens::TotalActiveTweens(), 1);
    EXPECT_EQ(Application::Version(), "0.1.0");
    EXPECT_EQ(Screen::Width(), 1080);
    EXPECT_EQ(AudioListener::Volume(), 1.0f);
}

TEST(WorldTest, ADeadWorldLeavesNothingBehindForTheNextOne) {
    // Takes the generator's starting state from a world that is gone again before the test proper
    // begins.
    const Random::State fresh = [] {
        TestWorld probe;
        return Random::GetState();
    }();
    TweenHandle stale;
    std::weak_ptr<Engine*> gone;
    {
        TestWorld old;
        gone = old.Engine().WeakHandle();
        Activity activity(old);
        stale = activity.tween;
        Application::SetPaused(true);
        Screen::SetDpi(320);
        Text() = "left over";
        old.RunFrames(3);
        EXPECT_TRUE(stale.IsActive());
        // Ends the two subscriptions by hand, while the tween is left active so that the world
        // dies with it.
        activity.taps.Disconnect();
        activity.frame.Disconnect();
    }
    EXPECT_TRUE(gone.expired());
    EXPECT_EQ(Engine::Current(), nullptr);

    TestWorld next;
    EXPECT_FALSE(stale.IsActive()) << "the first tween of a new world does not answer an old handle";
    TweenHandle first = Tweens::To<float>([] { return 0.0f; }, [](float) {}, 1.0f, 1.0f);
    // The new tween gets the same slot as the old one, yet the handles differ, so a slot number
    // alone is not enough to tell tweens apart.
    EXPECT_EQ(first.SlotRef().slot, stale.SlotRef().slot);
    EXPECT_FALSE(first == stale);
    EXPECT_EQ(Tweens::TotalActiveTweens(), 1);
    EXPECT_EQ(Random::GetState(), fresh);
    EXPECT_FALSE(Application::IsPaused());
    EXPECT_EQ(Screen::Dpi(), 160.0f);
    EXPECT_EQ(Text(), "");
    EXPECT_TRUE(FingerInput::Instance().GetFingers().empty());
    // Activity logged a line in each frame, so a hook that had survived would show up in these
    // five.
    next.RunFrames(5);
    EXPECT_TRUE(next.Logs().Entries().empty()) << "the old world's frame callback went with it";
}

}  // namespace
