// The whole game booted on the shipped content: from the menu's start into the first generated level,
// which the bot's finger plays from the spawn point through the gates and the pool to the win, through the
// game's own sub-level start state.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/GameInstallation.h"
#include "game/bot/PhasePlay.h"
#include "game/level/VaultrunLevelInfo.h"
#include "game/model/GameDataModel.h"
#include "game/model/GameSignals.h"
#include "game/player/Player.h"
#include "game/player/PlayerMovement.h"
#include "game/states/CustomSubLevelStartState.h"
#include "platform/di/SignalBus.h"
#include "platform/engine/Animator.h"
#include "platform/input/FingerInput.h"
#include "platform/spline/Curve.h"
#include "support/ShippedGame.h"
#include "support/TestWorld.h"
#include "tolmo/analytics/RecordingAnalytics.h"
#include "tolmo/flow/gameplay/LevelEndStates.h"
#include "tolmo/flow/gameplay/MenuState.h"
#include "tolmo/flow/gameplay/StateManagerProxy.h"
#include "tolmo/flow/level/LevelLoader.h"
#include "tolmo/flow/ui/MenuPanel.h"
#include "tolmo/result/ResultPanelsData.h"
#include "tolmo/setup/GameBoot.h"
#include "tolmo/ui/UIManager.h"

namespace {

using namespace Content::VaultrunContent;
namespace Gameplay = Tolmo::GameCore::Gameplay;
using Tolmo::Analytics::RecordingAnalytics;

// A component installer, so it comes after the analytics installation and its recorder replaces the
// dispatcher.
class RecordingInstaller final : public platform::di::ComponentInstaller {
public:
    explicit RecordingInstaller(RecordingAnalytics& recorder) : m_recorder(recorder) {}
    void InstallBindings() override { Container().Rebind<Tolmo::Analytics::IAnalytics>().FromInstance(m_recorder); }

private:
    // Held by reference, so the recorder must outlive the container it is bound into. The fixture
    // guarantees that by declaring the recorder ahead of this installer and of the boot.
    RecordingAnalytics& m_recorder;
};

// SetUp leaves the game in its menu state, so a test starts from there. Members are declared in
// dependency order: the world comes first because the boot works on its store, and the recorder
// precedes the installer that refers to it.
class GameBootTest : public ::testing::Test {
protected:
    // Both the recording installer and the game's installation are handed to the boot before
    // Start. A failed assertion here makes gtest skip the test body, so the body may rely on proxy
    // being set.
    void SetUp() override {
        ASSERT_EQ(testing_support::LoadShippedCatalog(), "");
        boot = std::make_unique<Tolmo::Boot::GameBoot>(world.Store());
        boot->AddComponentInstaller(recording);
        game = InstallGame(*boot);
        boot->Start();
        // The boot finishes over frames, so the world has to be run. The limit turns a boot that
        // hangs into a failed assertion instead of an endless loop.
        ASSERT_TRUE(world.RunUntil([&] { return boot->IsFinished(); }, 600));
        proxy = &boot->Container().Resolve<Gameplay::StateManagerProxy>();
        // The cast gives null for any other state, so the wait ends only once the menu state is
        // the current one, not merely when the boot is done.
        ASSERT_TRUE(world.RunUntil([&] { return dynamic_cast<Gameplay::MenuState*>(proxy->CurrentState()); }, 120));
    }
    // The order is explicit because members are destroyed in reverse: left alone, game, declared
    // after boot, would go first. The boot has to go before the setup, and proxy must not be used
    // after it.
    void TearDown() override {
        boot.reset();
        game.reset();
    }

    Tolmo::GameCore::Level::LevelLoader& Loader() { return *game->Core().Scene().LevelLoader; }
    // Counts what was really laid on the curve. The test compares it with the level's road
    // positions, so a track laid twice by appending shows up as too many points.
    static int TrackPoints(const VaultrunLevelInfo& level) {
        return level.TrackCurve()->GetComponent<platform::spline::Curve>()->PointCount();
    }

