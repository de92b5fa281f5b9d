// `vaultrun play`: runs the engine loop, in a window or headless at a fixed time step.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "Content.h"
#include "DebugCommands.h"
#include "Options.h"
#include "SdlAudioBackend.h"
#include "bot/Autoplay.h"
#include "bot/LevelTally.h"
#include "bot/RunSummary.h"
#include "front/PointerFeed.h"
#include "front/ScreenshotPlan.h"
#include "front/SdlFrontEnd.h"
#include "game/GameInstallation.h"
#include "platform/debug/DebugConsole.h"
#include "platform/desktop/SqliteKeyValueStore.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/ui/Canvas.h"
#include "tolmo/data/user/User.h"
#include "tolmo/flow/gameplay/StateManagerProxy.h"
#include "tolmo/flow/main/GameCoreDataModel.h"
#include "tolmo/setup/GameBoot.h"

namespace app {

namespace {

using platform::engine::Engine;
using platform::engine::Log;

constexpr int kWindowWidth = 540;
constexpr int kWindowHeight = 960;

int WindowWidth(const PlayOptions& play) {
    return play.windowWidth > 0 ? play.windowWidth : kWindowWidth;
}
int WindowHeight(const PlayOptions& play) {
    return play.windowHeight > 0 ? play.windowHeight : kWindowHeight;
}

// Writes the screenshots due after a frame was drawn (and before it is shown).
class ScreenshotWriter {
public:
    explicit ScreenshotWriter(const PlayOptions& play) : m_dir(play.screenshotDir) {}

    bool Enabled() const { return !m_dir.empty(); }
    ScreenshotPlan& Plan() { return m_plan; }

    void Write(SdlFrontEnd& front, const std::string& name) {
        const std::string path = (m_dir / (name + ".png")).string();
        if (front.SaveScreenshot(path)) {
            Log::Info("Screenshot written: " + path);
        } else {
            std::fprintf(stderr, "vaultrun: could not write %s\n", path.c_str());
        }
    }
    void WriteAll(SdlFrontEnd& front, const std::vector<std::string>& names) {
        for (const std::string& name : names) Write(front, name);
    }

private:
    std::filesystem::path m_dir;
    ScreenshotPlan m_plan;
    platform::engine::ScopedLogSink m_scope{m_plan};
};

// What a run does around each frame beyond stepping it: the --debug commands and the bot's finger before it
// (with --autoplay), the count of levels played after it (with --levels), and the summary at the end of an
// autoplay run.
class RunControl {
public:
    RunControl(const PlayOptions& play, Tolmo::Boot::GameBoot& boot)
        : m_play(play), m_boot(boot), m_container(boot.Container()), m_debug(play.debugCommands) {
        if (play.autoplay || play.levels > 0) {
            m_tally =
                std::make_unique<bot::LevelTally>(m_container.Resolve<Tolmo::GameCore::Gameplay::StateManagerProxy>(),
                                                  m_container.Resolve<Tolmo::GameCore::Main::DataModel>());
        }
    }

    // The bot presses through this pointer: the window's, or one of its own headless.
    // With screenshots, the bot leaves each screen up until the plan has taken its shot of it.
    void Start(PointerFeed& pointer, ScreenshotWriter& shots) {
        if (m_play.autoplay) {
            m_bot = std::make_unique<bot::Autoplay>(m_container, pointer,
                                                    bot::Autoplay::DefaultPhases(static_cast<uint32_t>(m_play.seed)));
        }
        if (m_bot && shots.Enabled()) m_bot->HoldPressesWhile([&shots] { return shots.Plan().HasShotsDue(); });
        m_wallStart = std::chrono::steady_clock::now();
    }

    // False, with one line on stderr, when a --debug command is refused: the run stops there.
    bool BeforeFrame() {
        std::string error;
        if (!m_debug.BeforeFrame(m_boot.IsFinished(), error)) {
            std::fprintf(stderr, "vaultrun: %s\n", error.c_str());
            return false;
        }
        if (!m_bot) return true;
        // The stored coins are loaded by the time the flow has a state.
        if (!m_coinsSeen && m_bot->Context().Flow().CurrentState()) {
            m_coinsAtStart = User().CoinsCount();
            m_coinsSeen = true;
        }
        m_bot->BeforeFrame();
        return true;
    }
    void AfterFrame() { ++m_frames; }
    bool IsDone() const { return m_tally && m_tally->IsDone(m_play.levels); }

