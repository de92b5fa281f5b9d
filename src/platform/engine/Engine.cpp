#include "platform/engine/Engine.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "platform/engine/Check.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace platform::engine {

Engine* Engine::s_current = nullptr;

Engine::Engine(IClock* clock, IWallClock* wallClock) {
    if (!clock) {
        m_ownedClock = std::make_unique<SystemClock>();
        clock = m_ownedClock.get();
    }
    if (!wallClock) {
        m_ownedWallClock = std::make_unique<SystemWallClock>();
        wallClock = m_ownedWallClock.get();
    }
    m_clock = clock;
    m_wallClock = wallClock;
    m_startReal = m_clock->Now();
    for (auto& p : m_phases) p = std::make_shared<std::vector<PhaseEntry>>();
    if (s_current) m_previous = s_current->m_token;
    s_current = this;
    // Built after the world has become current, so code in the scene manager's constructor can
    // already reach it through Current().
    m_scenes = std::make_unique<SceneManager>();
}

Engine::~Engine() {
    TearDown();
    // With world A made before B, destroying B makes A current again. Destroying A first leaves B
    // current, and when B goes its handle to A has expired, so no world is current.
    if (s_current == this) {
        const auto previous = m_previous.lock();
        s_current = previous ? *previous : nullptr;
    }
}

void Engine::TearDown() {
    WorldScope current(*this);  // what dies with the world reaches this world's services
    m_scenes->Close();
    for (auto& object : m_graveyard) object.reset();
    m_graveyard.clear();
    // A routine's locals may stop or start routines as they die: its frame leaves the list first.
    while (!m_routines.empty()) {
        const auto routines = std::exchange(m_routines, {});
        for (const auto& slot : routines) {
            slot->stopped = true;
            if (const auto root = std::exchange(slot->root, {})) root.destroy();
        }
    }
    m_scenes.reset();
    // Phase callbacks go before the services they may use as they die (a command kept alive by one).
    for (bool any = true; any;) {
        any = false;
        for (auto& list : m_phases) {
            if (list->empty()) continue;
            any = true;
            const auto dropped = std::exchange(*list, {});
        }
    }
    // Services go last, newest first: an older service may be used by a newer one while it dies.
    while (!m_services.empty()) {
        auto service = std::move(m_services.back().service);
        m_services.pop_back();
        service.reset();
    }
}

WorldService* Engine::FindServiceByTag(const void* tag) const {
    for (const auto& entry : m_services) {
        if (entry.tag == tag) return entry.service.get();
    }
    return nullptr;
}

WorldService& Engine::AddService(const void* tag, std::unique_ptr<WorldService> service) {
    // A service that asks for another in its constructor gets that one stored first, so the one it
    // needs is torn down after it. References stay valid when the vector grows, as each service
    // has its own allocation.
    m_services.push_back({tag, std::move(service)});
    return *m_services.back().service;
}

Engine& Engine::Require() {
    if (!s_current) throw std::logic_error("No Engine is running; create one (tests: use TestWorld) first.");
    return *s_current;
}

Connection Engine::AddPhaseCallback(EnginePhase phase, std::function<void()> callback) {
    const uint64_t id = m_nextPhaseId++;
    auto& list = m_phases[static_cast<size_t>(phase)];
    list->push_back({id, std::make_shared<std::function<void()>>(std::move(callback))});
    // The connection holds the list weakly, so it may outlive the engine. Disconnecting only
    // empties the entry, since erasing it would shift the indexes under a running RunPhase;
    // RunPhase drops empty entries when its pass is over.
    std::weak_ptr<std::vector<PhaseEntry>> weak = list;
    return Connection([weak, id] {
        if (auto l = weak.lock()) {
            auto it = std::find_if(l->begin(), l->end(), [id](const PhaseEntry& e) { return e.id == id; });
            if (it != l->end()) it->callback = nullptr;
        }
    });
}

void Engine::RunPhase(EnginePhase phase) {
    auto& list = *m_phases[static_cast<size_t>(phase)];
    // The count is fixed up front: a callback added during the pass first runs the next time this
    // phase does.
    const size_t n = list.size();
    for (size_t i = 0; i < n && i < list.size(); ++i) {
        if (list[i].callback) {
            auto cb = list[i].callback;  // a callback may disconnect itself
            (*cb)();
        }
    }
    std::erase_if(list, [](const PhaseEntry& e) { return !e.callback; });
}

