#include "game/level/TrackRibbon.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/template/ComponentParams.h"
#include "game/template/EngineComponents.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Renderer.h"
#include "platform/spline/Curve.h"

namespace Content::VaultrunContent {

using platform::engine::Vector3;

void TrackRibbon::Awake() {
    m_curve = GetComponent<platform::spline::Curve>();
    // On its own child, so the ribbon's mesh lives in world space whatever the curve object's placement.
    auto& child = platform::engine::GameObject::Create("Ribbon", &GetTransform());
    m_renderer = &child.AddComponent<platform::engine::MeshRenderer>();
    m_renderer->SetSharedMaterial(MakeColorMaterial(m_color, "Track"));
    // Ground, like the platforms' floors: drawn before what lies or stands on it (the pool, the finish areas).
    m_renderer->SetSortingOrder(-1);
}

void TrackRibbon::LateUpdate() {
    if (m_curve && m_curve->Version() != m_builtVersion) Rebuild();
}

bool TrackRibbon::Rebuild() {
    if (!m_curve || !m_renderer) return false;
    m_builtVersion = m_curve->Version();
    if (m_curve->PointCount() < 2) return false;
    const float length = m_curve->Length();
    const int sections = std::max(2, static_cast<int>(std::ceil(length / std::max(m_step, 0.01f))) + 1);
    platform::engine::Transform& ribbonTransform = m_renderer->GetTransform();
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
    vertices.reserve(static_cast<size_t>(sections) * 2);
    for (int i = 0; i < sections; ++i) {
        const auto sample = m_curve->Evaluate(length * static_cast<float>(i) / static_cast<float>(sections - 1));
        Vector3 side = glm::cross(Vector3(0, 1, 0), sample.tangent);
        if (glm::length(side) < 1e-5f) side = {1, 0, 0};
        side = glm::normalize(side) * (m_width * 0.5f);
        const Vector3 lift(0, m_height, 0);
        vertices.push_back(ribbonTransform.InverseTransformPoint(sample.position - side + lift));
        vertices.push_back(ribbonTransform.InverseTransformPoint(sample.position + side + lift));
        if (i == 0) continue;
        const int a = (i - 1) * 2;
        // Wound so that the top face points up in the left-handed engine.
        triangles.insert(triangles.end(), {a, a + 2, a + 1, a + 1, a + 2, a + 3});
    }
    auto mesh = platform::engine::Mesh::Custom(std::move(vertices), std::move(triangles));
    mesh.SetName("TrackRibbon");
    m_renderer->SetSharedMesh(std::move(mesh));
    return true;
}

void TrackRibbon::ReadParams(ParamReader& p) {
    p.Read("width", m_width);
    p.Read("height", m_height);
    p.Read("step", m_step);
    p.Read("color", m_color);
}

}  // namespace Content::VaultrunContent
