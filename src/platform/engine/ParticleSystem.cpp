/*
 * Plays particle effects by keeping counts rather than particles. Each frame Update scales the
 * frame time, Advance cuts it into short substeps, and Step ages the live batches and then emits
 * new ones, both from bursts and from the rate. AddParticles is the one place that adds particles,
 * and every removal lowers the total with the batches, so m_count stays the sum of the batch
 * counts. The playback calls only change flags, time and batches, on this system or through a
 * depth-first walk on those below it too.
 */
#include "platform/engine/ParticleSystem.h"

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

namespace platform::engine {

namespace {

// The first particle system at or under `object` (inactive ones included, in hierarchy order) for which
// `f` says true. The callers change particle state only, so the walk collects nothing first.
template <class F>
ParticleSystem* FindSystem(const GameObject& object, F& f) {
    for (size_t i = 0; i < object.ComponentCount(); ++i) {
        Component& c = object.ComponentAt(i);
        if (c.IsDestroyPending()) continue;
        if (auto* system = c.As<ParticleSystem>(); system && f(*system)) return system;
    }
    for (size_t i = 0; i < object.ChildCount(); ++i) {
        if (ParticleSystem* found = FindSystem(object.ChildAt(i), f)) return found;
    }
    return nullptr;
}

}  // namespace

template <class F>
void ParticleSystem::ForEachSystem(bool withChildren, F&& f) {
    if (!withChildren) {
        f(*this);
        return;
    }
    // Answering false keeps the search going, so FindSystem visits the whole subtree instead of
    // stopping at the first system.
    auto each = [&f](ParticleSystem& system) {
        f(system);
        return false;
    };
    FindSystem(GetGameObject(), each);
}

void ParticleSystem::Play(bool withChildren) {
    ForEachSystem(withChildren, [](ParticleSystem& s) {
        if (s.m_paused) {
            s.m_paused = false;
            return;
        }
        // A one-shot that is done emitting still counts as playing until its last particle dies,
        // so Play has no effect in that time.
        if (s.m_playing) return;
        s.m_playing = true;
        s.m_emitting = true;
        s.m_time = 0;
        s.m_emitCarry = 0;
    });
}

void ParticleSystem::Stop(bool withChildren, StopBehavior behavior) {
    ForEachSystem(withChildren, [behavior](ParticleSystem& s) {
        s.m_playing = false;
        s.m_paused = false;
        s.m_emitting = false;
        s.m_time = 0;
        s.m_emitCarry = 0;
        if (behavior == StopBehavior::StopEmittingAndClear) {
            s.m_batches.clear();
            s.m_count = 0;
        }
    });
}

void ParticleSystem::Pause(bool withChildren) {
    ForEachSystem(withChildren, [](ParticleSystem& s) { s.m_paused = true; });
}

void ParticleSystem::Clear(bool withChildren) {
    ForEachSystem(withChildren, [](ParticleSystem& s) {
        s.m_batches.clear();
        s.m_count = 0;
    });
}

void ParticleSystem::Simulate(float seconds, bool withChildren, bool restart) {
    ForEachSystem(withChildren, [seconds, restart](ParticleSystem& s) {
        // No children here: the walk already reaches each of them and restarts it in turn.
        if (restart) s.Stop(false, StopBehavior::StopEmittingAndClear);
        s.m_paused = false;
        if (!s.m_playing) {
            s.m_playing = true;
            s.m_emitting = true;
        }
        s.Advance(seconds);
    });
}

void ParticleSystem::Emit(int count) {
    AddParticles(count);
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    if (m_emitting || m_count > 0) return true;
    if (!withChildren) return false;
    auto alive = [](const ParticleSystem& system) { return system.m_emitting || system.m_count > 0; };
    return FindSystem(GetGameObject(), alive) != nullptr;
}

void ParticleSystem::OnEnable() {
    if (m_playOnAwake) Play(false);
}

// Also drops the pause, so that Play on the next enable starts from time 0 instead of resuming.
void ParticleSystem::OnDisable() {
    Stop(false, StopBehavior::StopEmittingAndClear);
}

void ParticleSystem::Update() {
    if (m_paused) return;
    // A stopped system with live particles must still advance, or those left by StopEmitting would
    // never age out.
    if (!m_playing && m_count == 0) return;
    Advance((m_useUnscaledTime ? engine::Time::UnscaledDeltaTime() : engine::Time::DeltaTime()) * m_simulationSpeed);
}

void ParticleSystem::Advance(float dt) {
    while (dt > 0) {
        const float step = std::min(dt, kMaxSubstep);
        Step(step);
        dt -= step;
    }
}

void ParticleSystem::Step(float dt) {
    // Age first: particles born in this step have their whole lifetime ahead.
    for (Batch& batch : m_batches) batch.remaining -= dt;
    while (!m_batches.empty() && m_batches.front().remaining <= 0) {
        m_count -= m_batches.front().count;
        m_batches.pop_front();
    }

    float remaining = dt;
    while (remaining > 0 && m_emitting) {
        const float toEnd = m_duration - m_time;
        const bool cycleEnds = remaining >= toEnd;
        // SetDuration may have cut the cycle below m_time; the clamp then ends the cycle with an
        // empty span instead of emitting a negative amount.
        const float span = cycleEnds ? std::max(toEnd, 0.0f) : remaining;
        EmitBursts(m_time, m_time + span);
        m_emitCarry += m_rateOverTime * span;
        // The fraction waits for the next span: 50 per second over 0.03 s gives 1.5, so one
        // particle is added and 0.5 carried. Particles refused by the maximum are not owed later.
        const auto whole = static_cast<int>(std::floor(m_emitCarry));
        m_emitCarry -= static_cast<float>(whole);
        AddParticles(whole);
        remaining -= span;
        if (!cycleEnds) {
            m_time += span;
        } else if (m_loop) {
            // What is left of the step runs on in the new cycle: at 4.99 of 5 s, a step of 0.03
            // spends 0.01 here and 0.02 from time 0.
            m_time = 0;
        } else {
            m_time = m_duration;
            m_emitting = false;
        }
    }

    // A finished one-shot effect stops by itself once its last particle is gone.
    if (m_playing && !m_emitting && m_count == 0) {
        m_playing = false;
        m_time = 0;
    }
}

void ParticleSystem::EmitBursts(float from, float to) {
    for (const ParticleBurst& burst : m_bursts) {
        // A cycle's start includes time 0; its end belongs to the next cycle.
        if (burst.time >= from && (burst.time < to || (from == 0 && burst.time == 0))) AddParticles(burst.count);
    }
}

void ParticleSystem::AddParticles(int count) {
    // With 995 live of 1000, a request for 20 adds 5. If the maximum was lowered below the live
    // count, the result is negative and nothing is added or removed.
    count = std::min(count, m_maxParticles - m_count);
    if (count <= 0) return;
    // The exact compare holds for a batch not aged since it was added, so bursts and rate emission
    // of one step share a batch.
    if (!m_batches.empty() && m_batches.back().remaining == m_startLifetime) {
        m_batches.back().count += count;
    } else {
        m_batches.push_back({m_startLifetime, count});
    }
    m_count += count;
}

}  // namespace platform::engine
