/*
 * Checks camera projection, the choice of main camera and the aspect ratio against a live test
 * world. The fixture puts one rotated, off-centre camera on an 800 by 600 screen and runs the same
 * tests twice, with perspective and with orthographic projection. Points travel from world to
 * screen or viewport and back, so the two directions must be inverses of each other. The remaining
 * tests build their own worlds and set the screen size themselves where it matters.
 */
#include <gtest/gtest.h>

#include "platform/engine/Camera.h"
#include "support/TestWorld.h"

using namespace platform::engine;
using testing_support::TestWorld;

namespace {

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class CameraTest : public ::testing::TestWithParam<bool> {
protected:
    CameraTest() {
        Screen::SetSize(800, 600);
        GameObject& go = world.Create("camera");
        go.GetTransform().SetPosition({1, 2, -10});
        go.GetTransform().SetEulerAngles({10, 20, 0});
        camera = &go.AddComponent<Camera>();
        camera->SetOrthographic(GetParam());
    }

    TestWorld world;
    Camera* camera = nullptr;
};

TEST_P(CameraTest, WorldScreenRoundTrip) {
    const Vector3 points[] = {{0, 0, 0}, {3, -1, 5}, {-4, 6, 20}, {1.5f, 2.5f, -3}};
    for (Vector3 p : points) {
        const Vector3 screen = camera->WorldToScreenPoint(p);
        ExpectNear(camera->ScreenToWorldPoint(screen), p);
        const Vector3 viewport = camera->WorldToViewportPoint(p);
        ExpectNear(camera->ViewportToWorldPoint(viewport), p);
        ExpectNear(camera->ViewportToScreenPoint(viewport), screen);
    }
}

TEST_P(CameraTest, ScreenAxesAndDepth) {
    Transform& t = camera->GetTransform();
    // Straight ahead lands in the middle, z the distance along forward.
    ExpectNear(camera->WorldToScreenPoint(t.Position() + t.Forward() * 7.0f), {400, 300, 7});
    // Right and up of the camera show right of and above the middle (origin at the bottom left).
    const Vector3 rightUp = camera->WorldToScreenPoint(t.Position() + t.Forward() * 7.0f + t.Right() + t.Up());
    EXPECT_GT(rightUp.x, 400);
    EXPECT_GT(rightUp.y, 300);
    // The top right corner of the view at depth d.
    const float d = 10;
    // Half the view's height at depth 10. In perspective it is tan(30 degrees) * 10, about 5.77,
    // which relies on a default vertical field of view of 60 degrees; in orthographic it does not
    // depend on depth. Times 800 / 600, the perspective half width is about 7.70.
    const float halfH = GetParam() ? camera->OrthographicSize() : std::tan(30.0f * Math::Deg2Rad) * d;
    const Vector3 corner = t.Position() + t.Rotation() * Vector3(halfH * 800.0f / 600.0f, halfH, d);
    ExpectNear(camera->WorldToScreenPoint(corner), {800, 600, d}, 2e-2f);
}

TEST_P(CameraTest, RayThroughScreenPoint) {
    const Vector3 screen{620, 130, 0};
    const Ray ray = camera->ScreenPointToRay(screen);
    EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
    // The ray starts on the near plane and passes the same point at every depth.
    ExpectNear(camera->WorldToScreenPoint(ray.origin), {620, 130, camera->NearClipPlane()}, 1e-2f);
    const Vector3 far = camera->ScreenToWorldPoint({620, 130, 30});
    // The direction has length 1, so the dot product is the distance along the ray to the point
    // nearest to far; that point must be far itself.
    const Vector3 onRay = ray.GetPoint(glm::dot(far - ray.origin, ray.direction));
    ExpectNear(onRay, far);
}

INSTANTIATE_TEST_SUITE_P(Projection, CameraTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Orthographic" : "Perspective"; });

TEST(CameraMainTest, FirstEnabledCameraTaggedMain) {
    TestWorld world;
    EXPECT_EQ(Camera::Main(), nullptr);
    auto& untagged = world.Create("ui").AddComponent<Camera>();
    GameObject& a = world.Create("a");
    a.SetTag("MainCamera");
    auto& first = a.AddComponent<Camera>();
    GameObject& b = world.Create("b");
    b.SetTag("MainCamera");
    auto& second = b.AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), &first);
    first.SetEnabled(false);
    EXPECT_EQ(Camera::Main(), &second);
    // An inactive object disqualifies its camera just as a disabled component does, and both also
    // drop out of AllCameras, leaving the untagged one.
    b.SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    EXPECT_EQ(Camera::AllCameras().size(), 1u);
    EXPECT_EQ(Camera::AllCameras()[0], &untagged);
}

TEST(CameraLensTest, AspectFollowsTheScreenUnlessSet) {
    TestWorld world;
    Screen::SetSize(1080, 1920);
    auto& camera = world.Create("c").AddComponent<Camera>();
    EXPECT_FLOAT_EQ(camera.Aspect(), 1080.0f / 1920.0f);
    camera.SetViewportRect({0, 0, 0.5f, 1});
    // Half of the 1080 pixel width is 540, over the full height of 1920.
    EXPECT_FLOAT_EQ(camera.Aspect(), 540.0f / 1920.0f);
    camera.SetAspect(2);
    EXPECT_FLOAT_EQ(camera.Aspect(), 2.0f);
    camera.ResetAspect();
    EXPECT_FLOAT_EQ(camera.Aspect(), 540.0f / 1920.0f);
}

}  // namespace
