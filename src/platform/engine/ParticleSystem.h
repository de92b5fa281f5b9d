// A particle effect as data: timing, emission and the number of live particles over time. Particles are
// counted in batches that share a birth time, not simulated one by one; the front end draws the effect
// from the count and the start settings.
#pragma once

#include <algorithm>
#include <deque>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace platform::engine {

struct ParticleBurst {
    float time = 0;  // seconds into each cycle
    int count = 0;
};

enum class ParticleSystemStopBehavior { StopEmittingAndClear, StopEmitting };

class ParticleSystem final : public Component {
public:
    using StopBehavior = ParticleSystemStopBehavior;

    // Settings.
    float Duration() const { return m_duration; }
    void SetDuration(float seconds) { m_duration = std::max(seconds, kMinDuration); }
    bool Loop() const { return m_loop; }
    void SetLoop(bool loop) { m_loop = loop; }
    float StartLifetime() const { return m_startLifetime; }
    void SetStartLifetime(float seconds) { m_startLifetime = std::max(seconds, 0.0f); }
    float StartSize() const { return m_startSize; }
    void SetStartSize(float size) { m_startSize = size; }
    Color StartColor() const { return m_startColor; }
    void SetStartColor(Color color) { m_startColor = color; }
    // Particles per second while emitting.
    float EmissionRateOverTime() const { return m_rateOverTime; }
    void SetEmissionRateOverTime(float rate) { m_rateOverTime = std::max(rate, 0.0f); }
    const std::vector<ParticleBurst>& Bursts() const { return m_bursts; }
    void SetBursts(std::vector<ParticleBurst> bursts) { m_bursts = std::move(bursts); }
    void AddBurst(ParticleBurst burst) { m_bursts.push_back(burst); }
    int MaxParticles() const { return m_maxParticles; }
    void SetMaxParticles(int max) { m_maxParticles = std::max(max, 0); }
    bool PlayOnAwake() const { return m_playOnAwake; }
    void SetPlayOnAwake(bool play) { m_playOnAwake = play; }
    float SimulationSpeed() const { return m_simulationSpeed; }
    void SetSimulationSpeed(float speed) { m_simulationSpeed = std::max(speed, 0.0f); }
    // Advance with unscaled frame time (effects that play while the game is paused).
    bool UseUnscaledTime() const { return m_useUnscaledTime; }
    void SetUseUnscaledTime(bool unscaled) { m_useUnscaledTime = unscaled; }

    // Playback. withChildren also reaches the particle systems of child objects.
    // Play starts emitting (from time 0 unless paused, when it resumes); on a playing system it does nothing.
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, StopBehavior behavior = StopBehavior::StopEmitting);
    void Pause(bool withChildren = true);
    // Removes the live particles; playback goes on.
    void Clear(bool withChildren = true);
    // Advances the system by `seconds` at once (after restarting it when `restart`), playing it if stopped.
    void Simulate(float seconds, bool withChildren = true, bool restart = true);
    // Adds particles now, up to the maximum, whether playing or not.
    void Emit(int count);

    bool IsPlaying() const { return m_playing && !m_paused; }
    bool IsPaused() const { return m_paused; }
    bool IsStopped() const { return !m_playing && !m_paused; }
    bool IsEmitting() const { return m_emitting && !m_paused; }
    // Emitting or holding live particles (itself, or a child too with withChildren).
    bool IsAlive(bool withChildren = true) const;
    int ParticleCount() const { return m_count; }
    // Seconds into the current cycle.
    float Time() const { return m_time; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    static constexpr float kMinDuration = 0.05f;
    // Longest stretch advanced in one piece, so large steps still age particles born along the way.
    static constexpr float kMaxSubstep = 1.0f / 30.0f;

    struct Batch {
        float remaining;  // lifetime left
        int count;
    };

    template <class F>
    void ForEachSystem(bool withChildren, F&& f);
    void Advance(float dt);
    void Step(float dt);
    void EmitBursts(float from, float to);
    void AddParticles(int count);

    float m_duration = 5;
    bool m_loop = true;
    float m_startLifetime = 5;
    float m_startSize = 1;
    Color m_startColor = Color::White();
    float m_rateOverTime = 10;
    std::vector<ParticleBurst> m_bursts;
    int m_maxParticles = 1000;
    bool m_playOnAwake = true;
    float m_simulationSpeed = 1;
    bool m_useUnscaledTime = false;

    bool m_playing = false;
    bool m_paused = false;
    bool m_emitting = false;
    float m_time = 0;
    float m_emitCarry = 0;
    int m_count = 0;
    std::deque<Batch> m_batches;  // oldest first
};

}  // namespace platform::engine
