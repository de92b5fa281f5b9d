// Draws the track as a flat ribbon along its curve: a custom triangle mesh rebuilt when the curve's points
// change. The last ribbon stays when the curve is emptied at the end of the track.
#pragma once

#include <cstdint>

#include "game/template/TemplateParams.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineFwd.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/spline/SplineFwd.h"

namespace Content::VaultrunContent {

class TrackRibbon : public platform::engine::Component {
public:
    // Its params in a template (see ComponentParams.h).
    void ReadParams(ParamReader& p);

    void Awake() override;
    void LateUpdate() override;

    // Builds the mesh from the curve now; false when it has fewer than two points.
    bool Rebuild();

private:
    // Settings, read by ReadParams.
    float m_width = 2.4f;
    // Raised a little above the segments' floors, so it is not hidden by them.
    float m_height = 0.02f;
    // World units between two cross sections.
    float m_step = 0.5f;
    platform::engine::Color m_color{0.93f, 0.93f, 0.88f, 1};

    platform::engine::Ref<platform::spline::Curve> m_curve;
    platform::engine::Ref<platform::engine::MeshRenderer> m_renderer;
    uint64_t m_builtVersion = ~uint64_t{0};
};

}  // namespace Content::VaultrunContent