void Engine::Step(float dt) {
    ENGINE_CHECK(!m_stepping,
                 "Engine::Step called from inside a step (a callback or routine); let the running frame finish");
    WorldScope current(*this);
    FreeHold hold(*this);
    struct Stepping {
        bool& flag;
        explicit Stepping(bool& f) : flag(f) { flag = true; }
        ~Stepping() { flag = false; }
    } stepping(m_stepping);
    if (dt < 0) dt = 0;
    ++m_frameCount;
    m_unscaledDeltaTime = dt;
    // With dt 0.1 and a time scale of 0.5, game time moves by 0.05 and unscaled time by 0.1.
    m_deltaTime = dt * m_timeScale;
    m_unscaledTime += dt;
    m_time += m_deltaTime;

    // Single scene loads asked for inside a phase run at its end (SceneManager::RunDeferredLoads).
    m_scenes->ProcessPending();
    RunPhase(EnginePhase::Input);
    m_scenes->RunDeferredLoads();
    RunStarts();
    m_scenes->RunDeferredLoads();

    // Time left over carries to the next frame: 0.05 s at the default step of 0.02 gives two fixed
    // steps and leaves 0.01. The cap limits catching up: from an empty accumulator, a one-second
    // frame adds only a third of a second, which is 16 steps. The small tolerance lets a step run
    // when rounding leaves the sum just short, and a step length of zero or less runs none instead
    // of looping forever.
    m_fixedAccumulator += std::min(m_deltaTime, m_maximumDeltaTime);
    const float frameDelta = m_deltaTime;
    while (m_fixedDeltaTime > 0 && m_fixedAccumulator + 1e-9 >= m_fixedDeltaTime) {
        m_fixedAccumulator -= m_fixedDeltaTime;
        m_inFixedStep = true;
        // Code that reads DeltaTime inside a fixed step sees the step's length; the frame's own
        // value is put back after the loop.
        m_deltaTime = m_fixedDeltaTime;
        RunList(kFixedList, &Component::FixedUpdate);
        RunPhase(EnginePhase::FixedStep);
        m_inFixedStep = false;
        m_scenes->RunDeferredLoads();
    }
    m_deltaTime = frameDelta;

    // A second pass, so components enabled during the fixed steps get their Start before their
    // first Update.
    RunStarts();
    m_scenes->RunDeferredLoads();
    RunList(kUpdateList, &Component::Update);
    RunPhase(EnginePhase::Update);
    m_scenes->RunDeferredLoads();
    ResumeRoutines(false);
    m_scenes->RunDeferredLoads();
    RunPhase(EnginePhase::Tweens);
    m_scenes->RunDeferredLoads();
    RunList(kLateList, &Component::LateUpdate);
    RunPhase(EnginePhase::LateUpdate);
    m_scenes->RunDeferredLoads();

    m_inEndOfFrame = true;
    // Objects destroyed during the frame go before the end-of-frame waits resume; the later run
    // takes those destroyed by these waits, the hooks and the loads.
    RunDestroys();
    ResumeRoutines(true);
    RunPhase(EnginePhase::EndOfFrame);
    m_scenes->RunDeferredLoads();
    RunDestroys();
    // An OnDestroy of those last destroys may still ask for a load: it belongs to this frame too.
    while (m_scenes->HasDeferredLoads()) {
        m_scenes->RunDeferredLoads();
        RunDestroys();
    }
    m_inEndOfFrame = false;
    ReapRoutines();
}

void Engine::ReleaseFrees() {
    if (--m_freeHolds > 0) return;
    // A destructor may destroy more; those join the next round.
    while (!m_graveyard.empty()) {
        // The two lists trade storage, so that burying allocates only when more die than ever before.
        std::vector<std::unique_ptr<Object>> dead = std::move(m_spareGraveyard);
        dead.swap(m_graveyard);
        ++m_freeHolds;
        for (auto& object : dead) object.reset();
        --m_freeHolds;
        dead.clear();
        if (dead.capacity() > m_spareGraveyard.capacity()) m_spareGraveyard = std::move(dead);
    }
}