    testing_support::TestWorld world;
    RecordingAnalytics recorder;
    RecordingInstaller recording{recorder};
    std::unique_ptr<Tolmo::Boot::GameBoot> boot;
    std::unique_ptr<GameSetup> game;
    // Not owned: it refers to the object in the boot's container and is valid only while boot is.
    Gameplay::StateManagerProxy* proxy = nullptr;
};

TEST_F(GameBootTest, TheFirstLevelIsRunFromTheMenuToTheWin) {
    Player* player = game->Installer().LoadedPlayer();
    ASSERT_NE(player, nullptr) << "the installer loaded the player during the boot";
    // Compares addresses: the container has to hand out the very player the installer loaded, not
    // a second one.
    EXPECT_EQ(&boot->Container().Resolve<Player>(), player);
    auto& bus = boot->Container().Resolve<platform::di::SignalBus>();
    // The peak is tracked because gates take money, so the count at the end of the run says little
    // about what was collected.
    int mostMoney = 0;
    double trackFinishedAt = -1;
    auto finishing = bus.SubscribeId<bool>(GameSignals::kLevelTrackFinished,
                                           [&](const bool&) { trackFinishedAt = world.Engine().Now(); });
    // Negative means not won yet. The play loop below uses it as its stop condition, and the
    // assertion after the loop as proof of the win.
    double completedAt = -1;
    auto completing = proxy->OnLevelCompleteEvent().Subscribe([&] { completedAt = world.Engine().Now(); });

    EXPECT_TRUE(Loader().IsLevelShowed() && Loader().IsLevel("level_01"))
        << "the game shows the level behind the menu, so the player's look loads while it stands";
    EXPECT_FALSE(player->Movement()->IsMovementAllowed());
    auto* ui = &boot->Container().Resolve<Tolmo::UI::UIManager>();
    // Being in the menu state does not mean its panel is up, so the panel is awaited on its own
    // before it is fetched and pressed.
    ASSERT_TRUE(world.RunUntil([&] { return ui->IsShow<Tolmo::GameCore::UI::Panels::MenuPanel>(); }, 60));
    auto* menu = ui->TryGetPanel<Tolmo::GameCore::UI::Panels::MenuPanel>();
    ASSERT_NE(menu, nullptr);
    menu->OnStartGame();
    ASSERT_TRUE(world.RunUntil([&] { return dynamic_cast<CustomSubLevelStartState*>(proxy->CurrentState()); }, 120))
        << "the game's flow graph has the game's sub-level start state";
    ASSERT_TRUE(Loader().IsLevelShowed() && Loader().IsLevel("level_01"));
    auto* level = dynamic_cast<VaultrunLevelInfo*>(Loader().CurrentLevel());
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(player->Movement()->IsMovementAllowed())
        << "the level shown before the state's entry heard it: the run started";
    EXPECT_TRUE(level->IsRunStarted());
    EXPECT_EQ(TrackPoints(*level), static_cast<int>(level->m_roadPositions.size())) << "one track, laid once";
    EXPECT_EQ(boot->Container().Resolve<GameDataModel>().LevelComponent(), level);

    // The bot's finger plays it, fed to the finger input as a person's would be.
    LevelPlay play(1);
    ASSERT_NE(game->MainCamera(), nullptr);
    auto& input = platform::input::FingerInput::Instance();
    // One world step per pass, at most 60 * 90 = 5400 of them. If the level is not won by then,
    // completedAt is still -1 and the assertion after the loop fails.
    for (int frame = 0; frame < 60 * 90 && completedAt < 0; ++frame) {
        // The command is chosen from the state the last step left and fed before the next step, so
        // that step already sees the finger. A command of none of the three kinds feeds nothing.
        const FingerCommand command = play.Next(level, *player, *game->MainCamera());
        if (command.kind == FingerCommand::Kind::Down) input.FeedDown(0, command.screen);
        if (command.kind == FingerCommand::Kind::Move) input.FeedMove(0, command.screen);
        if (command.kind == FingerCommand::Kind::Up) input.FeedUp(0, command.screen);
        world.Step();
        mostMoney = std::max(mostMoney, player->MoneyCount());
    }
    ASSERT_GE(completedAt, 0) << "the level is won";
    EXPECT_GT(mostMoney, 0) << "the player collected money on the way";
    // The 0.05 is tolerance for times that fall on frame boundaries: a gap of 1.95 passes, one of
    // 1.9 does not.
    EXPECT_GE(completedAt - trackFinishedAt, 2.0 - 0.05)
        << "two seconds after the followers reached the finish, which is at the track's end or later";
    // The loop can end with the finger still down. The input is a shared instance, so the touch is
    // lifted here and does not stay pressed through the result screen and the next start.
    if (play.FingerDown()) input.FeedUp(0, play.Finger());
    ASSERT_TRUE(world.RunUntil([&] { return dynamic_cast<Gameplay::LevelCompleteState*>(proxy->CurrentState()); }, 10));

    // The steps are numbered from 1 without gaps, so the event at index 0 carries 1 and the one at
    // index 3 carries 4.
    const auto steps = recorder.EventsNamed("game_complete_step");
    ASSERT_EQ(steps.size(), 4u) << "a step at the start and at the end of the gates phase and of the pool";
    for (size_t i = 0; i < steps.size(); ++i)
        EXPECT_EQ(std::get<int32_t>(*steps[i]->Find("step_number")), static_cast<int32_t>(i + 1));
    const std::vector<std::string> names = recorder.Names();
    // Guards the index below: with fewer than two names the unsigned size() - 2 would wrap around.
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names[names.size() - 2], "game_complete_level");
    EXPECT_EQ(names.back(), "level_1_finished") << "the first won level's milestone follows it";
    // Parsed before comparing, so the spacing of the stored text does not matter, only that it is
    // an empty object.
    EXPECT_EQ(nlohmann::json::parse(world.Store().GetString(std::string(GameDataModel::kFullTypeName))),
              nlohmann::json::object())
        << "the game's record is stored, empty";

