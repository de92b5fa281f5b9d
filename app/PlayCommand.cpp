// `vaultrun play`: runs the engine loop, in a window or headless at a fixed time step.
// Sections: window size; ScreenshotWriter; RunControl (the run's frames, levels and summary); ScratchDataDir;
// RunPlay, the command.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "AnalyticsServices.h"
#include "Content.h"
#include "DebugCommands.h"
#include "Options.h"
#include "Replay.h"
#include "SdlAudioBackend.h"
#include "bot/Autoplay.h"
#include "bot/LevelTally.h"
#include "bot/RunSummary.h"
#include "bot/ShopVisit.h"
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
#include "platform/net/NetworkWaits.h"
#include "tolmo/data/user/User.h"
#include "tolmo/flow/gameplay/StateManagerProxy.h"
#include "tolmo/flow/main/GameCoreDataModel.h"
#include "tolmo/setup/GameBoot.h"

namespace app {

namespace {

using platform::engine::Engine;
using platform::engine::Log;

// A window may start at any size it may grow to.
static_assert(kMaxWindowSide <= SdlFrontEnd::kLargestSide);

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
    // A recording or a replay of the run's input, with what its final state is read from.
    struct Session {
        InputRecorder* recorder = nullptr;
        const Recording* replay = nullptr;
        const platform::store::IKeyValueStore* store = nullptr;
        const SentEvents* events = nullptr;
        platform::engine::ManualWallClock* wallClock = nullptr;
    };

    RunControl(const PlayOptions& play, Tolmo::Boot::GameBoot& boot, Session session)
        : m_play(play), m_boot(boot), m_container(boot.Container()), m_debug(play.debugCommands), m_session(session) {
        if (!session.replay && (play.autoplay || play.levels > 0)) {
            m_tally =
                std::make_unique<bot::LevelTally>(m_container.Resolve<Tolmo::GameCore::Gameplay::StateManagerProxy>(),
                                                  m_container.Resolve<Tolmo::GameCore::Main::DataModel>());
        }
    }

    // The bot presses through this pointer: the window's, or one of its own headless.
    // With screenshots, the bot leaves each screen up until the plan has taken its shot of it.
    void Start(PointerFeed& pointer, ScreenshotWriter& shots) {
        m_pointer = &pointer;
        if (m_session.recorder) pointer.SetListener([this](const InputEvent& e) { m_session.recorder->Note(e); });
        if (m_play.autoplay) {
            const auto seed = static_cast<uint32_t>(m_play.seed);
            m_bot = std::make_unique<bot::Autoplay>(m_container, pointer, bot::Autoplay::DefaultPhases(seed), seed);
        }
        if (m_bot && shots.Enabled()) m_bot->HoldPressesWhile([&shots] { return shots.Plan().HasShotsDue(); });
        m_wallStart = std::chrono::steady_clock::now();
    }

    // What the window adds to a recording: keys, focus, resizes and the debug panel's commands.
    void ListenTo(SdlFrontEnd& front) {
        if (!m_session.recorder) return;
        front.SetInputListener([this](const InputEvent& e) { m_session.recorder->Note(e); });
        front.Panel().SetCommandListener([this](const std::string& command) { NoteCommand(command); });
    }

