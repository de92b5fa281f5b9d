/*
 * Runs particle systems on a simulated clock and checks their particle counts and state flags
 * against values worked out from emission rate, lifetime, bursts and cap. Systems come from a
 * fixture factory that leaves them stopped, or are added directly to an object, where they awake
 * playing by default. A test then calls Play, Emit or Simulate and moves the shared world forward
 * before it reads the counts. Counts that come from a rate are mostly compared with a tolerance of
 * one, because frame boundaries decide on which side of the reading a particle falls.
 */
#include <gtest/gtest.h>

#include "platform/engine/ParticleSystem.h"
#include "support/TestWorld.h"

using namespace platform::engine;
using testing_support::TestWorld;

namespace {

class ParticleSystemTest : public ::testing::Test {
protected:
    // A stopped system with the given settings; play it yourself.
    ParticleSystem& Make(float rate, float lifetime, bool loop = true, float duration = 5, int max = 1000) {
        // Holds back awake until Make returns. AddComponent would otherwise awake the system at
        // once, with play-on-awake still on, and it would start before the settings below were
        // applied.
        DeferAwakeScope scope;
        auto& ps = world.Create("fx").AddComponent<ParticleSystem>();
        ps.SetPlayOnAwake(false);
        ps.SetEmissionRateOverTime(rate);
        ps.SetStartLifetime(lifetime);
        ps.SetLoop(loop);
        ps.SetDuration(duration);
        ps.SetMaxParticles(max);
        return ps;
    }

