/*
 * Keeps each source's playback state and clock on the engine side and forwards the matching
 * commands to the current world's backend, keyed by the source's instance id. Play and PlayOneShot
 * start the clocks, Update advances them and retires finished sounds, and IsPlaying reads only
 * this state, without asking the backend. Listener volume and pause are stored per world, so they
 * can be handed to a backend that is set later.
 */
#include "platform/engine/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace platform::engine {

namespace {
// The backend and the listener of one world.
struct AudioState final : WorldService {
    NullAudioBackend nullBackend;
    IAudioBackend* backend = nullptr;
    float listenerVolume = 1;
    bool listenerPaused = false;

    IAudioBackend& Backend() { return backend ? *backend : nullBackend; }
};

AudioState& Audio() {
    return Engine::Require().Service<AudioState>();
}
}  // namespace

IAudioBackend& AudioSettings::Backend() {
    return Audio().Backend();
}

void AudioSettings::SetBackend(IAudioBackend* backend) {
    AudioState& audio = Audio();
    audio.backend = backend;
    // The new backend may not have heard the earlier listener calls, so the stored volume and
    // pause are sent to it at once.
    audio.Backend().SetListenerVolume(audio.listenerVolume);
    audio.Backend().SetListenerPaused(audio.listenerPaused);
}

float AudioListener::Volume() {
    return Audio().listenerVolume;
}

void AudioListener::SetVolume(float volume) {
    AudioState& audio = Audio();
    audio.listenerVolume = std::max(volume, 0.0f);
    audio.Backend().SetListenerVolume(audio.listenerVolume);
}

bool AudioListener::Pause() {
    return Audio().listenerPaused;
}

void AudioListener::SetPause(bool paused) {
    AudioState& audio = Audio();
    audio.listenerPaused = paused;
    audio.Backend().SetListenerPaused(paused);
}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
    if (clip == m_clip) return;
    if (m_playing) {
        m_playing = false;
        m_paused = false;
        m_time = 0;
        AudioSettings::Backend().Stop(InstanceId());
    }
    m_clip = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
    m_volume = std::clamp(volume, 0.0f, 1.0f);
    AudioSettings::Backend().SetVolume(InstanceId(), EffectiveVolume());
}

void AudioSource::SetPitch(float pitch) {
    m_pitch = std::clamp(pitch, -3.0f, 3.0f);
    AudioSettings::Backend().SetPitch(InstanceId(), m_pitch);
}

void AudioSource::SetMute(bool mute) {
    // m_volume is left alone, so unmuting brings back the last volume set, even one set during the
    // mute.
    m_mute = mute;
    AudioSettings::Backend().SetVolume(InstanceId(), EffectiveVolume());
}

void AudioSource::Play() {
    if (!m_clip) return;
    m_playing = true;
    m_paused = false;
    m_time = 0;
    AudioSettings::Backend().Play(InstanceId(), *m_clip, EffectiveVolume(), m_pitch, m_loop);
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
    if (!clip) {
        Log::Warning("PlayOneShot was called with a null AudioClip.");
        return;
    }
    AudioSettings::Backend().PlayOneShot(InstanceId(), *clip, EffectiveVolume() * std::max(volumeScale, 0.0f), m_pitch);
    // Read before the move below: braces are evaluated left to right, so clip would already be
    // empty by then.
    const float length = clip->Length();
    m_oneShots.push_back({std::move(clip), length});
}

void AudioSource::Stop() {
    // Taken before the state is cleared; a source with nothing going sends no Stop to the backend.
    const bool sounding = m_playing || !m_oneShots.empty();
    m_playing = false;
    m_paused = false;
    m_time = 0;
    m_oneShots.clear();
    if (sounding) AudioSettings::Backend().Stop(InstanceId());
}

void AudioSource::Pause() {
    if (m_paused || (!m_playing && m_oneShots.empty())) return;
    m_paused = true;
    AudioSettings::Backend().Pause(InstanceId());
}

void AudioSource::UnPause() {
    if (!m_paused) return;
    m_paused = false;
    AudioSettings::Backend().UnPause(InstanceId());
}

bool AudioSource::IsPlaying() const {
    return !m_paused && (m_playing || !m_oneShots.empty());
}

void AudioSource::OnEnable() {
    if (m_playOnAwake) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::Update() {
    // A listener pause freezes the clocks but leaves m_paused alone, so IsPlaying() stays true for
    // a source that was playing.
    if (m_paused || AudioListener::Pause()) return;
    // Sound runs on the real clock: the game's time scale does not slow it down.
    const float advance = engine::Time::UnscaledDeltaTime() * std::fabs(m_pitch);
    if (m_playing && m_clip) {
        m_time += advance;
        const float length = m_clip->Length();
        if (m_loop) {
            // Wraps and keeps the overshoot: 2.3 s into a 2 s clip becomes 0.3 s. The length check
            // is needed because fmod by zero gives NaN.
            if (length > 0) m_time = std::fmod(m_time, length);
        } else if (m_time >= length) {
            m_playing = false;
            m_time = 0;
        }
    }
    // Counted in clip seconds, so at pitch 2 a 1 s one-shot ends after 0.5 s of real time, and at
    // pitch 0 it does not run down.
    for (OneShot& shot : m_oneShots) shot.remaining -= advance;
    std::erase_if(m_oneShots, [](const OneShot& shot) { return shot.remaining <= 0; });
}

}  // namespace platform::engine
