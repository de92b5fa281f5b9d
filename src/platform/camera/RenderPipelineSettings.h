// Settings of the active render pipeline that game code changes at run time; the front end reads them.
// Each world (Engine::Current()) keeps its own, starting from the defaults.
#pragma once

namespace platform::camera {

class RenderPipelineSettings {
public:
    static constexpr float kDefaultShadowDistance = 50.0f;

    // Distance from the camera up to which shadows are drawn.
    static float ShadowDistance();
    static void SetShadowDistance(float distance);
};

}  // namespace platform::camera
