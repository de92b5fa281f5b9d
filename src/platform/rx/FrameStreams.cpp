#include "platform/rx/FrameStreams.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "platform/engine/Engine.h"

namespace platform::rx {

namespace {

using engine::Engine;
using engine::EnginePhase;

// Same tolerance as the engine's timed waits, so float frame steps land on whole periods.
constexpr double kTimeEpsilon = 1e-9;

double ClockOf(const Engine& engine, TimeMode mode) {
    return mode == TimeMode::Scaled ? engine.Now() : engine.UnscaledTime();
}

// One subscription to a frame stream. The engine's callback owns it; the handed-out Disposable shares it,
// so a released handle keeps the stream running until it completes.
template <class V, class Tick>
struct FrameTask {
    FrameTask(Observer<V> down, Tick t, int64_t frame)
        : observer(std::move(down)), tick(std::move(t)), startFrame(frame) {}

    void Emit(const V& value) {
        if (!done) observer.OnNext(value);
    }
    void Complete() {
        if (done) return;
        done = true;
        connection.Disconnect();
        observer.OnCompleted();
    }
    void Stop() {
        done = true;
        connection.Disconnect();
    }

    Observer<V> observer;
    Tick tick;
    int64_t startFrame;
    engine::Connection connection;
    bool done = false;
};

template <class V, class Tick>
Observable<V> FrameStream(Tick tick) {
    return Observable<V>([tick](Observer<V> observer) {
        Engine& engine = Engine::Require();
        auto task = std::make_shared<FrameTask<V, Tick>>(std::move(observer), tick, engine.FrameCount());
        task->tick.Start(engine);
        task->connection = engine.AddPhaseCallback(EnginePhase::Update, [task] {
            // The frame check covers subscriptions made earlier in the same frame (in Input or Update).
            Engine& running = Engine::Require();
            if (task->done || running.FrameCount() <= task->startFrame) return;
            task->tick.Run(*task, running);
        });
        return Disposable([task] { task->Stop(); });
    });
}

struct TimerTick {
    double seconds;
    TimeMode mode;
    double due = 0;

    void Start(const Engine& engine) { due = ClockOf(engine, mode) + seconds; }
    template <class Task>
    void Run(Task& task, const Engine& engine) {
        if (ClockOf(engine, mode) + kTimeEpsilon < due) return;
        task.Emit(0);
        task.Complete();
    }
};

struct IntervalTick {
    double period;
    TimeMode mode;
    double start = 0;
    int64_t nextSlot = 1;  // the next multiple of the period that is due
    int64_t count = 0;

    void Start(const Engine& engine) { start = ClockOf(engine, mode); }
    template <class Task>
    void Run(Task& task, const Engine& engine) {
        if (period <= 0) {
            task.Emit(count++);
            return;
        }
        const double elapsed = ClockOf(engine, mode) - start + kTimeEpsilon;
        if (elapsed < static_cast<double>(nextSlot) * period) return;
        // Periods that this frame skipped over are dropped, not delivered in a burst.
        nextSlot = std::max(nextSlot + 1, static_cast<int64_t>(std::floor(elapsed / period)) + 1);
        task.Emit(count++);
    }
};

struct EveryFrameTick {
    int64_t count = 0;

    void Start(const Engine&) {}
    template <class Task>
    void Run(Task& task, const Engine&) {
        task.Emit(count++);
    }
};

struct FrameCountTick {
    int frames;
    int64_t dueFrame = 0;

    void Start(const Engine& engine) { dueFrame = engine.FrameCount() + std::max(frames, 1); }
    template <class Task>
    void Run(Task& task, const Engine& engine) {
        if (engine.FrameCount() < dueFrame) return;
        task.Emit({});
        task.Complete();
    }
};

}  // namespace

Observable<int64_t> Timer(double seconds, TimeMode mode) {
    return FrameStream<int64_t>(TimerTick{seconds, mode});
}

Observable<int64_t> Interval(double period, TimeMode mode) {
    return FrameStream<int64_t>(IntervalTick{period, mode});
}

Observable<int64_t> EveryUpdate() {
    return FrameStream<int64_t>(EveryFrameTick{});
}

Observable<Unit> NextFrame() {
    return FrameStream<Unit>(FrameCountTick{1});
}

Observable<int64_t> TimerFrame(int frames) {
    return FrameStream<int64_t>(FrameCountTick{frames});
}

}  // namespace platform::rx