    TestWorld world;
};

TEST_F(ParticleSystemTest, CountRisesWithEmissionAndSettlesAtRateTimesLifetime) {
    ParticleSystem& ps = Make(10, 2);
    EXPECT_FALSE(ps.IsPlaying());
    ps.Play();
    EXPECT_TRUE(ps.IsPlaying());
    world.Advance(0.5);
    const int early = ps.ParticleCount();
    EXPECT_NEAR(early, 5, 1);
    world.Advance(1.0);
    EXPECT_NEAR(ps.ParticleCount(), 15, 1);
    EXPECT_GT(ps.ParticleCount(), early);
    world.Advance(5.0);  // the oldest have died: births and deaths balance
    // After 6.5 s in all, only particles born in the last 2 s are left: 10 per second x 2 s = 20.
    EXPECT_NEAR(ps.ParticleCount(), 20, 1);
}

TEST_F(ParticleSystemTest, CountNeverExceedsMaxParticles) {
    // Uncapped, 500 per second x 3 s would settle at 1500 and the burst alone asks for 100, so the
    // cap of 30 decides the count.
    ParticleSystem& ps = Make(500, 3, true, 5, 30);
    ps.AddBurst({0, 100});
    ps.Play();
    for (int i = 0; i < 120; ++i) {
        world.Step();
        ASSERT_LE(ps.ParticleCount(), 30);
    }
    EXPECT_EQ(ps.ParticleCount(), 30);
    // The system is already full, so a direct Emit must add nothing: the cap binds manual emission
    // too.
    ps.Emit(10);
    EXPECT_EQ(ps.ParticleCount(), 30);
}

TEST_F(ParticleSystemTest, StopLetsParticlesLiveOutTheirLifetime) {
    ParticleSystem& ps = Make(20, 1);
    ps.Play();
    world.Advance(2);
    const int before = ps.ParticleCount();
    ASSERT_GT(before, 15);

    ps.Stop();
    EXPECT_FALSE(ps.IsPlaying());
    EXPECT_FALSE(ps.IsEmitting());
    EXPECT_TRUE(ps.IsAlive());
    world.Advance(0.5);
    EXPECT_GT(ps.ParticleCount(), 0);
    EXPECT_LT(ps.ParticleCount(), before);
    // 0.5 + 0.6 = 1.1 s since Stop, longer than the 1 s lifetime of even the last particle born
    // before it.
    world.Advance(0.6);
    EXPECT_EQ(ps.ParticleCount(), 0);
    EXPECT_FALSE(ps.IsAlive());

    ps.Play();
    world.Advance(1);
    ps.Stop(true, ParticleSystem::StopBehavior::StopEmittingAndClear);
    EXPECT_EQ(ps.ParticleCount(), 0);
    EXPECT_FALSE(ps.IsAlive());
}

TEST_F(ParticleSystemTest, OneShotStopsByItselfWhileALoopGoesOn) {
    // Emission ends at 1 s and the last particle dies by about 1.5 s. The reading at 1.2 s falls
    // between the two, the one at 1.7 s after both.
    ParticleSystem& once = Make(10, 0.5f, false, 1);
    ParticleSystem& loop = Make(10, 0.5f, true, 1);
    once.Play();
    loop.Play();
    world.Advance(1.2);
    EXPECT_TRUE(once.IsPlaying());  // the last particles still live
    EXPECT_FALSE(once.IsEmitting());
    world.Advance(0.5);
    EXPECT_FALSE(once.IsPlaying());
    EXPECT_FALSE(once.IsAlive());
    EXPECT_EQ(once.ParticleCount(), 0);
    world.Advance(5);
    EXPECT_TRUE(loop.IsPlaying());
    EXPECT_GT(loop.ParticleCount(), 0);
}

TEST_F(ParticleSystemTest, BurstsFireOncePerCycle) {
    // Rate 0 leaves bursts as the only source and a 10 s lifetime outlasts the test, so the counts
    // can be exact: 20, then 20 + 5, then 25 + 20.
    ParticleSystem& ps = Make(0, 10, true, 1);
    ps.AddBurst({0, 20});
    ps.AddBurst({0.5f, 5});
    ps.Play();
    world.Step();
    EXPECT_EQ(ps.ParticleCount(), 20);
    world.Advance(0.5);
    EXPECT_EQ(ps.ParticleCount(), 25);
    world.Advance(0.5);  // the next cycle begins with the first burst again
    EXPECT_EQ(ps.ParticleCount(), 45);
}

TEST_F(ParticleSystemTest, EmitPauseAndScaledTime) {
    ParticleSystem& ps = Make(0, 1);
    ps.Emit(7);  // works while stopped, and the particles still age
    EXPECT_EQ(ps.ParticleCount(), 7);
    EXPECT_TRUE(ps.IsAlive());
    world.Advance(1.05);
    EXPECT_EQ(ps.ParticleCount(), 0);

    ps.SetEmissionRateOverTime(10);
    ps.Play();
    world.Advance(0.5);
    ps.Pause();
    const int paused = ps.ParticleCount();
    EXPECT_TRUE(ps.IsPaused());
    EXPECT_FALSE(ps.IsPlaying());
    // Twice the 1 s lifetime, so an unchanged count shows that pausing halts ageing as well as
    // emission.
    world.Advance(2);
    EXPECT_EQ(ps.ParticleCount(), paused);
    ps.Play();  // resumes, does not restart
    EXPECT_TRUE(ps.IsPlaying());
    EXPECT_GT(ps.Time(), 0.4f);

    world.Engine().SetTimeScale(0);
    world.Advance(3);
    EXPECT_EQ(ps.ParticleCount(), paused);
}

TEST_F(ParticleSystemTest, PlayOnAwakeChildrenAndSimulate) {
    GameObject& root = world.Create("root");
    auto& parent = root.AddComponent<ParticleSystem>();  // plays on awake by default
    EXPECT_TRUE(parent.IsPlaying());
    GameObject& child = world.Create("child", &root.GetTransform());
    ParticleSystem* sub = nullptr;
    {
        DeferAwakeScope scope;
        sub = &child.AddComponent<ParticleSystem>();
        sub->SetPlayOnAwake(false);
    }
    parent.Stop(true, ParticleSystem::StopBehavior::StopEmittingAndClear);
    EXPECT_FALSE(sub->IsPlaying());
    // False limits the call to this system; the default used two lines further on takes the
    // children along.
    parent.Play(false);
    EXPECT_FALSE(sub->IsPlaying());
    parent.Play();
    EXPECT_TRUE(sub->IsPlaying());

    // Deactivating clears; reactivating plays again when it plays on awake.
    world.Advance(1);
    root.SetActive(false);
    EXPECT_EQ(parent.ParticleCount(), 0);
    root.SetActive(true);
    EXPECT_TRUE(parent.IsPlaying());

    ParticleSystem& sim = Make(10, 5);
    sim.Simulate(10);  // one call, many seconds: still aged through
    // Lifetime 5 s x 10 per second = 50. Without ageing inside the single call, the 10 s would
    // leave 100.
    EXPECT_NEAR(sim.ParticleCount(), 50, 1);
    EXPECT_TRUE(sim.IsPlaying());
}

TEST_F(ParticleSystemTest, CallsWithChildrenReachEverySystemBelowButOnesOnTheirWayOut) {
    ParticleSystem& top = Make(10, 1);
    GameObject& root = top.GetGameObject();
    ParticleSystem& child = Make(10, 1);
    child.GetTransform().SetParent(&root.GetTransform(), false);
    ParticleSystem& grandchild = Make(10, 1);
    grandchild.GetTransform().SetParent(&child.GetTransform(), false);
    // Added without Make, so it awakes playing. It is stopped first, so that only top.Play() could
    // set it playing again.
    ParticleSystem& leaving = child.GetGameObject().AddComponent<ParticleSystem>();
    leaving.Stop(false);
    Object::Destroy(leaving);  // on its way out until the frame ends
    child.GetGameObject().SetActive(false);

    top.Play();
    EXPECT_TRUE(top.IsPlaying());
    EXPECT_TRUE(child.IsPlaying()) << "inactive ones are reached too";
    EXPECT_TRUE(grandchild.IsPlaying()) << "the walk goes deeper than one level";
    EXPECT_FALSE(leaving.IsPlaying());

    top.Stop(true, ParticleSystem::StopBehavior::StopEmittingAndClear);
    EXPECT_FALSE(top.IsAlive(true));
    grandchild.Emit(3);
    EXPECT_FALSE(top.IsAlive(false));
    EXPECT_TRUE(top.IsAlive(true)) << "a grandchild's particles keep the whole effect alive";
}

}  // namespace
