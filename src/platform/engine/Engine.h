// The engine: owns the scenes and runs the frame loop.
//
// Step(dt): scene operations → input → fixed steps (FixedUpdate, then physics) → Update → routines →
// tweens → LateUpdate → end of frame (deferred destroys, end-of-frame waits). A Single scene load asked
// for inside one of these phases runs at its end.
// The engine object is the world: it owns every piece of run-time state of one run (its scenes, the
// frame loop, and the per-world services below). Several worlds may live in one process; the current
// one (the last made, or the one stepping, or the one a WorldScope names) is what the static-looking
// entry points (Random, Screen, Application, Time, tweens, ...) reach through Engine::Current().
// Objects, too, reach their world as the current one: touch a world's objects from its own frames, or
// inside a WorldScope naming it. A value that a static-looking name must hold per world is a WorldValue.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"

namespace platform::engine {

class Component;
class GameObject;
class Engine;

// Run-time state of one subsystem, owned by a world and torn down with it, after its scenes, in the
// reverse order of creation.
class WorldService {
public:
    virtual ~WorldService() = default;
};

namespace detail {
// One address per service type: the key of the world's service table (code, not run state).
template <class T>
inline constexpr char kServiceTag = 0;
}  // namespace detail

// Where a system hooks into the frame.
enum class EnginePhase { Input, FixedStep, Update, Tweens, LateUpdate, EndOfFrame };

class Engine {
public:
    // Clocks are not owned; null means the system clocks.
    explicit Engine(IClock* clock = nullptr, IWallClock* wallClock = nullptr);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The current world, or null when there is none.
    static Engine* Current() { return s_current; }
    static Engine& Require();
    // Turns null once this world is gone: for what may outlive its world and must reach it again.
    std::weak_ptr<Engine*> WeakHandle() const { return m_token; }

    // The world's instance of service T, made on first use (T(Engine&) or T()).
    template <class T>
    T& Service();
    // The world's instance of T if it was made, else null.
    template <class T>
    T* FindService() const;

    // Runs one frame of dt unscaled seconds. Calling it from inside a frame (a callback or a routine) is a
    // checked failure: the running frame would be left half done.
    void Step(float dt);
    bool InStep() const { return m_stepping; }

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
    int64_t UtcOffsetTicks() const { return m_wallClock->UtcOffsetTicks(); }
    bool InFixedStep() const { return m_inFixedStep; }
    bool InEndOfFrame() const { return m_inEndOfFrame; }

    // Routines.
    RoutineHandle StartRoutine(Routine routine, Component* owner);
    void StopRoutine(const RoutineHandle& handle);
    void StopRoutines(const Component* owner);
    bool IsRoutineRunning(uint64_t id) const;
    size_t RunningRoutineCount() const;

    // Grows whenever an object or component is marked as being destroyed and whenever an object changes
    // parent (which can put it under one being destroyed, or take it out): what keeps which objects are on
    // their way out need look again only when it has grown.
    uint64_t DestroyMarks() const { return m_destroyMarks; }
    void NoteReparent() { ++m_destroyMarks; }
    void BroadcastApplicationPause(bool paused);

    // Scratch stack for snapshots of the lists a walk's callbacks may change; a walk pushes its snapshot,
    // reads it by index (nested walks push above it) and pops it.
    std::vector<Object*>& WalkStack() { return m_walkStack; }

private:
    // The bookkeeping below is the engine's own, reached by the object model's classes and the scopes.
    friend class Object;
    friend class GameObject;
    friend class Component;
    friend class SceneManager;
    friend class FreeHold;
    friend class DeferAwakeScope;

    // While any scope is open, Awake/OnEnable of new or activated components wait until the last one
    // closes, so an object made in several steps wakes up complete, as an instantiated template does.
    // Use DeferAwakeScope.
    void BeginDeferAwake() { ++m_deferAwake; }
    void EndDeferAwake();

    // Component bookkeeping, called by GameObject and Component.
    void Refresh(Component& component);
    void OnComponentGone(Component& component);
    void QueueDestroy(Object& object);

