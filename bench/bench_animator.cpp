// One update of 100 Animators (a 4-state graph stepped round by an int parameter, one behaviour per state)
// against 100 hand-written switch machines doing the same checks and behaviour calls. Ratio at the end.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "RatioReporter.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

using namespace platform::engine;

namespace {

// Times one update over a set of state machines, once through Animator and once through
// SwitchMachine, and hands both benchmark names to RunWithRatios. Each benchmark builds its
// machines before the timed loop, then derives a phase from a frame counter, gives it to every
// machine and updates it with the same time step. Both sides get the same phase on the same
// frames, and their behaviours only bump counters, so the ratio reflects the machinery around
// those calls.
constexpr int kMachines = 100;
constexpr float kDt = 1.0f / 60.0f;
constexpr int kFramesPerPhase = 8;  // the int moves on every 8 frames, so transitions run regularly

// s0 → s1 when phase == 1, s1 → s2 when phase == 2, … s3 → s0 when phase == 0.
const char* const kGraph = R"({
  "parameters": [{"name": "phase", "type": "int"}],
  "layers": [{"name": "Base Layer", "states": [
    {"name": "s0", "behaviours": ["BenchCounter"]}, {"name": "s1", "behaviours": ["BenchCounter"]},
    {"name": "s2", "behaviours": ["BenchCounter"]}, {"name": "s3", "behaviours": ["BenchCounter"]}],
   "transitions": [
    {"from": "s0", "to": "s1", "conditions": [{"parameter": "phase", "mode": "Equals", "threshold": 1}]},
    {"from": "s1", "to": "s2", "conditions": [{"parameter": "phase", "mode": "Equals", "threshold": 2}]},
    {"from": "s2", "to": "s3", "conditions": [{"parameter": "phase", "mode": "Equals", "threshold": 3}]},
    {"from": "s3", "to": "s0", "conditions": [{"parameter": "phase", "mode": "Equals", "threshold": 0}]}]}]
})";

struct BenchCounter final : StateMachineBehaviour {
    void OnStateEnter(Animator&, const AnimatorStateInfo&, int) override { ++enters; }
    void OnStateUpdate(Animator&, const AnimatorStateInfo&, int) override { ++updates; }
    void OnStateExit(Animator&, const AnimatorStateInfo&, int) override { ++exits; }
    int enters = 0, updates = 0, exits = 0;
};

void BM_Animators100Update(benchmark::State& state) {
    StateMachineBehaviourRegistry::Register<BenchCounter>("BenchCounter");
    ManualClock clock;
    // The clock is declared first, so it is destroyed after the engine that was given its address.
    Engine engine(&clock);
    const auto controller = AnimatorController::FromJson(nlohmann::json::parse(kGraph), "bench").controller;
    std::vector<Animator*> animators;
    for (int i = 0; i < kMachines; ++i) {
        Animator& a = GameObject::Create("animated").AddComponent<Animator>();
        a.SetController(controller);
        // A zero-length update before timing keeps the work of a first update out of the measured
        // loop.
        a.Update(0);
        animators.push_back(&a);
    }
    // Hashed once here, so the loop pays for setting the parameter but not for hashing its name.
    const int phaseHash = Animator::StringToHash("phase");
    int frame = 0;
    for (auto _ : state) {
        // Frames 0 to 7 give phase 0, frames 8 to 15 give 1, frames 24 to 31 give 3, and frame 32
        // wraps to 0. The value has to move one step at a time, because each state's only
        // transition waits for the next number.
        const int phase = (frame++ / kFramesPerPhase) % 4;
        for (Animator* a : animators) {
            a->SetInteger(phaseHash, phase);
            // Called directly instead of through the engine's step, so no other per-frame engine
            // work is counted.
            a->Update(kDt);
        }
        benchmark::ClobberMemory();
    }
    // Rate plus invert yields seconds per machine update: 1,000 iterations over 100 machines in 2
    // ms give 2e-8, which is 20 ns.
    state.counters["ns_per_machine"] = benchmark::Counter(static_cast<double>(state.iterations()) * kMachines,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Animators100Update);

struct IPlainBehaviour {
    virtual ~IPlainBehaviour() = default;
    virtual void OnEnter() = 0;
    virtual void OnUpdate() = 0;
    virtual void OnExit() = 0;
};
struct PlainCounter final : IPlainBehaviour {
    void OnEnter() override { ++enters; }
    void OnUpdate() override { ++updates; }
    void OnExit() override { ++exits; }
    int enters = 0, updates = 0, exits = 0;
};

// What the graph does, written by hand: advance time, check the one transition, call the behaviours.
struct SwitchMachine {
    int state = 0;
    double time = 0;
    int phase = 0;
    std::array<std::unique_ptr<IPlainBehaviour>, 4> behaviours;

    void Update(float dt) {
        time += dt;
        // -1 means stay, since 0 is itself a valid target. In state 3, phase 0 gives 0 and the
        // machine wraps round, while phase 3 gives -1 and it stays.
        int to = -1;
        switch (state) {
            case 0:
                to = phase == 1 ? 1 : -1;
                break;
            case 1:
                to = phase == 2 ? 2 : -1;
                break;
            case 2:
                to = phase == 3 ? 3 : -1;
                break;
            case 3:
                to = phase == 0 ? 0 : -1;
                break;
        }
        if (to >= 0) {
            // The new state is entered before the old one is left, and the index changes only
            // after both calls because OnExit still needs the old one. A frame with a transition
            // makes no OnUpdate call.
            behaviours[static_cast<size_t>(to)]->OnEnter();
            behaviours[static_cast<size_t>(state)]->OnExit();
            state = to;
            time = 0;
        } else {
            behaviours[static_cast<size_t>(state)]->OnUpdate();
        }
    }
};

void BM_Baseline100SwitchMachines(benchmark::State& state) {
    std::vector<std::unique_ptr<SwitchMachine>> machines;
    for (int i = 0; i < kMachines; ++i) {
        auto m = std::make_unique<SwitchMachine>();
        for (auto& b : m->behaviours) b = std::make_unique<PlainCounter>();
        // Update calls OnEnter only on a transition, so the starting state is entered by hand. All
        // four slots must be filled by now, as Update doesn't check for null.
        m->behaviours[0]->OnEnter();
        machines.push_back(std::move(m));
    }
    int frame = 0;
    for (auto _ : state) {
        const int phase = (frame++ / kFramesPerPhase) % 4;
        for (auto& m : machines) {
            m->phase = phase;
            m->Update(kDt);
        }
        benchmark::ClobberMemory();
    }
    state.counters["ns_per_machine"] = benchmark::Counter(static_cast<double>(state.iterations()) * kMachines,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Baseline100SwitchMachines);

}  // namespace

// Both names must match the registered functions exactly: PrintRatio silently skips a pair if
// either has no recorded runs, as when a filter leaves one out.
int main(int argc, char** argv) {
    return bench::RunWithRatios(
        argc, argv,
        {
            {"100 animators update vs switch machines", "BM_Animators100Update", "BM_Baseline100SwitchMachines"},
        });
}
