/*
 * Keeps the shadow distance in a service of the current engine, fetched anew on each call so that
 * no value is carried over between worlds.
 */
#include "platform/camera/RenderPipelineSettings.h"

#include <algorithm>

#include "platform/engine/Engine.h"

namespace platform::camera {

namespace {
struct PipelineState final : engine::WorldService {
    float shadowDistance = RenderPipelineSettings::kDefaultShadowDistance;
};

PipelineState& State() {
    return engine::Engine::Require().Service<PipelineState>();
}
}  // namespace

float RenderPipelineSettings::ShadowDistance() {
    return State().shadowDistance;
}
void RenderPipelineSettings::SetShadowDistance(float distance) {
    // Negative input is stored as 0: -5 becomes 0.
    State().shadowDistance = std::max(distance, 0.0f);
}

}  // namespace platform::camera
