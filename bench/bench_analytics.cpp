// Cost of one Default event with the default parameters, sent through the proxy, the dispatcher and all five
// service managers on recording SDKs (AppMetrica and Amplitude take it, the other three look at its mask and
// pass), against building the same parameter table alone.
#include <benchmark/benchmark.h>

#include "RatioReporter.h"
#include "platform/di/DiContainer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "tolmo/analytics/AnalyticsManager.h"
#include "tolmo/analytics/FacebookManager.h"
#include "tolmo/analytics/FakeSdks.h"
#include "tolmo/analytics/TolmoAdsAnalytics.h"

using namespace Tolmo::Analytics;
using namespace analytics_testing;

namespace {

// Makes a filler that adds one parameter. The key and value are captured by copy, so the filler
// can outlive this call and run once per event. It creates the table if handed none and returns
// it, so that fillers can be chained.
ParametersFillerFn Setting(std::string key, ParameterValue value) {
    return [key, value](ParameterTablePtr table) {
        if (!table) table = std::make_shared<ParameterTable>();
        table->Set(key, value);
        return table;
    };
}

// Both benchmarks add these same four parameters, which keeps their tables comparable.
void AddGameFillers(ParametersFillerList& fillers) {
    fillers.Add(Setting("level_number", 3));
    fillers.Add(Setting("sublevel_id", std::string("level_03")));
    fillers.Add(Setting("coins", 120.0));
    fillers.Add(Setting("session_id", 2));
}

void BM_BaselineBuildParameters(benchmark::State& state) {
    // Declared before the engine, which is given its address, so that it is destroyed after it.
    platform::engine::ManualClock clock;
    platform::engine::Engine engine(&clock);
    ParametersFillerList fillers;
    fillers.Add(&TolmoAnalyticsProxy::SetDefaultParameters);
    AddGameFillers(fillers);
    for (auto _ : state) {
        // A fresh event each time, so no iteration merges into a table that is already filled.
        AnalyticsEvent event("game_start_level");
        MergeDefaultParameters(event, fillers);
        benchmark::DoNotOptimize(event.Parameters().Size());
    }
}
BENCHMARK(BM_BaselineBuildParameters);

void BM_DispatchToFiveServices(benchmark::State& state) {
    platform::engine::ManualClock clock;
    platform::engine::Engine engine(&clock);
    FakeSdks sdks;
    sdks.readiness.ready.SetValue(true);
    platform::di::DiContainer container;
    sdks.BindTo(container);
    // Bound before the service managers are injected, so the container can already resolve it for
    // them.
    auto& facebookManager = platform::engine::GameObject::Create("fb").AddComponent<FacebookManager>();
    facebookManager.Inject(container);
    container.Bind<FacebookManager>().FromInstance(facebookManager);
    // The pointer argument only lets the compiler deduce T; it is null and never read.
    const auto make = [&]<class T>(T*) {
        platform::engine::GameObject::Create(T::kTemplateKey).template AddComponent<T>().Inject(container);
    };
    make(static_cast<AmplitudeAnalyticsManager*>(nullptr));
    make(static_cast<AppMetricaAnalyticsManager*>(nullptr));
    make(static_cast<AppsflyerAnalyticsManager*>(nullptr));
    make(static_cast<FacebookAnalyticsManager*>(nullptr));
    make(static_cast<FirebaseAnalyticsManager*>(nullptr));
    // One frame of 1/60 s and the end of the Facebook start-up happen before the loop, outside the
    // measured time.
    clock.Advance(1.0 / 60);
    engine.Step(1.0f / 60);
    sdks.facebook.FinishInit(true);
    TolmoAnalyticsProxy proxy(TolmoAdsAnalytics::Instance());
    AddGameFillers(proxy.ParametersFiller());
    for (auto _ : state) {
        proxy.CustomEvent(AnalyticsEvent("game_start_level"), AnalyticsType::Default, true);
        benchmark::DoNotOptimize(sdks.sent.size());
        // Emptied in every iteration, or the recorded events would pile up and memory would grow
        // with the iteration count. The clearing is part of the measured time.
        sdks.sent.clear();
    }
}
BENCHMARK(BM_DispatchToFiveServices);

}  // namespace

int main(int argc, char** argv) {
    // The measured name comes first, then the baseline: 6 us against 2 us prints as 3.00x. Both
    // must match the registered function names exactly, because a name without runs makes the
    // ratio line silently disappear.
    return bench::RunWithRatios(argc, argv,
                                {
                                    {"one event through proxy, dispatcher and five services vs its parameters alone",
                                     "BM_DispatchToFiveServices", "BM_BaselineBuildParameters"},
                                });
}
