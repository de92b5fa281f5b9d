#include "platform/camera/RenderPipelineSettings.h"

#include <algorithm>

namespace platform::camera {

namespace {
float s_shadowDistance = RenderPipelineSettings::kDefaultShadowDistance;
}

float RenderPipelineSettings::ShadowDistance() {
    return s_shadowDistance;
}
void RenderPipelineSettings::SetShadowDistance(float distance) {
    s_shadowDistance = std::max(distance, 0.0f);
}
void RenderPipelineSettings::Reset() {
    s_shadowDistance = kDefaultShadowDistance;
}

}  // namespace platform::camera
