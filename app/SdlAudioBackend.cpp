/*
 * Stands in for recorded sound by playing a synthesised tone for each clip. The playback calls
 * only add, change or remove entries in the list of voices; SDL's audio thread calls Callback, and
 * Mix adds the voices up into the device's buffer. Both threads reach the voices and the
 * listener's settings, so every access takes the same mutex. Positions advance only while mixing,
 * which is why a paused voice resumes where it stopped.
 */
#include "SdlAudioBackend.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/engine/Log.h"

namespace app {

namespace {

// Whether opening a device can succeed: a sound server's socket or an ALSA playback node. Asking the
// audio library without one makes it print a page of errors before it fails.
bool SoundDeviceLikely() {
    // A driver or server named in the environment is taken at its word, without looking for
    // sockets or devices.
    if (std::getenv("SDL_AUDIODRIVER") || std::getenv("PULSE_SERVER")) return true;
    namespace fs = std::filesystem;
    // Keeps the file queries from throwing: a path that cannot be examined counts as absent, and a
    // missing /dev/snd gives an empty loop.
    std::error_code ec;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) {
        if (fs::exists(fs::path(runtime) / "pulse" / "native", ec) || fs::exists(fs::path(runtime) / "pipewire-0", ec))
            return true;
    }
    for (const auto& entry : fs::directory_iterator("/dev/snd", ec)) {
        const std::string name = entry.path().filename().string();
        // ALSA ends playback nodes in p and capture nodes in c: pcmC0D0p counts, pcmC0D0c does
        // not.
        if (name.starts_with("pcmC") && name.ends_with("p")) return true;
    }
    return false;
}

}  // namespace

SdlAudioBackend::SdlAudioBackend() {
    if (!SoundDeviceLikely()) {
        platform::engine::Log::Info("Audio: no sound device found; sound is off");
        return;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        platform::engine::Log::Info(std::string("Audio: no sound device (") + SDL_GetError() + "); sound is off");
        return;
    }
    // Noted before the device is opened, so the destructor shuts the subsystem down even if
    // opening fails.
    m_audioInited = true;
    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 1024;
    want.callback = &SdlAudioBackend::Callback;
    // The audio thread keeps this pointer, so the object must not move while the device is open.
    want.userdata = this;
    SDL_AudioSpec have{};
    // The last 0 allows no changes to the format, so SDL converts where the hardware differs and
    // Mix can rely on mono floats.
    m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (m_device == 0) {
        platform::engine::Log::Info(std::string("Audio: no sound device (") + SDL_GetError() + "); sound is off");
        return;
    }
    // SDL opens a device paused, so the rate is in place before the first Mix divides by it.
    m_rate = have.freq;
    SDL_PauseAudioDevice(m_device, 0);
}

