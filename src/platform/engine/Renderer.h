// Axis-aligned bounds, simple meshes and the renderers that show them. Nothing is drawn here: the front
// end walks Renderer::All() and draws each visible renderer's mesh with its materials.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Material.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"

namespace platform::engine {

class GameObject;

// An axis-aligned box given by its centre and half-size (extents).
class Bounds {
public:
    Bounds() = default;
    Bounds(Vector3 center, Vector3 size) : m_center(center), m_extents(size * 0.5f) {}

    Vector3 Center() const { return m_center; }
    void SetCenter(Vector3 center) { m_center = center; }
    Vector3 Extents() const { return m_extents; }
    void SetExtents(Vector3 extents) { m_extents = extents; }
    Vector3 Size() const { return m_extents * 2.0f; }
    void SetSize(Vector3 size) { m_extents = size * 0.5f; }
    Vector3 Min() const { return m_center - m_extents; }
    Vector3 Max() const { return m_center + m_extents; }
    void SetMinMax(Vector3 min, Vector3 max);

    // Grows the box just enough to hold the point or the other box.
    void Encapsulate(Vector3 point);
    void Encapsulate(const Bounds& other);
    // Grows the size by `amount` on every axis (half of it on each side).
    void Expand(float amount) { m_extents += Vector3(amount * 0.5f); }
    void Expand(Vector3 amount) { m_extents += amount * 0.5f; }

    // Points on the faces count as inside.
    bool Contains(Vector3 point) const;
    bool Intersects(const Bounds& other) const;
    Vector3 ClosestPoint(Vector3 point) const;

    // The box around the eight corners taken through `matrix`.
    Bounds TransformedBy(const Matrix4x4& matrix) const;

    friend bool operator==(const Bounds&, const Bounds&) = default;

private:
    Vector3 m_center{0.0f};
    Vector3 m_extents{0.0f};
};

enum class MeshShape { Box, Sphere, Cylinder, Quad, Capsule, Custom };

// A mesh as the front end needs it: a primitive shape with its sizes, or a custom vertex list.
// Primitives are centred on the local origin; cylinders and capsules stand along local Y; a quad lies
// in the local XY plane.
class Mesh {
public:
    Mesh() = default;
    static Mesh Box(Vector3 size = {1, 1, 1});
    static Mesh Sphere(float radius = 0.5f);
    static Mesh Cylinder(float radius = 0.5f, float height = 2.0f);
    static Mesh Quad(Vector2 size = {1, 1});
    // `height` is the whole height, caps included; it is never less than the diameter.
    static Mesh Capsule(float radius = 0.5f, float height = 2.0f);
    // Triangles index the vertices, three per triangle; they may be left empty.
    static Mesh Custom(std::vector<Vector3> vertices, std::vector<int> triangles = {});

    MeshShape Shape() const { return m_shape; }
    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    // The primitive's box size (a box's size; a sphere's diameter on every axis; ...).
    Vector3 Size() const { return m_size; }
    float Radius() const { return m_radius; }
    float Height() const { return m_height; }

    const std::vector<Vector3>& Vertices() const { return m_vertices; }
    // Setting vertices recalculates the bounds, as the engine does.
    void SetVertices(std::vector<Vector3> vertices);
    const std::vector<int>& Triangles() const { return m_triangles; }
    void SetTriangles(std::vector<int> triangles) { m_triangles = std::move(triangles); }

    // Local bounds, as of the last recalculation.
    engine::Bounds Bounds() const { return m_bounds; }
    void RecalculateBounds();

private:
    MeshShape m_shape = MeshShape::Custom;
    std::string m_name;
    Vector3 m_size{0.0f};
    float m_radius = 0;
    float m_height = 0;
    std::vector<Vector3> m_vertices;
    std::vector<int> m_triangles;
    engine::Bounds m_bounds;
};

// Base of everything drawn in the world: a mesh, materials, sorting and visibility. The mesh is held by
// the renderer itself (there is no separate mesh filter).
class Renderer : public Component {
public:
    // Every renderer of the current world that is enabled on an active object, in the order they were
    // enabled.
    static const std::vector<Renderer*>& All();

    const engine::Mesh* SharedMesh() const { return m_mesh ? &*m_mesh : nullptr; }
    void SetSharedMesh(engine::Mesh mesh) { m_mesh = std::move(mesh); }
    void ClearMesh() { m_mesh.reset(); }

    // The mesh's local bounds (zero size at the origin without a mesh).
    engine::Bounds LocalBounds() const;
    // World-space box around the local bounds' corners taken through the transform.
    engine::Bounds Bounds() const;

    // Materials. Shared ones may be used by many renderers; Material() and Materials() first replace
    // each shared material with a copy of its own ("<name> (Instance)"), once, and from then on the
    // shared accessors answer that copy too.
    engine::Material* SharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<engine::Material> material);
    const std::vector<std::shared_ptr<engine::Material>>& SharedMaterials() const { return m_materials; }
    void SetSharedMaterials(std::vector<std::shared_ptr<engine::Material>> materials);
    engine::Material* Material();
    std::vector<engine::Material*> Materials();
    size_t MaterialCount() const { return m_materials.size(); }

    int SortingOrder() const { return m_sortingOrder; }
    void SetSortingOrder(int order) { m_sortingOrder = order; }
    // Hides the renderer without disabling it.
    bool ForceRenderingOff() const { return m_forceRenderingOff; }
    void SetForceRenderingOff(bool off) { m_forceRenderingOff = off; }
    bool ShadowCasting() const { return m_shadowCasting; }
    void SetShadowCasting(bool cast) { m_shadowCasting = cast; }
    // Drawn this frame: enabled on an active object, with a mesh, not forced off.
    bool IsVisible() const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    Renderer() = default;

private:
    engine::Material* Instance(size_t index);

    std::optional<engine::Mesh> m_mesh;
    std::vector<std::shared_ptr<engine::Material>> m_materials;
    std::vector<bool> m_instanced;
    int m_sortingOrder = 0;
    bool m_forceRenderingOff = false;
    bool m_shadowCasting = true;
};

class MeshRenderer final : public Renderer {
public:
    MeshRenderer() = default;
};

// A renderer deformed by a skeleton; the game only swaps bone lists between renderers.
class SkinnedMeshRenderer final : public Renderer {
public:
    SkinnedMeshRenderer() = default;

    const std::vector<Ref<Transform>>& Bones() const { return m_bones; }
    void SetBones(std::vector<Ref<Transform>> bones) { m_bones = std::move(bones); }
    Transform* RootBone() const { return m_rootBone.Get(); }
    void SetRootBone(Transform* bone) { m_rootBone = bone; }

private:
    std::vector<Ref<Transform>> m_bones;
    Ref<Transform> m_rootBone;
};

// World bounds of everything rendered under `root` (itself and its children): renderers without a mesh
// and bounds of zero size are left out; starts from zero bounds at the origin; the result's size is
// non-negative on every axis.
Bounds CalculateObjectBounds(const GameObject& root, bool includeInactive = false);

}  // namespace platform::engine