void Engine::Bury(std::unique_ptr<Object> object) {
    if (!object) return;
    if (m_freeHolds > 0) {
        m_graveyard.push_back(std::move(object));
    } else {
        object.reset();
    }
}

// ---- components ----

void Engine::Refresh(Component& c) {
    // Refresh compares what the component should be with what it is, so a repeated call with
    // nothing changed does nothing. One that is pending destruction but still live goes on, as it
    // is still owed its OnDisable.
    if (c.m_destroyPending && !c.m_live) return;
    // A callback may destroy the component (or its object) at once: the hold keeps its memory, and the
    // gone flag says so.
    FreeHold hold(*this);
    // Awake depends on the object being active, not on the component being enabled: a disabled
    // component on an active object wakes but gets no OnEnable.
    if (c.GetGameObject().ActiveInHierarchy() && !c.m_awoken) {
        if (m_deferAwake > 0) {
            m_deferred.emplace_back(c);
            return;
        }
        // Set before the call, so a SetEnabled inside Awake can't run Awake twice.
        c.m_awoken = true;
        c.Awake();
        if (c.m_gone) return;
    }
    // Worked out after Awake, which may have changed the enabled flag or the object's activity.
    const bool want = c.m_enabled && c.GetGameObject().ActiveInHierarchy() && c.m_awoken && !c.m_destroyPending;
    if (want && !c.m_live) {
        c.m_live = true;
        c.OnEnable();
        if (c.m_gone || !c.m_live) return;
        // A component that has had its Start goes straight back to the per-frame lists; a new one
        // waits for RunStarts. The queued flag stops a second entry when it is disabled and
        // enabled again before then.
        if (c.m_started) {
            Register(c);
        } else if (!c.m_startQueued) {
            c.m_startQueued = true;
            m_starts.emplace_back(c);
        }
    } else if (!want && c.m_live) {
        c.m_live = false;
        // Off the lists before OnDisable, so the per-frame callbacks stop at once, even in the
        // pass now running. Refresh stops no routines.
        Unregister(c);
        c.OnDisable();
    }
}

void Engine::EndDeferAwake() {
    ENGINE_CHECK(m_deferAwake > 0, "EndDeferAwake without BeginDeferAwake");
    if (--m_deferAwake > 0) return;
    auto deferred = std::move(m_deferred);
    m_deferred.clear();
    for (auto& ref : deferred) {
        if (Component* c = ref.Get()) Refresh(*c);
    }
}

void Engine::RunStarts() {
    // Index loop: a Start may add components whose Start runs in the same pass.
    for (size_t i = 0; i < m_starts.size(); ++i) {
        Component* c = m_starts[i].Get();
        if (!c) continue;
        // Cleared even when Start is then skipped: a component disabled before its Start must be
        // able to queue again when it is next enabled.
        c->m_startQueued = false;
        if (!c->m_live || c->m_started) continue;
        c->m_started = true;
        c->Start();
        // Start may have disabled or destroyed the component, so only one that is still live is
        // registered.
        if (c->m_live) Register(*c);
    }
    m_starts.clear();
}

void Engine::Register(Component& c) {
    for (int id = 0; id < 3; ++id) {
        // Bit and list share a number: a mask of 5 (Update and FixedUpdate) enters lists 0 and 2.
        // An index of 0 or more means it is already listed.
        if (!(c.m_callbacks & (1 << id)) || c.m_listIndex[id] >= 0) continue;
        auto& list = m_lists[id];
        c.m_listIndex[id] = static_cast<int32_t>(list.items.size());
        list.items.push_back(&c);
    }
}

void Engine::Unregister(Component& c) {
    for (int id = 0; id < 3; ++id) {
        if (c.m_listIndex[id] < 0) continue;
        auto& list = m_lists[id];
        // A hole is left instead of erasing, so the indexes stored in the other components and in
        // a running RunList stay right.
        list.items[static_cast<size_t>(c.m_listIndex[id])] = nullptr;
        ++list.holes;
        c.m_listIndex[id] = -1;
    }
}

void Engine::OnComponentGone(Component& c) {
    ++m_destroyMarks;  // its object's tree, or it alone, was marked just before
    Unregister(c);
    StopRoutines(&c);
}

