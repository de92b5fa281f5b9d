// Tween update cost: 1,000 running tweens (half float, half Vector3) advanced one frame, against the same
// interpolation done by tweeny in the same run; and 1,000 transform moves against tweeny plus SetPosition.
#include <benchmark/benchmark.h>
#include <tweeny.h>

#include <vector>

#include "RatioReporter.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/Tweens.h"

using namespace platform::engine;
using namespace platform::tween;

namespace {

// Even, so the value benchmarks split it exactly: 500 float tweens plus 500 Vector3 tweens. The
// move benchmarks use all 1,000 on transforms.
constexpr int kTweens = 1000;
constexpr float kFrame = 1.0f / 60.0f;
// tweeny steps in whole milliseconds, so 16 stands in for 16.67. It must stay an integer: tweeny
// reads a float step as a fraction of the whole duration.
constexpr int kFrameMs = 16;
// Long enough that nothing finishes while the benchmark runs.
constexpr float kDuration = 1.0e6f;
constexpr unsigned kDurationMs = 1'000'000'000u;

// Call after the timing loop, when iterations() is the final count. The rate divides tweens by
// elapsed time and the inversion turns that into time per tween: 2,000 iterations in 0.1 s are
// 2,000,000 tween updates, so 50 ns each.
void PerTween(benchmark::State& state) {
    state.counters["ns_per_tween"] = benchmark::Counter(static_cast<double>(state.iterations()) * kTweens,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_TolmoValueTweens1000(benchmark::State& state) {
    ManualClock clock;
    Engine engine(&clock);
    std::vector<float> floats(kTweens / 2, 0.0f);
    std::vector<Vector3> vectors(kTweens / 2, Vector3{0, 0, 0});
    for (int i = 0; i < kTweens / 2; ++i) {
        // The lambdas keep these raw pointers, so both vectors get their full size up front;
        // growing one later would move its elements and leave the tweens writing to freed memory.
        float* f = &floats[static_cast<size_t>(i)];
        Vector3* v = &vectors[static_cast<size_t>(i)];
        Tweens::To<float>([f] { return *f; }, [f](float x) { *f = x; }, 1.0f, kDuration).SetEase(Ease::OutQuad);
        Tweens::To<Vector3>([v] { return *v; }, [v](Vector3 x) { *v = x; }, Vector3{1, 2, 3}, kDuration)
            .SetEase(Ease::OutQuad);
    }
    // One untimed frame first, so work done only on a tween's first update stays out of the
    // measurement.
    engine.Step(kFrame);
    for (auto _ : state) {
        engine.Step(kFrame);
        benchmark::DoNotOptimize(floats.data());
        benchmark::DoNotOptimize(vectors.data());
    }
    PerTween(state);
}
BENCHMARK(BM_TolmoValueTweens1000)->Unit(benchmark::kMicrosecond);

void BM_TweenyValueTweens1000(benchmark::State& state) {
    std::vector<float> floats(kTweens / 2, 0.0f);
    std::vector<Vector3> vectors(kTweens / 2, Vector3{0, 0, 0});
    std::vector<tweeny::tween<float>> scalarTweens;
    std::vector<tweeny::tween<float, float, float>> vectorTweens;
    for (int i = 0; i < kTweens / 2; ++i) {
        scalarTweens.push_back(tweeny::from(0.0f).to(1.0f).during(kDurationMs).via(tweeny::easing::quadraticOut));
        vectorTweens.push_back(
            tweeny::from(0.0f, 0.0f, 0.0f).to(1.0f, 2.0f, 3.0f).during(kDurationMs).via(tweeny::easing::quadraticOut));
    }
    for (auto _ : state) {
        for (size_t i = 0; i < scalarTweens.size(); ++i) {
            floats[i] = scalarTweens[i].step(kFrameMs);
            // With three values of one type, tweeny returns its current values as an array, hence
            // the indexing. No engine runs in this loop, so the baseline is bare interpolation
            // plus the store.
            const auto& v = vectorTweens[i].step(kFrameMs);
            vectors[i] = Vector3{v[0], v[1], v[2]};
        }
        benchmark::DoNotOptimize(floats.data());
        benchmark::DoNotOptimize(vectors.data());
    }
    PerTween(state);
}
BENCHMARK(BM_TweenyValueTweens1000)->Unit(benchmark::kMicrosecond);

void BM_TolmoTweenMove1000(benchmark::State& state) {
    ManualClock clock;
    Engine engine(&clock);
    for (int i = 0; i < kTweens; ++i) {
        // Each tween gets its own object, so no two of them write the same transform.
        Transform& t = GameObject::Create("mover").GetTransform();
        TweenMove(t, Vector3{1, 2, 3}, kDuration).SetEase(Ease::OutQuad);
    }
    engine.Step(kFrame);
    for (auto _ : state) engine.Step(kFrame);
    PerTween(state);
}
BENCHMARK(BM_TolmoTweenMove1000)->Unit(benchmark::kMicrosecond);

void BM_TweenyMove1000(benchmark::State& state) {
    ManualClock clock;
    Engine engine(&clock);
    std::vector<Transform*> transforms;
    std::vector<tweeny::tween<float, float, float>> tweens;
    for (int i = 0; i < kTweens; ++i) {
        transforms.push_back(&GameObject::Create("mover").GetTransform());
        tweens.push_back(
            tweeny::from(0.0f, 0.0f, 0.0f).to(1.0f, 2.0f, 3.0f).during(kDurationMs).via(tweeny::easing::quadraticOut));
    }
    // The same frame around it, so only the tweening differs.
    auto frame = engine.AddPhaseCallback(EnginePhase::Tweens, [&] {
        // Both vectors are captured by reference and share an index: tween i drives transform i.
        // They are filled before the first step and must not change size while the callback can
        // run.
        for (size_t i = 0; i < tweens.size(); ++i) {
            const auto& v = tweens[i].step(kFrameMs);
            transforms[i]->SetPosition(Vector3{v[0], v[1], v[2]});
        }
    });
    engine.Step(kFrame);
    for (auto _ : state) engine.Step(kFrame);
    PerTween(state);
}
BENCHMARK(BM_TweenyMove1000)->Unit(benchmark::kMicrosecond);

}  // namespace

// Each row holds a label, the measured benchmark and its baseline. The names are plain strings, so
// renaming a benchmark function means changing its row too.
int main(int argc, char** argv) {
    return bench::RunWithRatios(
        argc, argv,
        {
            {"1,000 value tweens vs tweeny", "BM_TolmoValueTweens1000", "BM_TweenyValueTweens1000"},
            {"1,000 TweenMove vs tweeny + SetPosition", "BM_TolmoTweenMove1000", "BM_TweenyMove1000"},
        });
}
