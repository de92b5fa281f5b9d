// The bot's own work in a frame on the screens between levels (the menu, a level's result screen): a frame
// of the whole game with the bot's turn before it, against the same frame without the bot. The bot holds
// its presses, so the screen stays; "bot_us" is the CPU time of its turn alone.
#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>
#include <string>

#include "FrameAllocations.h"
#include "RatioReporter.h"
#include "bot/Autoplay.h"
#include "bot/LevelTally.h"
#include "front/PointerFeed.h"
#include "platform/engine/Random.h"
#include "platform/engine/ui/Canvas.h"
#include "support/ShippedGame.h"
#include "support/TestWorld.h"
#include "tolmo/flow/gameplay/StateManagerProxy.h"
#include "tolmo/flow/main/GameCoreDataModel.h"

namespace {

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

enum class Screen { Menu, Result };

// The whole game as `vaultrun play --headless --autoplay --seed 1` runs it, brought to a screen.
struct Game {
    explicit Game(Screen screen) {
        if (!testing_support::LoadShippedCatalog().empty()) return;
        platform::engine::Random::InitState(1);
        game = std::make_unique<testing_support::BootedGame>(world.Store());
        auto& container = game->Container();
        tally =
            std::make_unique<app::bot::LevelTally>(container.Resolve<Tolmo::GameCore::Gameplay::StateManagerProxy>(),
                                                   container.Resolve<Tolmo::GameCore::Main::DataModel>());
        bot = std::make_unique<app::bot::Autoplay>(container, pointer, app::bot::Autoplay::DefaultPhases(1));
        bot->HoldPressesWhile([this] { return hold; });
        // The menu: its START button chosen. A result screen: the first level played to its end first.
        constexpr int kLimit = 60 * 60 * 5;
        if (screen == Screen::Result) {
            hold = false;
            for (int i = 0; i < kLimit && tally->Ended() == 0; ++i) Frame(true);
        }
        hold = true;
        for (int i = 0; i < kLimit && !ready; ++i) {
            Frame(true);
            ready = app::bot::ScreenPresser::Choose() != nullptr && !bot->Context().InSubLevel();
        }
        // Past the settling frames, so every measured frame is one of a screen waiting for its press.
        for (int i = 0; i < 2 * app::bot::ScreenPresser::kSettleFrames; ++i) Frame(true);
    }
    ~Game() {
        bot.reset();
        tally.reset();
        game.reset();
    }

    void Frame(bool withBot) {
        if (withBot) {
            const double start = ThreadSeconds();
            bot->BeforeFrame();
            botSeconds += ThreadSeconds() - start;
        }
        world.Step();
        platform::engine::Canvas::ForceUpdateCanvases();
    }

    testing_support::TestWorld world;
    std::unique_ptr<testing_support::BootedGame> game;
    app::PointerFeed pointer;
    std::unique_ptr<app::bot::LevelTally> tally;
    std::unique_ptr<app::bot::Autoplay> bot;
    bool hold = true;
    bool ready = false;
    double botSeconds = 0;
};

void Run(benchmark::State& state, Screen screen, bool withBot) {
    Game game(screen);
    if (!game.ready) {
        state.SkipWithError("the screen did not come up");
        return;
    }
    game.botSeconds = 0;
    const bench::FrameAllocations allocations;
    for (auto _ : state) game.Frame(withBot);
    allocations.Report(state);
    if (withBot) state.counters["bot_us"] = game.botSeconds * 1e6 / static_cast<double>(state.iterations());
}

void BM_MenuFrameWithBot(benchmark::State& state) {
    Run(state, Screen::Menu, true);
}
BENCHMARK(BM_MenuFrameWithBot)->Unit(benchmark::kMicrosecond);
void BM_MenuFrame(benchmark::State& state) {
    Run(state, Screen::Menu, false);
}
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMicrosecond);
void BM_ResultFrameWithBot(benchmark::State& state) {
    Run(state, Screen::Result, true);
}
BENCHMARK(BM_ResultFrameWithBot)->Unit(benchmark::kMicrosecond);
void BM_ResultFrame(benchmark::State& state) {
    Run(state, Screen::Result, false);
}
BENCHMARK(BM_ResultFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunWithRatios(
        argc, argv,
        {
            {"menu frame with the bot vs without", "BM_MenuFrameWithBot", "BM_MenuFrame"},
            {"result screen frame with the bot vs without", "BM_ResultFrameWithBot", "BM_ResultFrame"},
        });
}
