// A camera in the world: lens, viewport and the conversions between world, viewport and screen points.
// Left-handed like the rest of the engine: the camera looks along its +Z, Y is up; screen points are
// pixels from the bottom left, viewport points run 0..1; the z of a screen or viewport point is the
// distance in front of the camera along its forward axis.
#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace platform::engine {

struct Ray {
    Vector3 origin{0.0f};
    Vector3 direction{0.0f, 0.0f, 1.0f};
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

// A base camera draws the world; overlay cameras are drawn on top of a base camera, in its stack order.
enum class CameraRenderType { Base, Overlay };

class Camera final : public Component {
public:
    static constexpr const char* kMainCameraTag = "MainCamera";

    // The current world's first enabled camera tagged "MainCamera", or null.
    static Camera* Main();
    // Every camera enabled on an active object, in the order they were enabled.
    static const std::vector<Camera*>& AllCameras();

    // Vertical field of view in degrees.
    float FieldOfView() const { return m_fieldOfView; }
    void SetFieldOfView(float degrees) { m_fieldOfView = std::clamp(degrees, 1e-5f, 179.0f); }
    float NearClipPlane() const { return m_near; }
    void SetNearClipPlane(float distance) { m_near = distance; }
    float FarClipPlane() const { return m_far; }
    void SetFarClipPlane(float distance) { m_far = distance; }
    bool Orthographic() const { return m_orthographic; }
    void SetOrthographic(bool orthographic) { m_orthographic = orthographic; }
    // Half the vertical size of the view in world units.
    float OrthographicSize() const { return m_orthographicSize; }
    void SetOrthographicSize(float size) { m_orthographicSize = size; }

    // Width over height: the pixel rectangle's unless set.
    float Aspect() const;
    void SetAspect(float aspect) { m_aspect = aspect; }
    void ResetAspect() { m_aspect = 0; }

    // Normalised viewport rectangle on the screen (0..1), and the same in pixels.
    Rect ViewportRect() const { return m_rect; }
    void SetViewportRect(Rect rect) { m_rect = rect; }
    Rect PixelRect() const;
    int PixelWidth() const;
    int PixelHeight() const;

    float Depth() const { return m_depth; }
    void SetDepth(float depth) { m_depth = depth; }
    Color BackgroundColor() const { return m_background; }
    void SetBackgroundColor(Color color) { m_background = color; }
    int CullingMask() const { return m_cullingMask; }
    void SetCullingMask(int mask) { m_cullingMask = mask; }
    CameraRenderType RenderType() const { return m_renderType; }
    void SetRenderType(CameraRenderType type) { m_renderType = type; }
    // Overlay cameras drawn after this base camera.
    std::vector<Ref<Camera>>& CameraStack() { return m_stack; }
    const std::vector<Ref<Camera>>& CameraStack() const { return m_stack; }

    // World to camera space (camera at the origin looking along +Z), ignoring the transform's scale.
    Matrix4x4 ViewMatrix() const;
    // Camera space to clip space; the visible depth range maps to -1..1.
    Matrix4x4 ProjectionMatrix() const;

    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    // Rays start on the near plane.
    Ray ScreenPointToRay(Vector3 screen) const;
    Ray ViewportPointToRay(Vector3 viewport) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    // Camera-space point seen at normalised device x, y in -1..1 and depth z.
    Vector3 CameraSpacePoint(float ndcX, float ndcY, float depth) const;

    float m_fieldOfView = 60;
    float m_near = 0.3f;
    float m_far = 1000;
    bool m_orthographic = false;
    float m_orthographicSize = 5;
    float m_aspect = 0;  // 0: from the pixel rectangle
    Rect m_rect{0, 0, 1, 1};
    float m_depth = -1;
    Color m_background{0.19f, 0.3f, 0.47f, 1};
    int m_cullingMask = ~0;
    CameraRenderType m_renderType = CameraRenderType::Base;
    std::vector<Ref<Camera>> m_stack;
};

}  // namespace platform::engine
