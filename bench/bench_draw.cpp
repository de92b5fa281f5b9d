// One drawn frame of a scene like a running level (DrawScene) at 540x960 in SDL's software renderer,
// off-screen, against clearing and presenting an empty frame through the same front end; and the SDL-free
// geometry step (mesh to sorted screen triangles) on its own; and the same level and empty frames in a window
// (off-screen) whose screen is the window's, at 540x960 and 1280x720. Per-frame median and 95th percentile are
// reported as counters. Set VAULTRUN_DRAW_PNG=path to also write one frame of the scene.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "DrawScene.h"
#include "RatioReporter.h"
#include "front/SdlFrontEnd.h"
#include "front/WorldDraw.h"
#include "platform/engine/Application.h"
#include "support/TestWorld.h"

namespace {

constexpr int kOutputWidth = 540;  // the engine's 1080x1920 screen drawn at half size: 540x960

// Times `frame` per iteration (not `between`, the game's share) and reports the per-frame median and
// 95th percentile.
template <class Frame, class Between>
void TimeFrames(benchmark::State& state, Frame&& frame, Between&& between) {
    std::vector<double> micros;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        frame();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        micros.push_back(took.count() * 1e6);
        between();
    }
    if (micros.empty()) return;
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p95_us"] = micros[std::min(micros.size() - 1, micros.size() * 95 / 100)];
}

// Times the front end's drawn and presented frames; with a scene, the player runs on between frames.
void TimeDrawnFrames(benchmark::State& state, app::SdlFrontEnd& front, bench::DrawScene* scene) {
    float z = 20;
    TimeFrames(
        state,
        [&] {
            front.DrawFrame();
            front.Present();
        },
        [&] {
            if (!scene) return;
            z = z > 200 ? 20 : z + 0.25f;
            scene->Place(z);
        });
}

bool OpenFront(benchmark::State& state, app::SdlFrontEnd& front) {
    std::string error;
    if (front.InitOffscreen(kOutputWidth, error)) return true;
    state.SkipWithError(("no off-screen renderer: " + error).c_str());
    return false;
}

void BM_DrawFrameRunningLevel(benchmark::State& state) {
    testing_support::TestWorld world;
    bench::DrawScene scene;
    app::SdlFrontEnd front;
    if (!OpenFront(state, front)) return;
    TimeDrawnFrames(state, front, &scene);
    state.counters["triangles"] = static_cast<double>(front.World().TriangleCount());
    if (const char* png = std::getenv("VAULTRUN_DRAW_PNG")) {
        scene.Place(60);
        front.DrawFrame();
        front.SaveScreenshot(png);
    }
}
BENCHMARK(BM_DrawFrameRunningLevel)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_BaselineClearAndPresentEmptyFrame(benchmark::State& state) {
    testing_support::TestWorld world;
    app::SdlFrontEnd front;
    if (!OpenFront(state, front)) return;
    TimeDrawnFrames(state, front, nullptr);
}
BENCHMARK(BM_BaselineClearAndPresentEmptyFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A window of `width` x `height`, drawing the running level or, with `empty`, nothing.
void WindowFrames(benchmark::State& state, int width, int height, bool empty) {
    testing_support::TestWorld world;
    std::optional<bench::DrawScene> scene;
    if (!empty) scene.emplace();
    app::SdlFrontEnd front;
    std::string error;
    if (!front.Init(width, height, error)) {
        state.SkipWithError(("no off-screen window: " + error).c_str());
        return;
    }
    TimeDrawnFrames(state, front, scene ? &*scene : nullptr);
}
// One function per size: the ratios pair runs by function name.
void BM_WindowLevel540x960(benchmark::State& state) {
    WindowFrames(state, 540, 960, false);
}
void BM_WindowEmpty540x960(benchmark::State& state) {
    WindowFrames(state, 540, 960, true);
}
void BM_WindowLevel1280x720(benchmark::State& state) {
    WindowFrames(state, 1280, 720, false);
}
void BM_WindowEmpty1280x720(benchmark::State& state) {
    WindowFrames(state, 1280, 720, true);
}
BENCHMARK(BM_WindowLevel540x960)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WindowEmpty540x960)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WindowLevel1280x720)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WindowEmpty1280x720)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_GeometryRunningLevel(benchmark::State& state) {
    testing_support::TestWorld world;
    bench::DrawScene scene;
    app::WorldDraw draw;
    const float height = kOutputWidth * static_cast<float>(platform::engine::Screen::Height()) /
                         static_cast<float>(platform::engine::Screen::Width());
    float z = 20;
    TimeFrames(
        state,
        [&] {
            draw.Build(app::WorldView::FromCamera(scene.MainCamera(), kOutputWidth, height));
            benchmark::DoNotOptimize(draw.Vertices().data());
        },
        [&] {
            z = z > 200 ? 20 : z + 0.25f;
            scene.Place(z);
        });
    state.counters["triangles"] = static_cast<double>(draw.TriangleCount());
    state.counters["renderers"] = draw.LastStats().renderers;
}
BENCHMARK(BM_GeometryRunningLevel)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunWithRatios(
        argc, argv,
        {
            {"drawn level frame vs empty frame", "BM_DrawFrameRunningLevel", "BM_BaselineClearAndPresentEmptyFrame"},
            {"geometry step vs empty frame", "BM_GeometryRunningLevel", "BM_BaselineClearAndPresentEmptyFrame"},
            {"geometry step share of the drawn frame", "BM_GeometryRunningLevel", "BM_DrawFrameRunningLevel"},
            {"window 540x960: level frame vs empty frame", "BM_WindowLevel540x960", "BM_WindowEmpty540x960"},
            {"window 1280x720: level frame vs empty frame", "BM_WindowLevel1280x720", "BM_WindowEmpty1280x720"},
        });
}
