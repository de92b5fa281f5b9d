/*
 * Checks how an AudioSource tracks playback time and what it passes on to the audio backend. The
 * fixture installs a backend that records calls and makes no sound, so the end of a sound has to
 * come from the time the test world has advanced. The tests drive a source, move the world forward
 * and then look at its state or at the last recorded call or volume.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/AudioSource.h"
#include "support/TestWorld.h"

using namespace platform::engine;
using testing_support::TestWorld;

namespace {

// Source ids, pitch and listener pause are dropped, so the record cannot tell which source made a
// call. Volume changes do not go into calls; Play, PlayOneShot and SetVolume all overwrite the
// same lastVolume.
class RecordingBackend final : public IAudioBackend {
public:
    std::vector<std::string> calls;
    // Starts outside the values the tests expect (0, 0.25 and 1), so a volume check fails if no
    // call reached the backend.
    float lastVolume = -1;
    float listenerVolume = -1;

    void Play(uint64_t, const AudioClip& clip, float volume, float pitch, bool loop) override {
        calls.push_back("play " + clip.Name() + (loop ? " loop" : ""));
        lastVolume = volume;
        (void)pitch;
    }
    void PlayOneShot(uint64_t, const AudioClip& clip, float volume, float) override {
        calls.push_back("oneshot " + clip.Name());
        lastVolume = volume;
    }
    void Stop(uint64_t) override { calls.push_back("stop"); }
    void Pause(uint64_t) override { calls.push_back("pause"); }
    void UnPause(uint64_t) override { calls.push_back("unpause"); }
    void SetVolume(uint64_t, float volume) override { lastVolume = volume; }
    void SetPitch(uint64_t, float) override {}
    void SetListenerVolume(float volume) override { listenerVolume = volume; }
    void SetListenerPaused(bool) override {}
};

class AudioSourceTest : public ::testing::Test {
protected:
    AudioSourceTest() { AudioSettings::SetBackend(&backend); }
    // The backend dies before the world, whose sources still talk to it on the way out.
    ~AudioSourceTest() override { AudioSettings::SetBackend(nullptr); }

    AudioSource& MakeSource(std::shared_ptr<const AudioClip> clip = nullptr) {
        // Holds back waking until the return, so play on awake is already off by then and the
        // source waits for the test.
        DeferAwakeScope scope;
        auto& s = world.Create("audio").AddComponent<AudioSource>();
        s.SetPlayOnAwake(false);
        s.SetClip(std::move(clip));
        return s;
    }

    static std::shared_ptr<const AudioClip> Clip(const char* name, float length) {
        return std::make_shared<AudioClip>(name, length);
    }

    // Declared before the world, so it is built first and destroyed after the world and its
    // sources.
    RecordingBackend backend;
    TestWorld world;
};

TEST_F(AudioSourceTest, PlayingEndsAfterClipLengthOverPitch) {
    struct Case {
        float length;
        float pitch;
        double endsAfter;
    };
    // The end is length divided by pitch: 1 s at pitch 0.5 lasts 2 s. Each end is bracketed, so
    // the row that ends at 1 s is checked at 0.9 and 1.05.
    const Case cases[] = {{2, 1, 2}, {2, 2, 1}, {1, 0.5f, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pitch);
        AudioSource& s = MakeSource(Clip("hit", c.length));
        s.SetPitch(c.pitch);
        s.Play();
        EXPECT_TRUE(s.IsPlaying());
        world.Advance(c.endsAfter - 0.1);
        EXPECT_TRUE(s.IsPlaying());
        world.Advance(0.15);
        EXPECT_FALSE(s.IsPlaying());
        EXPECT_EQ(s.Time(), 0.0f);
    }
}

TEST_F(AudioSourceTest, LoopKeepsPlayingAndTimeScaleDoesNotSlowSound) {
    AudioSource& music = MakeSource(Clip("music", 1));
    music.SetLoop(true);
    music.Play();
    world.Engine().SetTimeScale(0);
    world.Advance(5.25);
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_NEAR(music.Time(), 0.25f, 0.03f);

    AudioSource& sfx = MakeSource(Clip("sfx", 0.5f));
    sfx.Play();
    world.Advance(0.6);  // real time runs at timescale 0
    EXPECT_FALSE(sfx.IsPlaying());
}

TEST_F(AudioSourceTest, PlayOneShotKeepsTheClip) {
    auto music = Clip("music", 10);
    AudioSource& s = MakeSource(music);
    s.SetVolume(0.5f);
    s.PlayOneShot(Clip("coin", 0.5f), 0.5f);
    EXPECT_EQ(s.Clip(), music);
    EXPECT_EQ(backend.calls.back(), "oneshot coin");
    // The source's volume times the one-shot's own scale: 0.5 * 0.5.
    EXPECT_FLOAT_EQ(backend.lastVolume, 0.25f);
    EXPECT_TRUE(s.IsPlaying());
    world.Advance(0.6);
    EXPECT_FALSE(s.IsPlaying());
    EXPECT_EQ(s.Clip(), music);

    s.PlayOneShot(nullptr);
    EXPECT_TRUE(world.Logs().Contains(LogLevel::Warning, "PlayOneShot was called with a null AudioClip."));
}

TEST_F(AudioSourceTest, PauseStopMuteAndListener) {
    AudioSource& s = MakeSource(Clip("voice", 1));
    s.Play();
    world.Advance(0.5);
    s.Pause();
    EXPECT_FALSE(s.IsPlaying());
    // Paused time does not count: 0.5 s played before, 0.4 more makes 0.9 of 1 s, and the next 0.2
    // passes the end.
    world.Advance(2);
    s.UnPause();
    EXPECT_TRUE(s.IsPlaying());
    world.Advance(0.4);
    EXPECT_TRUE(s.IsPlaying());
    world.Advance(0.2);
    EXPECT_FALSE(s.IsPlaying());

    s.SetMute(true);
    EXPECT_EQ(backend.lastVolume, 0.0f);
    s.Play();
    EXPECT_TRUE(s.IsPlaying());  // a muted source still plays, silently
    s.SetMute(false);
    EXPECT_EQ(backend.lastVolume, 1.0f);
    s.Stop();
    EXPECT_FALSE(s.IsPlaying());
    EXPECT_EQ(backend.calls.back(), "stop");

    AudioListener::SetVolume(0);
    EXPECT_EQ(backend.listenerVolume, 0.0f);
    AudioListener::SetPause(true);
    s.Play();
    // Twice the clip's length goes by without using any of it, so a full second is left once the
    // pause is lifted.
    world.Advance(2);
    EXPECT_TRUE(s.IsPlaying());  // held by the listener's pause
    AudioListener::SetPause(false);
    world.Advance(1.1);
    EXPECT_FALSE(s.IsPlaying());
}

TEST_F(AudioSourceTest, PlayOnAwakeFromATemplateAndStopOnDisable) {
    GameObject& go = world.Create("speaker");
    AudioSource* s = nullptr;
    {
        DeferAwakeScope scope;  // as an instantiated template: the clip is set before it wakes
        s = &go.AddComponent<AudioSource>();
        s->SetClip(Clip("ambience", 3));
    }
    // Waking happens when the scope above closes, and play on awake was left on, so no Play call
    // is needed.
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_EQ(backend.calls.front(), "play ambience");
    go.SetActive(false);
    EXPECT_FALSE(s->IsPlaying());
}

}  // namespace