    // Prints the summary of an autoplay run; the bot stops here.
    void Finish(const Engine& engine) {
        if (!m_bot) return;
        bot::RunFigures figures;
        figures.won = m_tally->Won();
        figures.lost = m_tally->Lost();
        figures.coins = User().CoinsCount();
        figures.coinsAtStart = m_coinsSeen ? m_coinsAtStart : figures.coins;
        const std::vector<bot::TrackEnd>& ends = m_bot->TrackEnds();
        for (const bot::TrackEnd& end : ends) {
            figures.moneyAtTrackEnds += end.money;
            figures.gatesOpened += end.gatesOpened;
            figures.followersAtTrackEnds += end.followers;
            figures.poolFillingDegree += end.poolFillingDegree;
        }
        if (!ends.empty()) figures.poolFillingDegree /= static_cast<double>(ends.size());
        figures.frames = m_frames;
        figures.gameSeconds = engine.UnscaledTime();
        figures.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_wallStart).count();
        std::fputs(bot::FormatSummary(figures).c_str(), stdout);
        std::fflush(stdout);
        // Its pointer goes with the loop that ends here.
        m_bot.reset();
    }

private:
    Modules::Core::Modules::Scripts::Model::User::User& User() const {
        return m_container.Resolve<Modules::Core::Modules::Scripts::Model::User::User>();
    }

    const PlayOptions& m_play;
    Tolmo::Boot::GameBoot& m_boot;
    platform::di::DiContainer& m_container;
    DebugCommands m_debug;
    std::unique_ptr<bot::LevelTally> m_tally;
    std::unique_ptr<bot::Autoplay> m_bot;
    std::chrono::steady_clock::time_point m_wallStart;
    int64_t m_frames = 0;
    double m_coinsAtStart = 0;
    bool m_coinsSeen = false;
};

int RunHeadless(const PlayOptions& play, Engine& engine, platform::engine::ManualClock& clock, ScreenshotWriter& shots,
                RunControl& control) {
    // Off-screen drawing only for screenshots, and only in the frames that take one, so a headless run
    // costs the same with or without them.
    SdlFrontEnd front;
    if (shots.Enabled()) {
        std::string error;
        if (!front.InitOffscreen(WindowWidth(play), error)) {
            std::fprintf(stderr, "vaultrun: cannot draw off-screen for --screenshot-dir (%s)\n", error.c_str());
            return kExitUsage;
        }
    }
    PointerFeed pointer;
    control.Start(pointer, shots);
    const float dt = static_cast<float>(play.fixedDt);
    for (int64_t frame = 0; (play.maxFrames == 0 || frame < play.maxFrames) && !control.IsDone(); ++frame) {
        if (!control.BeforeFrame()) return kExitUsage;
        clock.Advance(dt);
        engine.Step(dt);
        control.AfterFrame();
        // What drawing does in a window each frame: canvases and layouts brought up to date, so hit tests
        // and positions read by the game (and the bot) are the same headless, in a window, and with or
        // without shots.
        platform::engine::Canvas::ForceUpdateCanvases();
        if (!shots.Enabled()) continue;
        const std::vector<std::string> due = shots.Plan().EndFrame();
        if (due.empty()) continue;
        front.DrawFrame();
        shots.WriteAll(front, due);
    }
    if (shots.Enabled()) {
        front.DrawFrame();
        shots.Write(front, "last-frame");
    }
    control.Finish(engine);
    return kExitOk;
}

int RunWindow(const PlayOptions& play, Engine& engine, ScreenshotWriter& shots, RunControl& control) {
    SdlFrontEnd front;
    std::string error;
    if (!front.Init(WindowWidth(play), WindowHeight(play), error)) {
        std::fprintf(stderr, "vaultrun: cannot open a window (%s); use --headless\n", error.c_str());
        return kExitUsage;
    }
    SdlAudioBackend audio;
    if (audio.IsOpen()) platform::engine::AudioSettings::SetBackend(&audio);
    // The bot's finger is the mouse's pointer; a person's mouse would only get in its way.
    front.SetMouseEnabled(!play.autoplay);
    control.Start(front.Pointer(), shots);
    Uint64 last = SDL_GetPerformanceCounter();
    for (int64_t frame = 0; (play.maxFrames == 0 || frame < play.maxFrames) && !control.IsDone(); ++frame) {
        if (!front.NewFrame()) break;
        if (!control.BeforeFrame()) {
            platform::engine::AudioSettings::SetBackend(nullptr);
            return kExitUsage;
        }
        const Uint64 now = SDL_GetPerformanceCounter();
        const float dt = static_cast<float>(static_cast<double>(now - last) / SDL_GetPerformanceFrequency());
        last = now;
        engine.Step(std::min(dt, 0.1f));
        control.AfterFrame();
        front.DrawFrame();
        if (shots.Enabled()) shots.WriteAll(front, shots.Plan().EndFrame());
        front.Present();
    }
    if (shots.Enabled()) {
        // Drawn again, not read back after presenting: a presented buffer's contents are undefined.
        front.DrawFrame();
        shots.Write(front, "last-frame");
    }
    platform::engine::AudioSettings::SetBackend(nullptr);
    control.Finish(engine);
    return kExitOk;
}

}  // namespace

