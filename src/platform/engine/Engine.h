// The engine: owns the scenes and runs the frame loop.
//
// Step(dt): scene operations → input → fixed steps (FixedUpdate, then physics) → Update → routines →
// tweens → LateUpdate → end of frame (deferred destroys, end-of-frame waits).
// One engine runs at a time; engine services find it through Engine::Current().
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"

namespace platform::engine {

class Component;
class GameObject;

// Where a system hooks into the frame.
enum class EnginePhase { Input, FixedStep, Update, Tweens, LateUpdate, EndOfFrame };

class Engine {
public:
    // Clocks are not owned; null means the system clocks.
    explicit Engine(IClock* clock = nullptr, IWallClock* wallClock = nullptr);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* Current() { return s_current; }
    static Engine& Require();

    // Runs one frame of dt unscaled seconds.
    void Step(float dt);

    SceneManager& Scenes() { return *m_scenes; }

    // A system's per-frame hook; it runs until the connection dies.
    [[nodiscard]] Connection AddPhaseCallback(EnginePhase phase, std::function<void()> callback);

    // Time.
    float DeltaTime() const { return m_deltaTime; }
    float UnscaledDeltaTime() const { return m_unscaledDeltaTime; }
    float FixedDeltaTime() const { return m_fixedDeltaTime; }
    void SetFixedDeltaTime(float seconds) { m_fixedDeltaTime = seconds; }
    // Longest scaled time the fixed steps may catch up in one frame.
    void SetMaximumDeltaTime(float seconds) { m_maximumDeltaTime = seconds; }
    double Now() const { return m_time; }
    double UnscaledTime() const { return m_unscaledTime; }
    double RealtimeSinceStartup() const { return m_clock->Now() - m_startReal; }
    float TimeScale() const { return m_timeScale; }
    void SetTimeScale(float scale) { m_timeScale = scale < 0 ? 0 : scale; }
    int64_t FrameCount() const { return m_frameCount; }
    int64_t UtcNowTicks() const { return m_wallClock->UtcNowTicks(); }
    bool InFixedStep() const { return m_inFixedStep; }
    bool InEndOfFrame() const { return m_inEndOfFrame; }

    // Routines.
    RoutineHandle StartRoutine(Routine routine, Component* owner);
    void StopRoutine(const RoutineHandle& handle);
    void StopRoutines(const Component* owner);
    bool IsRoutineRunning(uint64_t id) const;
    size_t RunningRoutineCount() const;

    // While any scope is open, Awake/OnEnable of new or activated components wait until the last one
    // closes, so an object made in several steps wakes up complete, as an instantiated template does.
    void BeginDeferAwake() { ++m_deferAwake; }
    void EndDeferAwake();

    // Component bookkeeping, called by GameObject and Component.
    void Refresh(Component& component);
    void OnComponentGone(Component& component);
    void QueueDestroy(Object& object);
    void BroadcastApplicationPause(bool paused);

private:
    struct CallbackList {
        std::vector<Component*> items;
        size_t holes = 0;
        int iterating = 0;
    };
    enum ListId { kUpdateList = 0, kLateList = 1, kFixedList = 2 };

    void Register(Component& c);
    void Unregister(Component& c);
    void RunList(ListId id, void (Component::*callback)());
    void Compact(ListId id);
    void RunPhase(EnginePhase phase);
    void RunStarts();
    void ResumeRoutines(bool endOfFrame);
    bool WaitSatisfied(const detail::RoutineWait& wait, bool endOfFrame) const;
    void ResumeSlot(detail::RoutineSlot& slot);
    void ReapRoutines();
    void RunDestroys();

    static Engine* s_current;

    std::unique_ptr<IClock> m_ownedClock;
    std::unique_ptr<IWallClock> m_ownedWallClock;
    IClock* m_clock;
    IWallClock* m_wallClock;
    double m_startReal = 0;

    float m_deltaTime = 0;
    float m_unscaledDeltaTime = 0;
    float m_fixedDeltaTime = 0.02f;
    float m_maximumDeltaTime = 1.0f / 3.0f;
    double m_fixedAccumulator = 0;
    double m_time = 0;
    double m_unscaledTime = 0;
    float m_timeScale = 1;
    int64_t m_frameCount = 0;
    bool m_inFixedStep = false;
    bool m_inEndOfFrame = false;

    CallbackList m_lists[3];
    std::vector<Ref<Component>> m_starts;
    std::vector<Ref<Component>> m_deferred;
    int m_deferAwake = 0;
    std::vector<Ref<Object>> m_destroyQueue;

    struct PhaseEntry {
        uint64_t id;
        std::shared_ptr<std::function<void()>> callback;  // shared: the frame loop copies it cheaply
    };
    std::shared_ptr<std::vector<PhaseEntry>> m_phases[6];
    uint64_t m_nextPhaseId = 1;

    std::vector<std::unique_ptr<detail::RoutineSlot>> m_routines;
    uint64_t m_nextRoutineId = 1;

    std::unique_ptr<SceneManager> m_scenes;
};

// RAII form of BeginDeferAwake / EndDeferAwake.
class DeferAwakeScope {
public:
    DeferAwakeScope() : m_engine(Engine::Require()) { m_engine.BeginDeferAwake(); }
    ~DeferAwakeScope() { m_engine.EndDeferAwake(); }
    DeferAwakeScope(const DeferAwakeScope&) = delete;
    DeferAwakeScope& operator=(const DeferAwakeScope&) = delete;

private:
    Engine& m_engine;
};

}  // namespace platform::engine