void Engine::RunList(ListId id, void (Component::*callback)()) {
    auto& list = m_lists[id];
    ++list.iterating;
    // Components registered during the pass start with the next frame.
    const size_t n = list.items.size();
    for (size_t i = 0; i < n; ++i) {
        // Each slot is read when its turn comes, so a component unregistered earlier in the pass
        // is skipped. Indexing also survives the vector growing under a callback.
        if (Component* c = list.items[i]) (c->*callback)();
    }
    --list.iterating;
    if (list.iterating == 0 && list.holes > 0) Compact(id);
}

void Engine::Compact(ListId id) {
    auto& list = m_lists[id];
    size_t out = 0;
    // Keeps the order of registration: A, hole, C becomes A, C, with C's index going from 2 to 1.
    // The write position never passes the read position, so filling the same vector loses nothing.
    for (Component* c : list.items) {
        if (!c) continue;
        c->m_listIndex[id] = static_cast<int32_t>(out);
        list.items[out++] = c;
    }
    list.items.resize(out);
    list.holes = 0;
}

void Engine::QueueDestroy(Object& object) {
    if (object.m_destroyPending) return;
    object.m_destroyPending = true;
    ++m_destroyMarks;
    m_destroyQueue.emplace_back(object);
}

void Engine::RunDestroys() {
    // OnDestroy may destroy more objects; those go in the same frame.
    while (!m_destroyQueue.empty()) {
        // Taken as a batch, since DestroyNow may queue more and so change the vector being walked.
        auto queue = std::move(m_destroyQueue);
        m_destroyQueue.clear();
        for (auto& ref : queue) {
            if (Object* o = ref.Get()) o->DestroyNow();
        }
    }
}

void Engine::BroadcastApplicationPause(bool paused) {
    FreeHold hold(*this);
    std::vector<Ref<Component>> live;
    // Index 0 stands for the DontDestroyOnLoad scene, so scene k is reached at k + 1. Components
    // are collected first and called afterwards, because a callback may change the scenes or
    // hierarchies being walked.
    for (int i = 0; i < m_scenes->SceneCount() + 1; ++i) {
        const Scene scene = i == 0 ? m_scenes->DontDestroyOnLoadScene() : m_scenes->GetSceneAt(i - 1);
        for (GameObject* root : scene.GetRootGameObjects()) {
            root->ForEachInHierarchy(
                [&](GameObject& go) {
                    for (size_t k = 0; k < go.ComponentCount(); ++k) {
                        if (go.ComponentAt(k).IsActiveAndEnabled()) live.emplace_back(go.ComponentAt(k));
                    }
                },
                false);
        }
    }
    for (auto& ref : live) {
        if (Component* c = ref.Get()) c->OnApplicationPause(paused);
    }
}

// ---- routines ----

RoutineHandle Engine::StartRoutine(Routine routine, Component* owner) {
    // Teardown has already stopped the owner's routines; a new one would outlive it.
    if (owner && owner->m_destroyPending && !owner->m_live) {
        Log::Error("Routine couldn't be started because '" + owner->Name() + "' is being destroyed!");
        return {};
    }
    auto handle = routine.Release();
    if (!handle) return {};
    if (owner) owner->m_startedRoutine = true;
    std::unique_ptr<detail::RoutineSlot> slot;
    if (m_spareRoutines.empty()) {
        slot = std::make_unique<detail::RoutineSlot>();
    } else {
        slot = std::move(m_spareRoutines.back());
        m_spareRoutines.pop_back();
        const detail::RoutineSlot emptied = std::exchange(*slot, {});
    }
    slot->id = m_nextRoutineId++;
    slot->owner = owner;
    slot->root = handle;
    slot->current = handle;
    handle.promise().slot = slot.get();
    detail::RoutineSlot& s = *slot;
    m_routines.push_back(std::move(slot));
    ResumeSlot(s);
    return RoutineHandle(s.id);
}

void Engine::ResumeSlot(detail::RoutineSlot& slot) {
    // The owner may be destroyed inside the step; its memory stays until the step is over, and the routine,
    // stopped with it, ends at its next wait.
    FreeHold hold(*this);
    slot.wait = {};
    slot.running = true;
    slot.current.resume();
    slot.running = false;
    if (slot.done && slot.error) {
        try {
            std::rethrow_exception(slot.error);
        } catch (const std::exception& e) {
            Log::Error(std::string("Routine stopped by an exception: ") + e.what());
        } catch (...) {
            Log::Error("Routine stopped by an unknown exception.");
        }
        slot.error = nullptr;
    }
    if ((slot.done || slot.stopped) && slot.root) std::exchange(slot.root, {}).destroy();
}

