// Settings of the active render pipeline that game code changes at run time; the front end reads them.
#pragma once

namespace platform::camera {

class RenderPipelineSettings {
public:
    static constexpr float kDefaultShadowDistance = 50.0f;

    // Distance from the camera up to which shadows are drawn.
    static float ShadowDistance();
    static void SetShadowDistance(float distance);
    static void Reset();
};

}  // namespace platform::camera
