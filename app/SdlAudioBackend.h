// Sound for the window build: SDL's audio device with a small mixer. Clips are synthesised tones (pitch
// from the clip's key), since the game ships no recorded sounds.
#pragma once

#include <SDL.h>

#include <map>
#include <mutex>
#include <vector>

#include "platform/engine/AudioSource.h"

namespace app {

class SdlAudioBackend final : public platform::engine::IAudioBackend {
public:
    SdlAudioBackend();
    ~SdlAudioBackend() override;
    // False when there is no sound device: the engine keeps its null audio device (silence).
    bool IsOpen() const { return m_device != 0; }

    void Play(uint64_t sourceId, const platform::engine::AudioClip& clip, float volume, float pitch,
              bool loop) override;
    void PlayOneShot(uint64_t sourceId, const platform::engine::AudioClip& clip, float volume, float pitch) override;
    void Stop(uint64_t sourceId) override;
    void Pause(uint64_t sourceId) override;
    void UnPause(uint64_t sourceId) override;
    void SetVolume(uint64_t sourceId, float volume) override;
    void SetPitch(uint64_t sourceId, float pitch) override;
    void SetListenerVolume(float volume) override;
    void SetListenerPaused(bool paused) override;

private:
    struct Voice {
        uint64_t source = 0;
        bool oneShot = false;
        bool loop = false;
        bool paused = false;
        double frequency = 440;
        double phase = 0;
        double length = 0.2;  // seconds
        double time = 0;
        float volume = 1;
        float pitch = 1;
    };
    static void Callback(void* self, Uint8* stream, int length);
    void Mix(float* out, int frames);
    Voice MakeVoice(uint64_t sourceId, const platform::engine::AudioClip& clip, float volume, float pitch) const;

    SDL_AudioDeviceID m_device = 0;
    bool m_audioInited = false;
    int m_rate = 48000;
    std::mutex m_mutex;  // the device calls back on its own thread
    std::vector<Voice> m_voices;
    float m_listenerVolume = 1;
    bool m_listenerPaused = false;
};

}  // namespace app
