// The bot on the whole game, booted as `vaultrun play` boots it: from the menu, through two generated levels
// and their result screens, with nothing but its finger on the screen; the progress is stored, and each
// track's gates were opened by thrown money, followers were brought along and money was thrown into the pool;
// a level lost at its gates leads through the lose panel back to the menu and is played again afresh.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "bot/Autoplay.h"
#include "bot/LevelTally.h"
#include "front/PointerFeed.h"
#include "game/player/Player.h"
#include "platform/engine/ui/Canvas.h"
#include "support/ShippedGame.h"
#include "support/TestWorld.h"
#include "tolmo/data/user/User.h"
#include "tolmo/flow/gameplay/StateManagerProxy.h"
#include "tolmo/flow/main/GameCoreDataModel.h"

namespace {

using User = Modules::Core::Modules::Scripts::Model::User::User;

class AutoplayGameTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(testing_support::LoadShippedCatalog(), "");
        game = std::make_unique<testing_support::BootedGame>(world.Store());
        auto& container = game->Container();
        tally =
            std::make_unique<app::bot::LevelTally>(container.Resolve<Tolmo::GameCore::Gameplay::StateManagerProxy>(),
                                                   container.Resolve<Tolmo::GameCore::Main::DataModel>());
        bot = std::make_unique<app::bot::Autoplay>(container, pointer);
    }
    void TearDown() override {
        bot.reset();
        tally.reset();
        game.reset();
    }

    // A frame as `vaultrun play --headless` runs it.
    void Frame() {
        bot->BeforeFrame();
        world.Step();
        platform::engine::Canvas::ForceUpdateCanvases();
    }

    testing_support::TestWorld world;
    std::unique_ptr<testing_support::BootedGame> game;
    app::PointerFeed pointer;
    std::unique_ptr<app::bot::LevelTally> tally;
    std::unique_ptr<app::bot::Autoplay> bot;
};

TEST_F(AutoplayGameTest, ItPlaysTwoLevelsFromTheMenuThroughTheirResultScreensByItsFingerAlone) {
    constexpr int kMaxFrames = 2 * 60 * 60;
    int frames = 0;
    for (; frames < kMaxFrames && !tally->IsDone(2); ++frames) Frame();
    ASSERT_LT(frames, kMaxFrames) << "the bot got stuck in " << (tally->Ended()) << " levels";

    EXPECT_EQ(tally->Won(), 2);
    EXPECT_EQ(tally->Lost(), 0);
    EXPECT_GE(bot->Presses(), 4) << "the menu's start and a result screen's button, twice";
    ASSERT_EQ(bot->TrackEnds().size(), 2u);
    // The first level has one gates, the second two.
    const int gates[] = {1, 2};
    for (size_t i = 0; i < 2; ++i) {
        const app::bot::TrackEnd& end = bot->TrackEnds()[i];
        SCOPED_TRACE("level " + std::to_string(i + 1));
        EXPECT_EQ(end.gatesOpened, gates[i]);
        EXPECT_GT(end.followers, 0);
        EXPECT_GT(end.poolFillingDegree, 0);
    }
    const auto stored = nlohmann::json::parse(world.Store().GetString(std::string(User::kFullTypeName)));
    EXPECT_EQ(stored["CurrentLevelIndex"]["Value"], 2);
    EXPECT_FALSE(pointer.IsDown());
}

TEST_F(AutoplayGameTest, ALevelLostAtItsGatesGoesThroughTheLosePanelToTheMenuAndIsPlayedAgainToTheWin) {
    auto& container = game->Container();
    auto& user = container.Resolve<User>();
    constexpr int kMaxFrames = 2 * 60 * 60;
    int frames = 0;
    // Nothing is carried to the first gates: the level is lost there.
    for (; frames < kMaxFrames && tally->Ended() == 0; ++frames) {
        if (auto* player = bot->Context().ThePlayer(); player && bot->Context().InSubLevel()) {
            player->ResetMoney(0);
        }
        Frame();
    }
    ASSERT_EQ(tally->Lost(), 1);
    for (; frames < kMaxFrames && !tally->IsDone(2); ++frames) Frame();
    ASSERT_LT(frames, kMaxFrames) << "the bot got stuck after " << tally->Ended() << " levels";
    EXPECT_EQ(tally->Won(), 1);
    EXPECT_EQ(user.Data()->CurrentLevelIndex.Value(), 1) << "the level lost was played again and won";
    EXPECT_FALSE(pointer.IsDown());
}

}  // namespace
