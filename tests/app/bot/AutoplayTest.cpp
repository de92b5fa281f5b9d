// The bot's loop over its finger phases: the first active phase drives the one finger, a phase that loses
// it hears so, the finger is lifted when no phase wants it, and screens are tapped through only outside a
// sub-level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bot/Autoplay.h"
#include "front/PointerFeed.h"
#include "game/model/GameSignals.h"
#include "platform/di/SignalBus.h"
#include "platform/ui/UiTestWorld.h"
#include "tolmo/flow/gameplay/LevelStates.h"
#include "tolmo/flow/gameplay/MenuState.h"
#include "tolmo/flow/gameplay/StateManagerProxy.h"

namespace {

using namespace ui_test;
using app::PointerFeed;
using app::bot::Autoplay;
using app::bot::BotContext;
using app::bot::FingerState;
using app::bot::FingerStep;
using app::bot::IFingerPhase;
namespace Gameplay = Tolmo::GameCore::Gameplay;

// A phase scripted by the test, which sets `active` and `step` between frames. Both phases write
// to one shared log, so it shows the order of calls across them; the log is held by reference and
// must outlive them.
class FakePhase final : public IFingerPhase {
public:
    FakePhase(std::string name, std::vector<std::string>& log) : m_name(std::move(name)), m_log(log) {}
    bool active = false;
    FingerStep step;

    bool IsActive(const BotContext&) const override { return active; }
    FingerStep Next(const BotContext&, const FingerState& finger) override {
        // Logs the finger as it was handed in, before the returned step is applied, so a phase
        // that answers with Down still logs "up" on that frame.
        m_log.push_back(m_name + (finger.down ? " drives a finger down" : " drives a finger up"));
        return step;
    }
    void OnLeft() override { m_log.push_back(m_name + " left"); }

private:
    std::string m_name;
    std::vector<std::string>& m_log;
};

class AutoplayLoopTest : public testing::Test {
protected:
    AutoplayLoopTest() {
        // The bindings and the signal are set up before the bot is built, since it receives the
        // container in its constructor.
        world.Container().Bind<Gameplay::StateManagerProxy>().FromInstance(proxy);
        world.Container().Bind<platform::di::SignalBus>().FromInstance(bus);
        bus.DeclareSignal<bool>(Content::VaultrunContent::GameSignals::kLevelTrackFinished);
        std::vector<std::unique_ptr<IFingerPhase>> phases;
        // The position in this list is the priority: aiming comes before running.
        phases.push_back(std::make_unique<FakePhase>("aiming", log));
        phases.push_back(std::make_unique<FakePhase>("running", log));
        // Taken before the vector is moved into the bot. Moving it transfers ownership but leaves
        // the phases at the same addresses, so these pointers stay usable while the bot keeps
        // them.
        aiming = static_cast<FakePhase*>(phases[0].get());
        running = static_cast<FakePhase*>(phases[1].get());
        bot = std::make_unique<Autoplay>(world.Container(), pointer, std::move(phases));
    }

    // The bot acts before the engine steps, so a press or lift it feeds to the pointer is handled
    // within the same frame.
    void Frame() {
        bot->BeforeFrame();
        world.Step();
    }
    void Enter(Gameplay::BaseGameState& state) {
        static_cast<Gameplay::IGameStateListener&>(proxy).OnStateEnter(state);
    }

    // States outlive the proxy that points at them.
    Gameplay::SubLevelStartState subLevel;
    Gameplay::MenuState menu;
    UiTestWorld world;
    Gameplay::StateManagerProxy proxy;
    platform::di::SignalBus bus;
    PointerFeed pointer;
    std::vector<std::string> log;
    FakePhase* aiming = nullptr;
    FakePhase* running = nullptr;
    // Declared last so that it is destroyed first, while the pointer, the log and the container it
    // was given still exist.
    std::unique_ptr<Autoplay> bot;
};

TEST_F(AutoplayLoopTest, TheFirstActivePhaseDrivesTheFingerAndNoPhaseLiftsIt) {
    Enter(subLevel);
    running->active = true;
    running->step = FingerStep::Down({300, 400});
    Frame();
    EXPECT_TRUE(pointer.IsDown());

    // Running is still active here, so aiming takes the finger purely by its place in the list.
    // The finger is already down, which is why aiming answers with Move.
    aiming->active = true;
    aiming->step = FingerStep::Move({320, 500});
    Frame();
    ExpectNear2(pointer.Position(), {320, 500});

    aiming->active = false;
    running->active = false;
    Frame();
    EXPECT_FALSE(pointer.IsDown()) << "lifted where it was";
    ExpectNear2(pointer.Position(), {320, 500});
    // A second frame without an active phase must add nothing to the log: a phase is told once
    // that it has lost the finger.
    Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"running drives a finger up", "running left",
                                             "aiming drives a finger down", "aiming left"}));
}

TEST_F(AutoplayLoopTest, ScreensAreTappedThroughOnlyOutsideASubLevel) {
    RectTransform& canvas = world.MakeCanvas("Hud");
    Button& button = UiTestWorld::MakeButton("Pause", canvas, UiTestWorld::At(100, 100, 200, 100));
    int clicks = 0;
    Connection counting = button.OnClick().Subscribe([&] { ++clicks; });

    Enter(subLevel);
    // A settled button is pressed after kSettleFrames frames, so three times that would be ample
    // for a click if screens were tapped here; zero clicks is therefore a real result.
    for (int i = 0; i < 3 * app::bot::ScreenPresser::kSettleFrames; ++i) Frame();
    EXPECT_EQ(clicks, 0) << "the game's own buttons are left alone while a level is played";

    Enter(menu);
    for (int i = 0; i < 3 * app::bot::ScreenPresser::kSettleFrames; ++i) Frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(bot->Presses(), 1);
}

}  // namespace
