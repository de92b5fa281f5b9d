// Sound playback: clips, sources that play them, the listener's master volume and pause, and the
// backend seam that turns it into sound. Sources keep their own clock, so IsPlaying() answers the same
// with the null backend (headless runs, tests) as with a real one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"

namespace platform::engine {

// A loaded sound: a name, the asset key the backend plays it by, and its length.
class AudioClip {
public:
    AudioClip(std::string name, float lengthSeconds, std::string key = {})
        : m_name(std::move(name)), m_key(key.empty() ? m_name : std::move(key)), m_length(lengthSeconds) {}

    const std::string& Name() const { return m_name; }
    const std::string& Key() const { return m_key; }
    float Length() const { return m_length; }

private:
    std::string m_name;
    std::string m_key;
    float m_length;
};

// What actually makes sound. Sources are told apart by their instance id; volumes are the source's
// own (mute and volume scale applied), before the listener's master volume.
class IAudioBackend {
public:
    virtual ~IAudioBackend() = default;
    virtual void Play(uint64_t sourceId, const AudioClip& clip, float volume, float pitch, bool loop) = 0;
    virtual void PlayOneShot(uint64_t sourceId, const AudioClip& clip, float volume, float pitch) = 0;
    virtual void Stop(uint64_t sourceId) = 0;
    virtual void Pause(uint64_t sourceId) = 0;
    virtual void UnPause(uint64_t sourceId) = 0;
    virtual void SetVolume(uint64_t sourceId, float volume) = 0;
    virtual void SetPitch(uint64_t sourceId, float pitch) = 0;
    virtual void SetListenerVolume(float volume) = 0;
    virtual void SetListenerPaused(bool paused) = 0;
};

class NullAudioBackend final : public IAudioBackend {
public:
    void Play(uint64_t, const AudioClip&, float, float, bool) override {}
    void PlayOneShot(uint64_t, const AudioClip&, float, float) override {}
    void Stop(uint64_t) override {}
    void Pause(uint64_t) override {}
    void UnPause(uint64_t) override {}
    void SetVolume(uint64_t, float) override {}
    void SetPitch(uint64_t, float) override {}
    void SetListenerVolume(float) override {}
    void SetListenerPaused(bool) override {}
};

// The current world's backend (Engine::Current()).
class AudioSettings {
public:
    // The backend in use; a null backend unless one was set.
    static IAudioBackend& Backend();
    // Not owned; the caller keeps it alive until it sets another (or null) back, or the world ends.
    static void SetBackend(IAudioBackend* backend);
};

// The ear of the game: one master volume and a global pause for every source of the current world;
// a world starts at volume 1, not paused.
class AudioListener {
public:
    static float Volume();
    static void SetVolume(float volume);
    static bool Pause();
    static void SetPause(bool paused);
};

class AudioSource final : public Component {
public:
    const std::shared_ptr<const AudioClip>& Clip() const { return m_clip; }
    // Changing the clip stops what the source was playing.
    void SetClip(std::shared_ptr<const AudioClip> clip);
    float Volume() const { return m_volume; }
    void SetVolume(float volume);
    float Pitch() const { return m_pitch; }
    void SetPitch(float pitch);
    bool Loop() const { return m_loop; }
    void SetLoop(bool loop) { m_loop = loop; }
    bool Mute() const { return m_mute; }
    void SetMute(bool mute);
    bool PlayOnAwake() const { return m_playOnAwake; }
    void SetPlayOnAwake(bool play) { m_playOnAwake = play; }
    // Seconds into the clip.
    float Time() const { return m_time; }

    // Plays the clip from its start; without a clip nothing happens.
    void Play();
    // Plays `clip` once over whatever else plays, at volume × volumeScale; the source's clip stays.
    void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1.0f);
    // Stops the clip and the one-shots.
    void Stop();
    void Pause();
    void UnPause();
    // The clip or a one-shot is sounding (not paused).
    bool IsPlaying() const;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    struct OneShot {
        std::shared_ptr<const AudioClip> clip;
        float remaining;  // seconds of clip left
    };

    float EffectiveVolume() const { return m_mute ? 0.0f : m_volume; }

    std::shared_ptr<const AudioClip> m_clip;
    float m_volume = 1;
    float m_pitch = 1;
    bool m_loop = false;
    bool m_mute = false;
    bool m_playOnAwake = true;

    bool m_playing = false;
    bool m_paused = false;
    float m_time = 0;
    std::vector<OneShot> m_oneShots;
};

}  // namespace platform::engine
