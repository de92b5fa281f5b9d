/*
 * Computes axis-aligned boxes, builds meshes that keep their local box up to date, and gives
 * renderers their world box and materials. A mesh's local box passes through the renderer's
 * transform to become its world box, and CalculateObjectBounds merges those over a hierarchy.
 * Enabled renderers sit in a per-world list that OnEnable and OnDisable maintain. Materials are
 * shared until Material or Materials is called, which swaps in a private copy for that renderer.
 */
#include "platform/engine/Renderer.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/WorldValue.h"

namespace platform::engine {

// ---- Bounds ----

void Bounds::SetMinMax(Vector3 min, Vector3 max) {
    m_extents = (max - min) * 0.5f;
    // Uses the extents just set: min (0,0,0) and max (4,2,2) give extents (2,1,1) and center
    // (2,1,1).
    m_center = min + m_extents;
}

// Grows from the box as it stands, so a caller gathering points must seed it with the first one or
// the old box stays included.
void Bounds::Encapsulate(Vector3 point) {
    SetMinMax(glm::min(Min(), point), glm::max(Max(), point));
}

// Two opposite corners are enough, because the box around them holds the rest of the other box.
void Bounds::Encapsulate(const Bounds& other) {
    Encapsulate(other.m_center - other.m_extents);
    Encapsulate(other.m_center + other.m_extents);
}

bool Bounds::Contains(Vector3 p) const {
    const Vector3 lo = Min();
    const Vector3 hi = Max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

// The comparisons include equality, so boxes that only share a face, edge or corner intersect.
bool Bounds::Intersects(const Bounds& other) const {
    const Vector3 aLo = Min(), aHi = Max(), bLo = other.Min(), bHi = other.Max();
    return aLo.x <= bHi.x && aHi.x >= bLo.x && aLo.y <= bHi.y && aHi.y >= bLo.y && aLo.z <= bHi.z && aHi.z >= bLo.z;
}

Vector3 Bounds::ClosestPoint(Vector3 point) const {
    return glm::clamp(point, Min(), Max());
}

// Boxes the eight transformed corners again along the axes, so a rotated box grows: a cube of side
// 2 turned 45 degrees about y becomes about 2.83 wide in x and z. The w of each result is dropped,
// so the matrix must be affine.
Bounds Bounds::TransformedBy(const Matrix4x4& matrix) const {
    Bounds out;
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of i choose the sign on x, y and z; i = 5 is the corner (+, -, +).
        const Vector3 corner =
            m_center + m_extents * Vector3(i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f);
        const Vector3 world = Vector3(matrix * Vector4(corner, 1.0f));
        if (i == 0) {
            out = Bounds(world, Vector3(0.0f));
        } else {
            out.Encapsulate(world);
        }
    }
    return out;
}

// ---- Mesh ----

Mesh Mesh::Box(Vector3 size) {
    Mesh m;
    m.m_shape = MeshShape::Box;
    m.m_name = "Cube";
    m.m_size = size;
    m.RecalculateBounds();
    return m;
}

Mesh Mesh::Sphere(float radius) {
    Mesh m;
    m.m_shape = MeshShape::Sphere;
    m.m_name = "Sphere";
    m.m_radius = radius;
    m.m_size = Vector3(2.0f * radius);
    m.RecalculateBounds();
    return m;
}

Mesh Mesh::Cylinder(float radius, float height) {
    Mesh m;
    m.m_shape = MeshShape::Cylinder;
    m.m_name = "Cylinder";
    m.m_radius = radius;
    m.m_height = height;
    m.m_size = {2.0f * radius, height, 2.0f * radius};
    m.RecalculateBounds();
    return m;
}

Mesh Mesh::Quad(Vector2 size) {
    Mesh m;
    m.m_shape = MeshShape::Quad;
    m.m_name = "Quad";
    m.m_size = {size.x, size.y, 0.0f};
    m.RecalculateBounds();
    return m;
}

Mesh Mesh::Capsule(float radius, float height) {
    Mesh m;
    m.m_shape = MeshShape::Capsule;
    m.m_name = "Capsule";
    m.m_radius = radius;
    // The height includes both round caps, so it cannot be less than the diameter: radius 1 with
    // height 1 becomes height 2.
    m.m_height = std::max(height, 2.0f * radius);
    m.m_size = {2.0f * radius, m.m_height, 2.0f * radius};
    m.RecalculateBounds();
    return m;
}

Mesh Mesh::Custom(std::vector<Vector3> vertices, std::vector<int> triangles) {
    Mesh m;
    // Must be set before SetVertices, whose bounds step measures the vertices only for a Custom
    // shape.
    m.m_shape = MeshShape::Custom;
    m.m_triangles = std::move(triangles);
    m.SetVertices(std::move(vertices));
    return m;
}

void Mesh::SetVertices(std::vector<Vector3> vertices) {
    m_vertices = std::move(vertices);
    RecalculateBounds();
}

// Derives in opposite directions: the built-in shapes get their bounds from m_size, which must
// already be set, while a Custom mesh gets m_size from the bounds of its vertices. Without
// vertices it keeps default bounds.
void Mesh::RecalculateBounds() {
    if (m_shape != MeshShape::Custom) {
        m_bounds = engine::Bounds(Vector3(0.0f), m_size);
        return;
    }
    m_bounds = engine::Bounds();
    for (size_t i = 0; i < m_vertices.size(); ++i) {
        if (i == 0) {
            m_bounds = engine::Bounds(m_vertices[0], Vector3(0.0f));
        } else {
            m_bounds.Encapsulate(m_vertices[i]);
        }
    }
    m_size = m_bounds.Size();
}

// ---- Renderer ----

namespace {
// The world's enabled renderers, in enable order.
std::vector<Renderer*>& Registry() {
    return WorldValue<std::vector<Renderer*>, Renderer>::Value();
}
}  // namespace

// This is the live list, not a copy; enabling or disabling a renderer while iterating over it
// changes it and can invalidate the iterators.
const std::vector<Renderer*>& Renderer::All() {
    return Registry();
}

void Renderer::OnEnable() {
    Registry().push_back(this);
}

void Renderer::OnDisable() {
    std::erase(Registry(), this);
}

engine::Bounds Renderer::LocalBounds() const {
    return m_mesh ? m_mesh->Bounds() : engine::Bounds();
}

// Recomputed from the current transform on each call, so it follows movement without any cached
// state.
engine::Bounds Renderer::Bounds() const {
    return LocalBounds().TransformedBy(GetTransform().LocalToWorldMatrix());
}

engine::Material* Renderer::SharedMaterial() const {
    return m_materials.empty() ? nullptr : m_materials[0].get();
}

void Renderer::SetSharedMaterial(std::shared_ptr<engine::Material> material) {
    if (m_materials.empty()) {
        m_materials.push_back(std::move(material));
        m_instanced.push_back(false);
    } else {
        m_materials[0] = std::move(material);
        // Clearing the flag makes the next Material() call copy the new material instead of
        // handing out the shared one.
        m_instanced[0] = false;
    }
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<engine::Material>> materials) {
    m_materials = std::move(materials);
    // m_instanced runs parallel to m_materials and must keep the same length, since Instance
    // indexes both.
    m_instanced.assign(m_materials.size(), false);
}

// Copies the slot's material on first access and returns that same copy afterwards. The index must
// be in range; an empty slot gives null and stays unmarked, so a material set later is still
// copied.
engine::Material* Renderer::Instance(size_t index) {
    auto& slot = m_materials[index];
    if (!slot) return nullptr;
    if (!m_instanced[index]) {
        auto copy = std::make_shared<engine::Material>(*slot);
        copy->SetName(slot->Name() + " (Instance)");
        // Replaces the renderer's hold on the shared material, so SharedMaterial() returns the
        // copy from here on. The name has to be read from the slot before this.
        slot = std::move(copy);
        m_instanced[index] = true;
    }
    return slot.get();
}

engine::Material* Renderer::Material() {
    return m_materials.empty() ? nullptr : Instance(0);
}

// Instances every filled slot, and keeps null for empty ones so positions match the material
// slots.
std::vector<engine::Material*> Renderer::Materials() {
    std::vector<engine::Material*> out;
    out.reserve(m_materials.size());
    for (size_t i = 0; i < m_materials.size(); ++i) out.push_back(Instance(i));
    return out;
}

bool Renderer::IsVisible() const {
    return IsActiveAndEnabled() && m_mesh && !m_forceRenderingOff;
}

// ---- object bounds ----

Bounds CalculateObjectBounds(const GameObject& root, bool includeInactive) {
    // Compares the squared length, so a size shorter than about 0.00001 units counts as zero.
    auto isZero = [](Vector3 v) { return glm::dot(v, v) < 1e-10f; };
    Bounds total;
    for (const Renderer* renderer : root.GetComponentsInChildren<Renderer>(includeInactive)) {
        if (!renderer->SharedMesh()) continue;
        const Bounds b = renderer->Bounds();
        if (isZero(b.Size())) continue;
        // A zero-size total means nothing has been gathered yet; the first real box replaces it,
        // otherwise the result would stretch to the default box.
        if (isZero(total.Size())) {
            total = b;
        } else {
            total.Encapsulate(b);
        }
    }
    total.SetExtents(glm::abs(total.Extents()));
    return total;
}

}  // namespace platform::engine