SdlAudioBackend::~SdlAudioBackend() {
    // Closed first, since after this SDL no longer calls back into the object being destroyed.
    if (m_device != 0) SDL_CloseAudioDevice(m_device);
    if (m_audioInited) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// SDL gives the length in bytes; with one float channel, 4096 bytes are 1024 frames.
void SdlAudioBackend::Callback(void* self, Uint8* stream, int length) {
    static_cast<SdlAudioBackend*>(self)->Mix(reinterpret_cast<float*>(stream),
                                             length / static_cast<int>(sizeof(float)));
}

void SdlAudioBackend::Mix(float* out, int frames) {
    // Voices are added onto the buffer, so it must start silent; it also leaves silence when the
    // listener is paused.
    std::fill(out, out + frames, 0.0f);
    std::lock_guard lock(m_mutex);
    if (m_listenerPaused) return;
    const double dt = 1.0 / m_rate;
    for (Voice& v : m_voices) {
        if (v.paused) continue;
        for (int i = 0; i < frames; ++i) {
            // A clip that does not loop may end in the middle of a buffer; the rest stays as the
            // other voices left it.
            if (!v.loop && v.time >= v.length) break;
            // A short attack and a decay over the clip keep the tones from clicking.
            const double t = std::fmod(v.time, v.length);
            // For a one-second clip the gain is about half at 5 ms, 0.22 at 0.5 s and 0.05 at the
            // end. A looping voice goes through this again on each round, because t wraps.
            const double envelope = std::min(1.0, t / 0.01) * std::exp(-3.0 * t / v.length);
            // The factor 0.2 leaves room for mixing: five voices at full volume add up to 1.0 at
            // most.
            out[i] += static_cast<float>(std::sin(v.phase) * envelope * v.volume * 0.2 * m_listenerVolume);
            // The phase is accumulated rather than computed from the time, so a pitch change in
            // mid-tone does not make the wave jump. Pitch alters the tone but not how long it
            // lasts.
            v.phase += 2.0 * M_PI * v.frequency * v.pitch * dt;
            v.time += dt;
        }
    }
    std::erase_if(m_voices, [](const Voice& v) { return !v.loop && v.time >= v.length; });
}

SdlAudioBackend::Voice SdlAudioBackend::MakeVoice(uint64_t sourceId, const platform::engine::AudioClip& clip,
                                                  float volume, float pitch) const {
    Voice v;
    v.source = sourceId;
    // Picks one of 24 semitones above 220 Hz from the clip's key, so a clip keeps its tone
    // throughout a run: step 0 is 220 Hz, step 12 is 440 Hz.
    v.frequency = 220.0 * std::pow(2.0, static_cast<double>(std::hash<std::string>{}(clip.Key()) % 24) / 12.0);
    // The lower bound also keeps Mix from dividing by zero for an empty clip; a clip of ten
    // seconds sounds for two.
    v.length = std::clamp(static_cast<double>(clip.Length()), 0.05, 2.0);
    v.volume = volume;
    v.pitch = pitch;
    return v;
}

void SdlAudioBackend::Play(uint64_t sourceId, const platform::engine::AudioClip& clip, float volume, float pitch,
                           bool loop) {
    std::lock_guard lock(m_mutex);
    // A source has at most one voice started by Play, so a new one replaces it; its one-shots ring
    // on.
    std::erase_if(m_voices, [&](const Voice& v) { return v.source == sourceId && !v.oneShot; });
    Voice v = MakeVoice(sourceId, clip, volume, pitch);
    v.loop = loop;
    m_voices.push_back(v);
}

// Replaces nothing, so one-shots of the same source can overlap.
void SdlAudioBackend::PlayOneShot(uint64_t sourceId, const platform::engine::AudioClip& clip, float volume,
                                  float pitch) {
    std::lock_guard lock(m_mutex);
    Voice v = MakeVoice(sourceId, clip, volume, pitch);
    v.oneShot = true;
    m_voices.push_back(v);
}

// Ends everything from the source, one-shots included.
void SdlAudioBackend::Stop(uint64_t sourceId) {
    std::lock_guard lock(m_mutex);
    std::erase_if(m_voices, [&](const Voice& v) { return v.source == sourceId; });
}

void SdlAudioBackend::Pause(uint64_t sourceId) {
    std::lock_guard lock(m_mutex);
    for (Voice& v : m_voices) {
        if (v.source == sourceId) v.paused = true;
    }
}

void SdlAudioBackend::UnPause(uint64_t sourceId) {
    std::lock_guard lock(m_mutex);
    for (Voice& v : m_voices) {
        if (v.source == sourceId) v.paused = false;
    }
}

void SdlAudioBackend::SetVolume(uint64_t sourceId, float volume) {
    std::lock_guard lock(m_mutex);
    for (Voice& v : m_voices) {
        // One-shots keep the volume they were started with.
        if (v.source == sourceId && !v.oneShot) v.volume = volume;
    }
}

void SdlAudioBackend::SetPitch(uint64_t sourceId, float pitch) {
    std::lock_guard lock(m_mutex);
    for (Voice& v : m_voices) {
        if (v.source == sourceId && !v.oneShot) v.pitch = pitch;
    }
}

void SdlAudioBackend::SetListenerVolume(float volume) {
    std::lock_guard lock(m_mutex);
    m_listenerVolume = volume;
}

void SdlAudioBackend::SetListenerPaused(bool paused) {
    std::lock_guard lock(m_mutex);
    m_listenerPaused = paused;
}

}  // namespace app
