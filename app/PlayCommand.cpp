// `vaultrun play`: runs the engine loop, in a window or headless at a fixed time step.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "Content.h"
#include "Options.h"
#include "SdlAudioBackend.h"
#include "front/SdlFrontEnd.h"
#include "platform/desktop/SqliteKeyValueStore.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "tolmo/boot/GameBoot.h"
#include "tolmo/flow/GameCoreInstallation.h"

namespace app {

namespace {

using platform::engine::Engine;
using platform::engine::Log;

int RunHeadless(const PlayOptions& play, Engine& engine, platform::engine::ManualClock& clock) {
    const float dt = static_cast<float>(play.fixedDt);
    for (int64_t frame = 0; play.maxFrames == 0 || frame < play.maxFrames; ++frame) {
        clock.Advance(dt);
        engine.Step(dt);
    }
    return kExitOk;
}

int RunWindow(const PlayOptions& play, Engine& engine) {
    SdlFrontEnd front;
    std::string error;
    if (!front.Init(540, 960, error)) {
        std::fprintf(stderr, "vaultrun: cannot open a window (%s); use --headless\n", error.c_str());
        return kExitUsage;
    }
    SdlAudioBackend audio;
    if (audio.IsOpen()) platform::engine::AudioSettings::SetBackend(&audio);
    Uint64 last = SDL_GetPerformanceCounter();
    for (int64_t frame = 0; play.maxFrames == 0 || frame < play.maxFrames; ++frame) {
        if (!front.NewFrame()) break;
        const Uint64 now = SDL_GetPerformanceCounter();
        const float dt = static_cast<float>(static_cast<double>(now - last) / SDL_GetPerformanceFrequency());
        last = now;
        engine.Step(std::min(dt, 0.1f));
        front.Render();
    }
    if (!play.screenshotDir.empty()) {
        std::filesystem::create_directories(play.screenshotDir);
        const std::string path = (std::filesystem::path(play.screenshotDir) / "last-frame.png").string();
        if (!front.SaveScreenshot(path)) std::fprintf(stderr, "vaultrun: could not write %s\n", path.c_str());
    }
    platform::engine::AudioSettings::SetBackend(nullptr);
    return kExitOk;
}

}  // namespace

int RunPlay(const PlayOptions& play, const CommonOptions& common) {
    platform::engine::StderrLogSink stderrSink;
    platform::engine::ScopedLogSink stderrScope(stderrSink);
    std::unique_ptr<platform::engine::FileLogSink> fileSink;
    std::unique_ptr<platform::engine::ScopedLogSink> fileScope;
    if (!play.logOut.empty()) {
        try {
            fileSink = std::make_unique<platform::engine::FileLogSink>(play.logOut);
            fileScope = std::make_unique<platform::engine::ScopedLogSink>(*fileSink);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "vaultrun: %s\n", e.what());
            return kExitUsage;
        }
    }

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

    platform::engine::Random::InitState(static_cast<int>(play.seed));
    // Headless time is exact: the clock moves by the fixed step, whatever the CPU does.
    platform::engine::ManualClock headlessClock;
    Engine engine(play.headless ? &headlessClock : nullptr);
    Tolmo::Boot::GameBoot boot(*store);
    Tolmo::GameCore::InstallGameCore(boot);
    boot.Start();
    return play.headless ? RunHeadless(play, engine, headlessClock) : RunWindow(play, engine);
}

}  // namespace app
