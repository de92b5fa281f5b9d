// `vaultrun play`: runs the engine loop, in a window or headless at a fixed time step.
#include <SDL.h>

#include <cstdio>
#include <memory>

#include "Content.h"
#include "Options.h"
#include "SdlAudioBackend.h"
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
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "vaultrun: cannot open a window (%s); use --headless\n", SDL_GetError());
        return kExitUsage;
    }
    SDL_Window* window = SDL_CreateWindow("Vaultrun", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960,
                                          SDL_WINDOW_RESIZABLE);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "vaultrun: cannot open a window (%s); use --headless\n", SDL_GetError());
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
        return kExitUsage;
    }
    SdlAudioBackend audio;
    if (audio.IsOpen()) platform::engine::AudioSettings::SetBackend(&audio);
    Uint64 last = SDL_GetPerformanceCounter();
    bool running = true;
    for (int64_t frame = 0; running && (play.maxFrames == 0 || frame < play.maxFrames); ++frame) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) running = false;
        }
        const Uint64 now = SDL_GetPerformanceCounter();
        const float dt = static_cast<float>(static_cast<double>(now - last) / SDL_GetPerformanceFrequency());
        last = now;
        engine.Step(dt);
        SDL_SetRenderDrawColor(renderer, 24, 28, 40, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
        SDL_Delay(1);
    }
    platform::engine::AudioSettings::SetBackend(nullptr);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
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
