/*
 * Checks how virtual cameras drive the one real camera through its brain. Each frame the brain
 * picks the enabled virtual camera with the highest priority, announces a change of the live one,
 * and gives the real camera its pose and field of view, either by a cut or by a blend. Tests
 * change priorities, targets or settings, step the world, and then read the real camera. Target
 * groups are covered both alone and as something a virtual camera looks at and frames.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/camera/CameraBrain.h"
#include "platform/camera/RenderPipelineSettings.h"
#include "platform/camera/TargetGroup.h"
#include "platform/camera/VirtualCamera.h"
#include "support/TestWorld.h"

using namespace platform::engine;
using namespace platform::camera;
using testing_support::TestWorld;

namespace {

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class CameraRigTest : public ::testing::Test {
protected:
    // Sets the default blend to 0 so that a change of live camera takes effect as a cut. Tests can
    // then expect exact poses after one step; the damping test turns blending on for itself.
    CameraRigTest() {
        GameObject& go = world.Create("Main Camera");
        go.SetTag("MainCamera");
        camera = &go.AddComponent<Camera>();
        brain = &go.AddComponent<CameraBrain>();
        brain->SetDefaultBlend(0);
        // The handler captures this and writes to changes, so the connection is kept as the last
        // member: members are destroyed in reverse order, and it goes before the list does.
        connection = brain->CameraActivatedEvent().Subscribe(
            [this](VirtualCamera* in, VirtualCamera* out) { changes.emplace_back(in, out); });
    }

    // Creation order matters to callers, because between equal priorities the camera enabled last
    // wins.
    VirtualCamera& MakeVcam(const char* name, int priority, Vector3 position = {0, 0, 0}) {
        GameObject& go = world.Create(name);
        go.GetTransform().SetPosition(position);
        auto& vcam = go.AddComponent<VirtualCamera>();
        vcam.SetPriority(priority);
        return vcam;
    }

    TestWorld world;
    Camera* camera = nullptr;
    CameraBrain* brain = nullptr;
    std::vector<std::pair<VirtualCamera*, VirtualCamera*>> changes;
    Connection connection;
};

TEST_F(CameraRigTest, HighestPriorityIsLiveAndEachChangeIsAnnouncedOnce) {
    VirtualCamera& low = MakeVcam("low", 5, {1, 0, 0});
    VirtualCamera& high = MakeVcam("high", 20, {2, 0, 0});
    world.RunFrames(3);
    EXPECT_EQ(brain->ActiveVirtualCamera(), &high);
    EXPECT_TRUE(high.IsLive());
    EXPECT_FALSE(low.IsLive());
    ASSERT_EQ(changes.size(), 1u);
    // The first activation has no outgoing camera, so the second pointer is null. Handlers must
    // expect that.
    EXPECT_EQ(changes[0], std::make_pair(&high, static_cast<VirtualCamera*>(nullptr)));
    ExpectNear(camera->GetTransform().Position(), {2, 0, 0});

    low.SetPriority(30);
    world.RunFrames(3);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[1], std::make_pair(&low, &high));
    ExpectNear(camera->GetTransform().Position(), {1, 0, 0});

    // Disabling the live one hands over to the next; a tie goes to the newest enabled.
    VirtualCamera& tie = MakeVcam("tie", 20, {3, 0, 0});
    // With low (30) disabled, high and tie are level at 20, and tie wins because it was enabled
    // later.
    low.SetEnabled(false);
    world.Step();
    EXPECT_EQ(brain->ActiveVirtualCamera(), &tie);
    // Lets high win the tie against the newer camera. The changes so far are high, low, tie, high,
    // so the last one is at index 3.
    high.Prioritize();
    world.Step();
    EXPECT_EQ(brain->ActiveVirtualCamera(), &high);
    ASSERT_EQ(changes.size(), 4u);
    EXPECT_EQ(changes[3], std::make_pair(&high, &tie));
}

TEST_F(CameraRigTest, LiveNotificationOnTheCameraSetsShadowDistance) {
    EXPECT_EQ(RenderPipelineSettings::ShadowDistance(), RenderPipelineSettings::kDefaultShadowDistance)
        << "a world starts with the default";
    VirtualCamera& follow = MakeVcam("follow", 10);
    VirtualCamera& shooter = MakeVcam("shooter", 5);
    // As a camera state bound to its camera's live notification would.
    auto a = follow.OnCameraLive().Subscribe(
        [](VirtualCamera*, VirtualCamera*) { RenderPipelineSettings::SetShadowDistance(35); });
    // Counts calls, because setting the same shadow distance again in a later frame would not show
    // in the value. Four frames with shooter live must give one notification.
    int shooterLive = 0;
    auto b = shooter.OnCameraLive().Subscribe([&](VirtualCamera* in, VirtualCamera* out) {
        ++shooterLive;
        EXPECT_EQ(in, &shooter);
        EXPECT_EQ(out, &follow);
        RenderPipelineSettings::SetShadowDistance(80);
    });
    world.Step();
    EXPECT_EQ(RenderPipelineSettings::ShadowDistance(), 35.0f);
    shooter.SetPriority(50);
    world.RunFrames(4);
    EXPECT_EQ(shooterLive, 1);
    EXPECT_EQ(RenderPipelineSettings::ShadowDistance(), 80.0f);
}

// The offset (0, 3, -6) is added as it is in world space: (5, 0, 5) becomes (5, 3, -1). In target
// space the 90 degree yaw first turns it into (-6, 3, 0), giving (-1, 3, 5).
TEST_F(CameraRigTest, FollowOffsetInWorldOrTargetSpaceAndLookAt) {
    GameObject& player = world.Create("player");
    player.GetTransform().SetPosition({5, 0, 5});
    player.GetTransform().SetEulerAngles({0, 90, 0});  // facing +X
    VirtualCamera& vcam = MakeVcam("follow", 10);
    vcam.SetFollow(&player.GetTransform());
    vcam.SetLookAt(&player.GetTransform());
    vcam.SetFollowOffset({0, 3, -6});
    vcam.SetFieldOfView(40);

    struct Case {
        BindingMode mode;
        Vector3 want;
    };
    const Case cases[] = {
        {BindingMode::WorldSpace, {5, 3, -1}},
        {BindingMode::LockToTarget, {-1, 3, 5}},  // behind the player: -X
        {BindingMode::LockToTargetWithWorldUp, {-1, 3, 5}},
    };
    for (const Case& c : cases) {
        vcam.SetBinding(c.mode);
        world.Step();
        ExpectNear(camera->GetTransform().Position(), c.want);
        // The expected view direction is derived from the wanted position, so it holds for each
        // mode. In world space it is (0, -3, 6) before normalising.
        const Vector3 toPlayer = glm::normalize(player.GetTransform().Position() - c.want);
        ExpectNear(camera->GetTransform().Forward(), toPlayer);
        EXPECT_FLOAT_EQ(camera->FieldOfView(), 40.0f);
    }

    // With the world-up binding a pitched target does not tilt the offset.
    player.GetTransform().SetEulerAngles({30, 90, 0});
    world.Step();
    ExpectNear(camera->GetTransform().Position(), {-1, 3, 5});

    // The camera follows as the target moves, the same frame.
    player.GetTransform().SetPosition({5, 0, 20});
    world.Step();
    ExpectNear(camera->GetTransform().Position(), {-1, 3, 20});
}

TEST_F(CameraRigTest, DampingLagsThenSettlesAndBlendsEaseBetweenCameras) {
    GameObject& target = world.Create("target");
    VirtualCamera& vcam = MakeVcam("damped", 10);
    vcam.SetFollow(&target.GetTransform());
    vcam.SetFollowOffset({0, 0, 0});
    vcam.SetPositionDamping({1, 1, 1});
    world.Step();
    ExpectNear(camera->GetTransform().Position(), {0, 0, 0});  // first frame snaps
    target.GetTransform().SetPosition({10, 0, 0});
    world.Step();
    const float x = camera->GetTransform().Position().x;
    EXPECT_GT(x, 0.0f);
    // One frame of damping must cover part of the 10 units but nowhere near all of them, so both a
    // snap and a standstill fail.
    EXPECT_LT(x, 2.0f);
    world.Advance(1.0);
    // The remaining distance shrinks to 1 % in the damping time of 1 second, so 0.1 of the 10
    // units is left. The tolerance absorbs the extra frame stepped before.
    EXPECT_NEAR(camera->GetTransform().Position().x, 9.9f, 0.05f);  // 99 % after the damping time

    brain->SetDefaultBlend(1);
    VirtualCamera& other = MakeVcam("other", 20, {10, 10, 0});
    other.SetFieldOfView(30);
    world.Step();  // the change: the blend starts where the camera is
    EXPECT_TRUE(brain->IsBlending());
    world.Advance(0.5);
    const Vector3 mid = camera->GetTransform().Position();
    // Halfway through a 1 second blend from y = 0 to y = 10. The wide tolerance allows for the
    // frames around the start of the blend.
    EXPECT_NEAR(mid.y, 5.0f, 0.6f);
    EXPECT_GT(camera->FieldOfView(), 30.0f);
    EXPECT_LT(camera->FieldOfView(), 60.0f);
    // Brings the blend to about 1.1 seconds, past its length of 1, so the camera must now match
    // the new one exactly.
    world.Advance(0.6);
    EXPECT_FALSE(brain->IsBlending());
    ExpectNear(camera->GetTransform().Position(), {10, 10, 0});
    EXPECT_FLOAT_EQ(camera->FieldOfView(), 30.0f);
}

TEST(TargetGroupTest, WeightedAverageAndBounds) {
    TestWorld world;
    GameObject& go = world.Create("group");
    go.GetTransform().SetPosition({0, 0, -50});
    auto& group = go.AddComponent<TargetGroup>();
    EXPECT_TRUE(group.IsEmpty());
    ExpectNear(group.Position(), {0, 0, -50});  // empty: stays put

    GameObject& a = world.Create("a");
    GameObject& b = world.Create("b");
    GameObject& c = world.Create("c");
    b.GetTransform().SetPosition({10, 0, 0});
    c.GetTransform().SetPosition({100, 0, 0});
    group.AddMember(&a.GetTransform(), 1, 1);
    group.AddMember(&b.GetTransform(), 3, 2);
    group.AddMember(&c.GetTransform(), 0, 5);  // weight 0 does not count
    // Weighted mean: (0 * 1 + 10 * 3 + 100 * 0) / (1 + 3) = 7.5. The mean is current straight
    // after AddMember, without a step.
    ExpectNear(group.Position(), {7.5f, 0, 0});
    EXPECT_FLOAT_EQ(group.BoundingRadius(), 8.5f);  // a is 7.5 away with radius 1
    // The box encloses the members' spheres: a covers x from -1 to 1 and b from 8 to 12, while b's
    // radius of 2 sets y and z. Counting c would stretch it to 105.
    ExpectNear(group.BoundingBox().Min(), {-1, -2, -2});
    ExpectNear(group.BoundingBox().Max(), {12, 2, 2});
    world.Step();
    // After a step the group's own transform has moved to the mean, which lets a virtual camera
    // aim at the group as at any other object.
    ExpectNear(go.GetTransform().Position(), {7.5f, 0, 0});

    group.AddMember(&b.GetTransform(), 1, 2);  // again: new weight, no second entry
    EXPECT_EQ(group.Targets().size(), 3u);
    // With b's weight replaced by 1 the mean is (0 + 10) / 2 = 5. Adding the weights up to 4 would
    // give 8 instead.
    ExpectNear(group.Position(), {5, 0, 0});

    Object::Destroy(b);
    world.Step();
    // A destroyed member stops counting without being removed by hand, so a alone sets the
    // position.
    ExpectNear(group.Position(), {0, 0, 0});
    EXPECT_TRUE(group.RemoveMember(&a.GetTransform()));
    EXPECT_FALSE(group.RemoveMember(&a.GetTransform()));
    // c was never removed, but its weight is 0, so a group without weighted members counts as
    // empty.
    EXPECT_TRUE(group.IsEmpty());
}

TEST_F(CameraRigTest, LooksAtAndFramesATargetGroup) {
    GameObject& groupObject = world.Create("group");
    auto& group = groupObject.AddComponent<TargetGroup>();
    GameObject& left = world.Create("left");
    GameObject& right = world.Create("right");
    left.GetTransform().SetPosition({-2, 0, 10});
    right.GetTransform().SetPosition({2, 0, 10});
    group.AddMember(&left.GetTransform(), 1, 1);
    group.AddMember(&right.GetTransform(), 1, 1);

    VirtualCamera& vcam = MakeVcam("frame", 10, {0, 0, 0});
    vcam.SetLookAt(&groupObject.GetTransform());
    vcam.SetGroupFraming(true, 0.8f, 3, 90);
    world.Step();
    // The members at x = -2 and x = 2 average to (0, 0, 10), straight ahead of a camera at the
    // origin.
    ExpectNear(camera->GetTransform().Forward(), {0, 0, 1});
    const float narrow = camera->FieldOfView();

    // The centre moves to (3, 0, 10) and the bounding radius grows from 3 to 6, so the view must
    // both widen and turn right. One step has to carry the change through the group to the camera.
    right.GetTransform().SetPosition({8, 0, 10});  // the group grows and moves right
    world.Step();
    EXPECT_GT(camera->FieldOfView(), narrow);
    EXPECT_GT(camera->GetTransform().Forward().x, 0.0f);
}

}  // namespace