    // While a hold is open (a frame, a routine step, a walk over objects whose callbacks may destroy
    // anything), destroyed objects keep their memory, so the loop or routine that is still inside one does
    // not touch freed memory; the last hold to close frees them, oldest first. Use FreeHold.
    void HoldFrees() { ++m_freeHolds; }
    void ReleaseFrees();
    // Frees a destroyed (already torn down) object now, or when the last hold closes.
    void Bury(std::unique_ptr<Object> object);

    struct CallbackList {
        std::vector<Component*> items;
        size_t holes = 0;
        int iterating = 0;
    };
    enum ListId { kUpdateList = 0, kLateList = 1, kFixedList = 2 };

    void TearDown();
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

    friend class WorldScope;
    static Engine* s_current;
    // Current before this world was made; the world becomes current again when this one dies first.
    std::shared_ptr<Engine*> m_token = std::make_shared<Engine*>(this);
    std::weak_ptr<Engine*> m_previous;

    struct ServiceEntry {
        const void* tag;
        std::unique_ptr<WorldService> service;
    };
    WorldService* FindServiceByTag(const void* tag) const;
    WorldService& AddService(const void* tag, std::unique_ptr<WorldService> service);
    std::vector<ServiceEntry> m_services;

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
    bool m_stepping = false;

    CallbackList m_lists[3];
    std::vector<Ref<Component>> m_starts;
    std::vector<Ref<Component>> m_deferred;
    int m_deferAwake = 0;
    std::vector<Ref<Object>> m_destroyQueue;
    uint64_t m_destroyMarks = 0;
    int m_freeHolds = 0;
    std::vector<std::unique_ptr<Object>> m_graveyard;
    std::vector<std::unique_ptr<Object>> m_spareGraveyard;
    std::vector<Object*> m_walkStack;

    struct PhaseEntry {
        uint64_t id;
        std::shared_ptr<std::function<void()>> callback;  // shared: the frame loop copies it cheaply
    };
    std::shared_ptr<std::vector<PhaseEntry>> m_phases[6];
    uint64_t m_nextPhaseId = 1;

    std::vector<std::unique_ptr<detail::RoutineSlot>> m_routines;
    std::vector<std::unique_ptr<detail::RoutineSlot>> m_spareRoutines;  // reaped, for the next starts
    uint64_t m_nextRoutineId = 1;

    std::unique_ptr<SceneManager> m_scenes;
};

// Makes a world current for a scope (setting up or inspecting one of several worlds). The world that was
// current before becomes current again at its end, or none when that world has died inside the scope.
class WorldScope {
public:
    explicit WorldScope(Engine& world) {
        if (Engine::s_current) m_previous = Engine::s_current->m_token;
        Engine::s_current = &world;
    }
    ~WorldScope() {
        const auto previous = m_previous.lock();
        Engine::s_current = previous ? *previous : nullptr;
    }
    WorldScope(const WorldScope&) = delete;
    WorldScope& operator=(const WorldScope&) = delete;

private:
    std::weak_ptr<Engine*> m_previous;
};

template <class T>
T& Engine::Service() {
    static_assert(std::is_base_of_v<WorldService, T>);
    if (WorldService* found = FindServiceByTag(&detail::kServiceTag<T>)) return static_cast<T&>(*found);
    std::unique_ptr<T> made;
    if constexpr (std::is_constructible_v<T, Engine&>) {
        made = std::make_unique<T>(*this);
    } else {
        made = std::make_unique<T>();
    }
    return static_cast<T&>(AddService(&detail::kServiceTag<T>, std::move(made)));
}

template <class T>
T* Engine::FindService() const {
    return static_cast<T*>(FindServiceByTag(&detail::kServiceTag<T>));
}

// RAII form of HoldFrees / ReleaseFrees.
class FreeHold {
public:
    explicit FreeHold(Engine& engine) : m_engine(engine) { m_engine.HoldFrees(); }
    ~FreeHold() { m_engine.ReleaseFrees(); }
    FreeHold(const FreeHold&) = delete;
    FreeHold& operator=(const FreeHold&) = delete;

private:
    Engine& m_engine;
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
