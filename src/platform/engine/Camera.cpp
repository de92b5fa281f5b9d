/*
 * Keeps the current world's list of enabled cameras and converts points between world, viewport
 * and screen space. OnEnable and OnDisable maintain the list that Main and AllCameras read. Going
 * out, a world point passes through the view and projection matrices to the viewport and then
 * through the pixel rectangle to the screen. Coming back, CameraSpacePoint undoes the lens at a
 * given depth instead of inverting the projection matrix. Depth along the forward axis travels
 * unchanged in z, which lets the two directions undo each other.
 */
#include "platform/engine/Camera.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/WorldValue.h"

namespace platform::engine {

namespace {
// The world's enabled cameras, in enable order.
std::vector<Camera*>& Registry() {
    return WorldValue<std::vector<Camera*>, Camera>::Value();
}
}  // namespace

Camera* Camera::Main() {
    for (Camera* camera : Registry()) {
        if (camera->GetGameObject().CompareTag(kMainCameraTag)) return camera;
    }
    return nullptr;
}

// This is the live list, not a copy: enabling or disabling a camera while looping over it
// invalidates the loop.
const std::vector<Camera*>& Camera::AllCameras() {
    return Registry();
}

void Camera::OnEnable() {
    Registry().push_back(this);
}

void Camera::OnDisable() {
    std::erase(Registry(), this);
}

Rect Camera::PixelRect() const {
    const auto w = static_cast<float>(Screen::Width());
    const auto h = static_cast<float>(Screen::Height());
    // A rect of {0.5, 0, 0.5, 1} on a 1920 x 1080 screen becomes {960, 0, 960, 1080}.
    return {m_rect.x * w, m_rect.y * h, m_rect.width * w, m_rect.height * h};
}

int Camera::PixelWidth() const {
    return static_cast<int>(PixelRect().width + 0.5f);
}
int Camera::PixelHeight() const {
    return static_cast<int>(PixelRect().height + 0.5f);
}

float Camera::Aspect() const {
    if (m_aspect > 0) return m_aspect;
    const Rect r = PixelRect();
    // A rectangle without height, as with a screen of height 0, yields a square aspect instead of
    // a division by zero.
    return r.height > 0 ? r.width / r.height : 1.0f;
}

Matrix4x4 Camera::ViewMatrix() const {
    const Transform& t = GetTransform();
    const Matrix4x4 cameraToWorld = glm::translate(Matrix4x4(1.0f), t.Position()) * glm::mat4_cast(t.Rotation());
    return glm::inverse(cameraToWorld);
}

Matrix4x4 Camera::ProjectionMatrix() const {
    if (m_orthographic) {
        const float h = m_orthographicSize;
        const float w = h * Aspect();
        return glm::orthoLH_NO(-w, w, -h, h, m_near, m_far);
    }
    return glm::perspectiveLH_NO(m_fieldOfView * Math::Deg2Rad, Aspect(), m_near, m_far);
}

Vector3 Camera::CameraSpacePoint(float ndcX, float ndcY, float depth) const {
    if (m_orthographic) return {ndcX * m_orthographicSize * Aspect(), ndcY * m_orthographicSize, depth};
    // At 90 degrees the half height equals the depth, so ndcY 0.5 at depth 10 lies 5 units up.
    const float halfHeight = std::tan(m_fieldOfView * 0.5f * Math::Deg2Rad) * depth;
    return {ndcX * halfHeight * Aspect(), ndcY * halfHeight, depth};
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    // The camera-space point is kept apart because its z is the distance to return; clip z would
    // be the projected depth.
    const Vector3 local = Vector3(ViewMatrix() * Vector4(world, 1.0f));
    const Vector4 clip = ProjectionMatrix() * Vector4(local, 1.0f);
    // Behind a perspective camera w is negative; the division mirrors the point as the engine does.
    const float w = clip.w != 0.0f ? clip.w : 1e-20f;
    return {(clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, local.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    const Vector3 local = CameraSpacePoint(viewport.x * 2.0f - 1.0f, viewport.y * 2.0f - 1.0f, viewport.z);
    const Transform& t = GetTransform();
    return t.Position() + t.Rotation() * local;
}

Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const {
    const Rect r = PixelRect();
    return {r.width > 0 ? (screen.x - r.x) / r.width : 0.0f, r.height > 0 ? (screen.y - r.y) / r.height : 0.0f,
            screen.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 viewport) const {
    const Rect r = PixelRect();
    return {r.x + viewport.x * r.width, r.y + viewport.y * r.height, viewport.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(Vector3 viewport) const {
    const float nx = viewport.x * 2.0f - 1.0f;
    const float ny = viewport.y * 2.0f - 1.0f;
    const Transform& t = GetTransform();
    const Quaternion rotation = t.Rotation();
    const Vector3 nearPoint = t.Position() + rotation * CameraSpacePoint(nx, ny, m_near);
    // For perspective, the point at depth 1 is itself an offset from the eye, hence a direction.
    // Orthographic rays all run parallel to the forward axis and differ only in origin.
    Vector3 direction =
        m_orthographic ? rotation * Math::Forward() : glm::normalize(rotation * CameraSpacePoint(nx, ny, 1.0f));
    return {nearPoint, direction};
}

Ray Camera::ScreenPointToRay(Vector3 screen) const {
    return ViewportPointToRay(ScreenToViewportPoint(screen));
}

}  // namespace platform::engine