    // False, with one line on stderr, when a --debug command is refused: the run stops there.
    bool BeforeFrame() {
        if (m_session.replay) {
            Feed(m_session.replay->frames[m_replayFrame].events);
            return true;
        }
        std::string error;
        if (!m_debug.BeforeFrame(m_boot.IsFinished(), error, [this](const std::string& c) { NoteCommand(c); })) {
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
    // The step of the frame about to run: the recorded one in a replay; a recording writes it down.
    float TimeStep(float dt) {
        if (m_session.replay) dt = m_session.replay->frames[m_replayFrame].dt;
        if (m_session.recorder) m_session.recorder->Frame(dt);
        if (m_session.wallClock) m_session.wallClock->AdvanceSeconds(dt);
        return dt;
    }
    void AfterFrame() {
        ++m_frames;
        if (m_session.replay) ++m_replayFrame;
    }
    bool IsDone() const {
        if (m_session.replay) return m_replayFrame >= m_session.replay->frames.size();
        return m_tally && m_tally->IsDone(m_play.levels);
    }

    // The exit code: a replay's verdict on its final state, else 0.
    int FinishSession() {
        if (!m_session.recorder && !m_session.replay) return kExitOk;
        const FinalState state = ComputeFinalState(*m_session.store, *m_session.events);
        if (m_session.recorder) m_session.recorder->Finish(state);
        if (!m_session.replay) return kExitOk;
        const std::string differs = FirstDifference(m_session.replay->final, state);
        if (differs.empty()) {
            std::puts("replay: final state matches");
            return kExitOk;
        }
        std::printf("replay: final state differs, first at %s\n", differs.c_str());
        return kExitFailed;
    }

    // Prints the summary of an autoplay run; the bot stops here.
    void Finish(const Engine& engine) {
        if (!m_bot) return;
        bot::RunFigures figures;
        figures.won = m_tally->Won();
        figures.lost = m_tally->Lost();
        figures.coins = User().CoinsCount();
        figures.coinsPaidByResults = m_bot->CoinsPaidByResults();
        figures.coinsAtStart = m_coinsSeen ? m_coinsAtStart : figures.coins;
        if (const bot::ShopVisit* shop = m_bot->Shop()) {
            figures.shopPurchases = shop->Purchases();
            figures.coinsSpentInShop = shop->CoinsSpent();
        }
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

    void NoteCommand(const std::string& command) {
        if (m_session.recorder) m_session.recorder->Note({InputEvent::Kind::Debug, 0, 0, false, command});
    }
    // A recorded frame's input, as the window and the debug console delivered it.
    void Feed(const std::vector<InputEvent>& events) {
        for (const InputEvent& e : events) {
            const platform::engine::Vector2 at{e.x, e.y};
            switch (e.kind) {
                case InputEvent::Kind::Down:
                    m_pointer->Down(at);
                    break;
                case InputEvent::Kind::Move:
                    m_pointer->Move(at);
                    break;
                case InputEvent::Kind::Up:
                    m_pointer->Up(at);
                    break;
                case InputEvent::Kind::Focus:
                    platform::engine::Application::SetPaused(!e.on);
                    break;
                case InputEvent::Kind::Size:
                    platform::engine::Screen::SetSize(static_cast<int>(e.x), static_cast<int>(e.y));
                    break;
                case InputEvent::Kind::Debug:
                    platform::debug::DebugConsole::Instance().Execute(e.text);
                    break;
                case InputEvent::Kind::Key:  // the game reads no keys; F1 is the window's own
                    break;
            }
        }
    }

    const PlayOptions& m_play;
    Tolmo::Boot::GameBoot& m_boot;
    platform::di::DiContainer& m_container;
    DebugCommands m_debug;
    Session m_session;
    PointerFeed* m_pointer = nullptr;
    size_t m_replayFrame = 0;
    std::unique_ptr<bot::LevelTally> m_tally;
    std::unique_ptr<bot::Autoplay> m_bot;
    std::chrono::steady_clock::time_point m_wallStart;
    int64_t m_frames = 0;
    double m_coinsAtStart = 0;
    bool m_coinsSeen = false;
};

// While the boot waits on the network a headless run does not step the game: the answers and time-outs come
// in wall time, so the frames and game time of a run never depend on the network. A recorded session's wall
// clock follows the time waited.
void WaitOnNetwork(AnalyticsServices& network, platform::engine::ManualWallClock* sessionWallClock) {
    auto& waits = platform::net::NetworkWaits::Current();
    auto last = std::chrono::steady_clock::now();
    while (waits.IsHolding()) {
        network.PumpNetwork();
        if (!waits.IsHolding()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (sessionWallClock) {
            const auto now = std::chrono::steady_clock::now();
            sessionWallClock->AdvanceSeconds(std::chrono::duration<double>(now - last).count());
            last = now;
        }
    }
}

int RunHeadless(const PlayOptions& play, Engine& engine, platform::engine::ManualClock& clock, ScreenshotWriter& shots,
                RunControl& control, AnalyticsServices& network, platform::engine::ManualWallClock* sessionWallClock) {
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
        WaitOnNetwork(network, sessionWallClock);
        if (!control.BeforeFrame()) return kExitUsage;
        const float step = control.TimeStep(dt);
        clock.Advance(step);
        engine.Step(step);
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
    return control.FinishSession();
}

// `clock` is the engine's when it runs on recorded (or recording) time steps, else null.
int RunWindow(const PlayOptions& play, Engine& engine, platform::engine::ManualClock* clock, ScreenshotWriter& shots,
              RunControl& control) {
    SdlFrontEnd front;
    std::string error;
    if (!front.Init(WindowWidth(play), WindowHeight(play), error)) {
        std::fprintf(stderr, "vaultrun: cannot open a window (%s); use --headless\n", error.c_str());
        return kExitUsage;
    }
    SdlAudioBackend audio;
    if (audio.IsOpen()) platform::engine::AudioSettings::SetBackend(&audio);
    // The bot's finger is the mouse's pointer; a person's mouse would only get in its way.
    front.SetMouseEnabled(!play.autoplay && play.replay.empty());
    front.SetGameFollowsWindow(play.replay.empty());
    control.Start(front.Pointer(), shots);
    control.ListenTo(front);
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
        const float step = control.TimeStep(std::min(dt, 0.1f));
        if (clock) clock->Advance(step);
        engine.Step(step);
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
    return control.FinishSession();
}

// A fresh data directory of its own for a replay, removed after it.
class ScratchDataDir {
public:
    ~ScratchDataDir() {
        std::error_code ignored;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
    }
    bool Make(std::string& error) {
        std::string pattern = (std::filesystem::temp_directory_path() / "vaultrun-replay-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            error = "cannot make a fresh data directory for the replay in " +
                    std::filesystem::temp_directory_path().string();
            return false;
        }
        m_path = pattern;
        return true;
    }
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

}  // namespace

int RunPlay(const PlayOptions& given, const CommonOptions& givenCommon) {
    PlayOptions play = given;
    CommonOptions common = givenCommon;
    for (const std::string& fault : {CheckAnalyticsFlags(play), CheckNetworkFlags(play)}) {
        if (fault.empty()) continue;
        std::fprintf(stderr, "vaultrun: %s\n", fault.c_str());
        return kExitUsage;
    }
    const bool recording = !play.recordInput.empty();
    Recording replay;
    const bool replaying = !play.replay.empty();
    if (replaying && (play.autoplay || recording || !play.debugCommands.empty())) {
        std::fprintf(stderr,
                     "vaultrun: --replay plays the recorded input alone; leave out --autoplay, --record-input "
                     "and --debug\n");
        return kExitUsage;
    }
    // A recording holds the input, not the network's answers or how long they took, so a session that waited
    // on the network could never replay to the same state.
    if ((recording || replaying) && (!play.remoteConfig.empty() || !play.geoUrl.empty())) {
        std::fprintf(stderr,
                     "vaultrun: --record-input and --replay keep no network answers; leave out "
                     "--remote-config and --geo-url\n");
        return kExitUsage;
    }
    const std::string contentDigest = recording || replaying ? ContentDigest(common.contentDir) : std::string();
    // A replay starts from the recorded state, in a data directory of its own: the player's is left alone.
    ScratchDataDir replayData;
    if (replaying) {
        std::string error;
        if (!ReadRecording(play.replay, contentDigest, replay, error) || !replayData.Make(error)) {
            std::fprintf(stderr, "vaultrun: %s\n", error.c_str());
            return kExitUsage;
        }
        play.seed = replay.header.seed;
        play.windowWidth = replay.header.screenWidth;
        play.windowHeight = replay.header.screenHeight;
        play.levels = 0;
        play.maxFrames = 0;
        common.dataDir = replayData.Path();
    }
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
    // Content that cannot be played is refused before the run's world exists, a line per fault as
    // check-content names it.
    if (const ContentCheck check = CheckContentDirectory(common.contentDir); !check.unusable.empty()) {
        std::fprintf(stderr, "vaultrun: %s\n", check.unusable.c_str());
        return kExitUsage;
    } else if (!check.problems.empty()) {
        for (const std::string& problem : check.problems) std::fprintf(stderr, "vaultrun: %s\n", problem.c_str());
        return kExitFailed;
    }
    // Sinks, content, seed and boot all belong to the run's world, so it comes first; the connections
    // are older than the world, so its teardown is still logged.
    platform::engine::Connection stderrConnection;
    platform::engine::Connection fileConnection;
    // Headless time is exact: the clock moves by the fixed step, whatever the CPU does.
    platform::engine::ManualClock headlessClock;
    // A recorded session runs on its own clocks too, so its replay sees the same times and dates.
    const bool session = recording || replaying;
    platform::engine::ManualWallClock sessionWallClock(replaying ? replay.header.startUtcTicks
                                                                 : platform::engine::SystemWallClock().UtcNowTicks());
    Engine engine(play.headless || session ? &headlessClock : nullptr, session ? &sessionWallClock : nullptr);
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
    if (replaying) {
        for (const PrefsRow& row : replay.header.prefs) store->Set(row.key, row.entry);
    }
    InputRecorder recorder;
    if (recording) {
        RecordingHeader header;
        header.seed = play.seed;
        header.contentDigest = contentDigest;
        header.fixedTimeSteps = play.headless;
        header.startUtcTicks = sessionWallClock.UtcNowTicks();
        header.prefs = ReadPrefsRows(*store);
        header.dataDirEmpty = store->Keys().empty();
        header.screenWidth = play.headless ? platform::engine::Screen::Width() : WindowWidth(play);
        header.screenHeight = play.headless ? platform::engine::Screen::Height() : WindowHeight(play);
        if (!recorder.Open(play.recordInput, header, error)) {
            std::fprintf(stderr, "vaultrun: %s\n", error.c_str());
            return kExitUsage;
        }
    }
    SentEvents sentEvents;
    platform::engine::Random::InitState(static_cast<int>(play.seed));
    // Watching the log from before the boot, so no state entry is missed.
    ScreenshotWriter shots(play);
    // The analytics services and the game's setup outlive the boot they are installed on.
    AnalyticsServices analytics(play, *store);
    if (!analytics.Open(error)) {
        std::fprintf(stderr, "vaultrun: %s\n", error.c_str());
        return kExitUsage;
    }
    if (session) sentEvents.Listen(analytics.Log());
    std::unique_ptr<Content::VaultrunContent::GameSetup> game;
    // The desktop game always offers its debug options, to --debug and to F1's panel, whatever the build.
    platform::debug::DebugConsole::Instance().SetEnabled(true);
    Tolmo::Boot::GameBoot boot(*store);
    boot.AddInstaller(analytics);
    // The game's installation puts the framework's game core on the boot too, with the game's flow graph.
    game = Content::VaultrunContent::InstallGame(boot);
    boot.Start();
    RunControl control(play, boot,
                       {recording ? &recorder : nullptr, replaying ? &replay : nullptr, store.get(), &sentEvents,
                        session ? &sessionWallClock : nullptr});
    const int code = play.headless ? RunHeadless(play, engine, headlessClock, shots, control, analytics,
                                                 session ? &sessionWallClock : nullptr)
                                   : RunWindow(play, engine, session ? &headlessClock : nullptr, shots, control);
    if (code == kExitOk) analytics.Finish();
    return code;
}

}  // namespace app