bool Engine::WaitSatisfied(const detail::RoutineWait& wait, bool endOfFrame) const {
    using Kind = detail::RoutineWait::Kind;
    // The end-of-frame pass answers only end-of-frame waits, and may do so in the wait's own
    // frame. The others need a later one: with wait.frame at 10, they can end from frame 11 on.
    if (wait.kind == Kind::EndOfFrame) return endOfFrame && m_frameCount >= wait.frame;
    if (endOfFrame || m_frameCount <= wait.frame) return false;
    switch (wait.kind) {
        case Kind::None:
        case Kind::Frame:
            return true;
        case Kind::ScaledTime:
            return m_time + 1e-9 >= wait.until;
        case Kind::RealTime:
            // Reads the clock directly, so this wait runs on when the time scale is 0.
            return RealtimeSinceStartup() + 1e-9 >= wait.until;
        case Kind::Predicate:
            return wait.predicate();
        case Kind::EndOfFrame:
            break;
    }
    return false;
}

void Engine::ResumeRoutines(bool endOfFrame) {
    for (size_t i = 0; i < m_routines.size(); ++i) {
        detail::RoutineSlot& slot = *m_routines[i];
        if (slot.done || slot.stopped || slot.running || !slot.root) continue;
        if (WaitSatisfied(slot.wait, endOfFrame)) ResumeSlot(slot);
    }
}

void Engine::StopRoutine(const RoutineHandle& handle) {
    std::coroutine_handle<> stopped;
    for (auto& slot : m_routines) {
        if (slot->id != handle.Id()) continue;
        slot->stopped = true;
        if (!slot->running) stopped = std::exchange(slot->root, {});
    }
    // After the walk: its locals may stop or start routines as they die.
    if (stopped) stopped.destroy();
}

void Engine::StopRoutines(const Component* owner) {
    if (owner && !owner->m_startedRoutine) return;
    // All are marked before any frame dies: a frame's locals may stop or start routines as they die. Then
    // the marked frames die in list order, found again by index (routines started meanwhile are left alone).
    const size_t n = m_routines.size();
    for (size_t i = 0; i < n; ++i) {
        detail::RoutineSlot& slot = *m_routines[i];
        if (slot.owner == owner && !slot.stopped) slot.stopped = true;
    }
    for (size_t i = 0; i < n && i < m_routines.size(); ++i) {
        detail::RoutineSlot& slot = *m_routines[i];
        if (slot.owner != owner || !slot.stopped || slot.running || !slot.root) continue;
        std::exchange(slot.root, {}).destroy();
    }
}

bool Engine::IsRoutineRunning(uint64_t id) const {
    for (const auto& slot : m_routines) {
        // Finished slots are reaped, but ids only count up and aren't reused, so an old handle
        // reads as not running.
        if (slot->id == id) return !slot->done && !slot->stopped;
    }
    return false;
}

size_t Engine::RunningRoutineCount() const {
    return static_cast<size_t>(
        std::count_if(m_routines.begin(), m_routines.end(), [](const auto& s) { return !s->done && !s->stopped; }));
}

void Engine::ReapRoutines() {
    // Reaped slots are kept for the routines to come. They are emptied once both lists are whole again: a
    // wait's predicate may start or stop routines as it dies.
    const size_t firstReaped = m_spareRoutines.size();
    size_t write = 0;
    for (size_t read = 0; read < m_routines.size(); ++read) {
        std::unique_ptr<detail::RoutineSlot>& slot = m_routines[read];
        if ((slot->done || slot->stopped) && !slot->running && !slot->root) {
            m_spareRoutines.push_back(std::move(slot));
        } else {
            if (write != read) m_routines[write] = std::move(slot);
            ++write;
        }
    }
    m_routines.resize(write);
    // A start from inside takes spare slots from the back and empties them itself.
    for (size_t i = firstReaped; i < m_spareRoutines.size(); ++i) {
        const detail::RoutineSlot emptied = std::exchange(*m_spareRoutines[i], {});
    }
}

}  // namespace platform::engine