    // The result screen's end brings the menu back with the next level behind it, played by the same player.
    const std::string resultPanel = ui->GetPanelKey(Tolmo::ResultScreen::UI::Panels::kResultPanel);
    ASSERT_TRUE(world.RunUntil([&] { return ui->IsShow(resultPanel); }, 60)) << "panels come up over frames";
    // Hiding the panel stands for the player closing the result screen; the return to the menu
    // state awaited next follows from it.
    ui->HidePanel(resultPanel);
    ASSERT_TRUE(world.RunUntil([&] { return dynamic_cast<Gameplay::MenuState*>(proxy->CurrentState()); }, 300));
    EXPECT_TRUE(Loader().IsLevel("level_02"));
    auto* next = dynamic_cast<VaultrunLevelInfo*>(Loader().CurrentLevel());
    ASSERT_NE(next, nullptr);
    // The player is attached to the new level's spawn point some frames after the level appears,
    // so the checks on its money and the run wait for that.
    ASSERT_TRUE(world.RunUntil([&] { return player->GetTransform().Parent() == next->m_spawnPlayerPoint.Get(); }, 10));
    EXPECT_EQ(player->MoneyCount(), 0);
    EXPECT_FALSE(next->IsRunStarted());

    // The next start: the level was shown behind the menu, so it hears the state's entry, once.
    ASSERT_TRUE(world.RunUntil([&] { return ui->IsShow<Tolmo::GameCore::UI::Panels::MenuPanel>(); }, 60));
    // Fetched again instead of reusing the pointer from the first start, as the panel was hidden
    // and shown in between.
    menu = ui->TryGetPanel<Tolmo::GameCore::UI::Panels::MenuPanel>();
    ASSERT_NE(menu, nullptr);
    menu->OnStartGame();
    ASSERT_TRUE(world.RunUntil([&] { return dynamic_cast<CustomSubLevelStartState*>(proxy->CurrentState()); }, 120));
    // The start must keep the level object already standing behind the menu; a reload would give
    // another pointer.
    ASSERT_EQ(Loader().CurrentLevel(), next);
    EXPECT_TRUE(next->IsRunStarted());
    EXPECT_EQ(TrackPoints(*next), static_cast<int>(next->m_roadPositions.size())) << "one track, laid once";
    EXPECT_TRUE(player->Movement()->IsMovementAllowed());
}

}  // namespace