int RunPlay(const PlayOptions& play, const CommonOptions& common) {
    platform::engine::StderrLogSink stderrSink;
    std::unique_ptr<platform::engine::FileLogSink> fileSink;
    if (!play.logOut.empty()) {
        try {
            fileSink = std::make_unique<platform::engine::FileLogSink>(play.logOut);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "vaultrun: %s\n", e.what());
            return kExitUsage;
        }
    }
    // Sinks, content, seed and boot all belong to the run's world, so it comes first; the connections
    // are older than the world, so its teardown is still logged.
    platform::engine::Connection stderrConnection;
    platform::engine::Connection fileConnection;
    // Headless time is exact: the clock moves by the fixed step, whatever the CPU does.
    platform::engine::ManualClock headlessClock;
    Engine engine(play.headless ? &headlessClock : nullptr);
    stderrConnection = Log::AddSink(stderrSink);
    if (fileSink) fileConnection = Log::AddSink(*fileSink);

    std::string error;
    if (!LoadContent(common.contentDir, error)) {
        std::fprintf(stderr, "vaultrun: %s\n", error.c_str());
        return kExitUsage;
    }
    auto store = platform::desktop::SqliteKeyValueStore::Open(common.dataDir, &error);
    if (!store) {
        std::fprintf(stderr, "vaultrun: %s\n", error.c_str());
        return kExitUsage;
    }
    // Every save of a run on a store that another game keeps locked would stall and fail: the run's
    // progress would be lost.
    using WriteCheck = platform::desktop::SqliteKeyValueStore::WriteCheck;
    if (const WriteCheck check = store->CheckWrite(&error); check != WriteCheck::Ok) {
        std::fprintf(stderr, "vaultrun: %s; %s\n", error.c_str(),
                     check == WriteCheck::Locked ? "close the other game, or use --data-dir for another directory"
                                                 : "use --data-dir for another directory");
        return kExitUsage;
    }

    if (!play.screenshotDir.empty()) {
        std::error_code failure;
        std::filesystem::create_directories(play.screenshotDir, failure);
        if (failure || !std::filesystem::is_directory(play.screenshotDir)) {
            std::fprintf(stderr, "vaultrun: cannot use %s as the screenshot directory (%s)\n",
                         play.screenshotDir.c_str(), failure ? failure.message().c_str() : "not a directory");
            return kExitUsage;
        }
    }

    // Headless, the game lays out for the size asked for, as a window of that size would.
    if (play.headless && play.windowWidth > 0) platform::engine::Screen::SetSize(play.windowWidth, play.windowHeight);
    platform::engine::Random::InitState(static_cast<int>(play.seed));
    // Watching the log from before the boot, so no state entry is missed.
    ScreenshotWriter shots(play);
    // The game's setup outlives the boot it is installed on.
    std::unique_ptr<Content::VaultrunContent::GameSetup> game;
    // The desktop game always offers its debug options, to --debug and to F1's panel, whatever the build.
    platform::debug::DebugConsole::Instance().SetEnabled(true);
    Tolmo::Boot::GameBoot boot(*store);
    // The game's installation puts the framework's game core on the boot too, with the game's flow graph.
    game = Content::VaultrunContent::InstallGame(boot);
    boot.Start();
    RunControl control(play, boot);
    return play.headless ? RunHeadless(play, engine, headlessClock, shots, control)
                         : RunWindow(play, engine, shots, control);
}

}  // namespace app
