// World drawing: primitive shapes per detail level; colours and hashes; the view (projection, world UI);
// drawing (scene walk, renderers, meshes, particles, clipping and emitting triangles).
#include "front/WorldDraw.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>

#include "platform/engine/Application.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Material.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/UiDrawList.h"

namespace app {

using namespace platform::engine;

namespace {

// Side planes sit this many view widths out: triangles are cut there only to keep coordinates small for
// the rasteriser, which clips to the window itself.
constexpr float kGuardBand = 2.0f;
constexpr float kPi = 3.14159265358979f;
// Down, forward and a little to the left (unit length).
const Vector3 kLight{-0.3186f, -0.7666f, 0.5575f};

// ---- primitive shapes, built once per detail level (immutable tables) ----

// Rings of a unit sphere, from the top pole down; an odd ring count leaves no ring on the equator, so a
// capsule can stretch the band across it into its straight side.
struct Detail {
    // Segments go around the y axis and rings from pole to pole. A sphere has 2 * (rings - 1)
    // triangles per segment, since the first and last rings give one and the others two: {6, 3}
    // makes 24 triangles, {24, 11} makes 480.
    int segments;
    int rings;
};
// DetailFor returns an index into this table, so its levels and these entries must change
// together. Keep the ring counts odd, or the capsule in ShapeTriangles gets corners on the equator
// that its stretch pushes to one side.
constexpr std::array<Detail, 4> kDetails{{{6, 3}, {10, 5}, {16, 7}, {24, 11}}};

// Corners clockwise seen from outside (the engine's front faces).
void Quad(std::vector<Vector3>& out, Vector3 a, Vector3 b, Vector3 c, Vector3 d) {
    out.insert(out.end(), {a, b, c, a, c, d});
}

// Ring i lies at the angle pi * i / rings from the top pole. With 3 rings the corner heights are
// 1, 0.5, -0.5 and -1, so the middle band spans the equator and has no corner at y = 0.
std::vector<Vector3> MakeUnitSphere(Detail detail) {
    std::vector<Vector3> out;
    auto at = [&](int ring, int segment) {
        const float theta = kPi * static_cast<float>(ring) / static_cast<float>(detail.rings);
        const float phi = 2.0f * kPi * static_cast<float>(segment) / static_cast<float>(detail.segments);
        return Vector3{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
    };
    for (int ring = 0; ring < detail.rings; ++ring) {
        for (int s = 0; s < detail.segments; ++s) {
            // a and b lie on the upper ring, c and d on the lower one. In the first ring a and b
            // coincide, so only a, c, d has an area; in the last one c and d coincide, which
            // leaves a, b, c.
            const Vector3 a = at(ring, s), b = at(ring, s + 1), c = at(ring + 1, s + 1), d = at(ring + 1, s);
            // At the poles a ring shrinks to a point: one triangle per segment there.
            if (ring == 0) {
                out.insert(out.end(), {a, c, d});
            } else if (ring == detail.rings - 1) {
                out.insert(out.end(), {a, b, c});
            } else {
                Quad(out, a, b, c, d);
            }
        }
    }
    return out;
}

// Radius 1, from y = -1 to 1.
std::vector<Vector3> MakeUnitCylinder(Detail detail) {
    std::vector<Vector3> out;
    auto rim = [&](int segment, float y) {
        const float phi = 2.0f * kPi * static_cast<float>(segment) / static_cast<float>(detail.segments);
        return Vector3{std::cos(phi), y, std::sin(phi)};
    };
    const Vector3 top{0, 1, 0}, bottom{0, -1, 0};
    for (int s = 0; s < detail.segments; ++s) {
        // Each segment gives four triangles: two for the side and one for each cap. The two caps
        // list their rim corners in opposite order because they are seen from opposite ends.
        Quad(out, rim(s, 1), rim(s + 1, 1), rim(s + 1, -1), rim(s, -1));
        out.insert(out.end(), {top, rim(s + 1, 1), rim(s, 1)});
        out.insert(out.end(), {bottom, rim(s, -1), rim(s + 1, -1)});
    }
    return out;
}

std::vector<Vector3> MakeUnitBox() {
    std::vector<Vector3> out;
    // Half a unit each way gives the box a side of 1 around the origin, so multiplying a corner by
    // the mesh's size yields the final box directly.
    const float h = 0.5f;
    auto p = [h](float x, float y, float z) { return Vector3{x * h, y * h, z * h}; };
    Quad(out, p(-1, -1, -1), p(-1, 1, -1), p(1, 1, -1), p(1, -1, -1));  // -z (front)
    Quad(out, p(1, -1, 1), p(1, 1, 1), p(-1, 1, 1), p(-1, -1, 1));      // +z
    Quad(out, p(-1, 1, -1), p(-1, 1, 1), p(1, 1, 1), p(1, 1, -1));      // +y
    Quad(out, p(-1, -1, 1), p(-1, -1, -1), p(1, -1, -1), p(1, -1, 1));  // -y
    Quad(out, p(1, -1, -1), p(1, 1, -1), p(1, 1, 1), p(1, -1, 1));      // +x
    Quad(out, p(-1, -1, 1), p(-1, 1, 1), p(-1, 1, -1), p(-1, -1, -1));  // -x
    return out;
}

const std::vector<Vector3>& UnitBox() {
    static const std::vector<Vector3> s_box = MakeUnitBox();
    return s_box;
}

const std::vector<Vector3>& UnitSphere(size_t level) {
    // Built for all levels on the first call and unchanged afterwards, so the returned references
    // stay valid. The level indexes the array unchecked and must be below kDetails.size().
    static const std::array<std::vector<Vector3>, kDetails.size()> s_spheres = [] {
        std::array<std::vector<Vector3>, kDetails.size()> out;
        for (size_t i = 0; i < kDetails.size(); ++i) out[i] = MakeUnitSphere(kDetails[i]);
        return out;
    }();
    return s_spheres[level];
}

const std::vector<Vector3>& UnitCylinder(size_t level) {
    static const std::array<std::vector<Vector3>, kDetails.size()> s_cylinders = [] {
        std::array<std::vector<Vector3>, kDetails.size()> out;
        for (size_t i = 0; i < kDetails.size(); ++i) out[i] = MakeUnitCylinder(kDetails[i]);
        return out;
    }();
    return s_cylinders[level];
}

// Coarse detail for what covers a few pixels, fine for what fills the view.
size_t DetailFor(float pixelRadius) {
    // The limits are screen radii in pixels, and each belongs to the finer level: exactly 8
    // already gives level 1. A radius of 30 gives level 2, a sphere of 16 segments and 7 rings.
    if (pixelRadius < 8) return 0;
    if (pixelRadius < 24) return 1;
    if (pixelRadius < 80) return 2;
    return 3;
}

// ---- colours ----

uint8_t Byte(float v) {
    // Clamping comes first because emission can push a channel above 1, which would wrap around in
    // a byte. 1.2 becomes 255, and 0.5 becomes 128 because lround rounds 127.5 away from zero.
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

Rgba8 ToRgba8(const Color& c) {
    return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)};
}

struct Surface {
    Color color = Color::White();
    Color emission = Color::Clear();
};

Surface SurfaceOf(const Renderer& renderer) {
    Surface surface;
    const Material* material = nullptr;
    // Each non-null entry replaces the one before, so null slots at the end do not hide an earlier
    // material. With no material at all the surface keeps its defaults.
    for (const auto& m : renderer.SharedMaterials()) {
        if (m) material = m.get();
    }
    if (!material) return surface;
    const auto& colors = material->Colors();
    if (auto it = colors.find("_BaseColor"); it != colors.end()) {
        surface.color = it->second;
    } else if (auto c = colors.find(Material::kColorProperty); c != colors.end()) {
        surface.color = c->second;
    }
    if (auto it = colors.find("_EmissionColor"); it != colors.end()) surface.emission = it->second;
    return surface;
}

// Orders floats as unsigned integers, smallest first, negatives included.
uint32_t SortableBits(float v) {
    // Positive floats already sort by their bits, so setting the top bit just lifts them above the
    // negatives. Negatives sort backwards by their bits, so they are inverted: -1 becomes
    // 0x407FFFFF, 0 becomes 0x80000000 and 1 becomes 0xBF800000.
    const uint32_t bits = std::bit_cast<uint32_t>(v);
    return (bits & 0x80000000u) ? ~bits : bits | 0x80000000u;
}

// The shifts with xor and the odd multipliers can each be undone, so different inputs give
// different results. Zero maps to zero, which AddParticles avoids by numbering its inputs from 1.
uint32_t Hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

// Keeps the top 24 bits, which a float holds exactly, so the result lies in [0, 1) and cannot
// round up to 1. 0x80000000 gives 0.5.
float Unit(uint32_t bits) {
    return static_cast<float>(bits >> 8) / static_cast<float>(1u << 24);
}

// Signed distances of a clip-space point to the view volume's planes (near, far, left, right, bottom, top);
// inside is >= 0.
std::array<float, 6> PlaneDistances(const Vector4& p) {
    // The distances are not divided by w, so they also work for points behind the eye, and they
    // change linearly along an edge, which Emit needs to find where it crosses. With w = 10, x =
    // 15 is past the window's edge but 5 inside the guard band.
    return {p.z + p.w,
            p.w - p.z,
            p.x + kGuardBand * p.w,
            kGuardBand * p.w - p.x,
            p.y + kGuardBand * p.w,
            kGuardBand * p.w - p.y};
}

// Bit i is set when the point is outside plane i, in the order of PlaneDistances. Emit relies on
// that order when it picks the planes to cut by.
unsigned Outcode(const Vector4& p) {
    const std::array<float, 6> d = PlaneDistances(p);
    unsigned code = 0;
    for (unsigned i = 0; i < 6; ++i) {
        if (d[i] < 0) code |= 1u << i;
    }
    return code;
}

}  // namespace

// ---- view ----

WorldView WorldView::FromCamera(const Camera& camera, float outputWidth, float outputHeight) {
    WorldView view;
    const Transform& t = camera.GetTransform();
    view.viewProjection = camera.ProjectionMatrix() * camera.ViewMatrix();
    view.eye = t.Position();
    const Quaternion rotation = t.Rotation();
    view.right = rotation * Math::Right();
    view.up = rotation * Math::Up();
    view.forward = rotation * Math::Forward();
    view.orthographic = camera.Orthographic();
    view.fieldOfView = camera.FieldOfView();
    view.orthographicSize = camera.OrthographicSize();
    view.nearClip = camera.NearClipPlane();
    view.farClip = camera.FarClipPlane();
    // The camera's rectangle is in engine screen pixels and is stretched to the output here. A
    // screen 1080 wide shown 540 wide gives sx = 0.5, so x = 100 lands at 50. An empty screen
    // leaves the scale at 1 rather than dividing by zero.
    const float sx = Screen::Width() > 0 ? outputWidth / static_cast<float>(Screen::Width()) : 1.0f;
    const float sy = Screen::Height() > 0 ? outputHeight / static_cast<float>(Screen::Height()) : 1.0f;
    const Rect r = camera.PixelRect();
    view.pixelRect = {r.x * sx, r.y * sy, r.width * sx, r.height * sy};
    view.outputHeight = outputHeight;
    view.cullingMask = camera.CullingMask();
    return view;
}

float WorldView::PixelsPerUnit(float depth) const {
    if (orthographic) return orthographicSize > 0 ? pixelRect.height / (2.0f * orthographicSize) : 0.0f;
    // Half the height seen at that depth. At 60 degrees and depth 10 it is about 5.77 units, so a
    // view 1080 pixels high has about 93.5 pixels per unit. The floor on depth turns points at or
    // behind the eye into a huge positive scale instead of a division by zero or a negative one.
    const float halfHeight = std::tan(fieldOfView * 0.5f * Math::Deg2Rad) * std::max(depth, 1e-6f);
    return pixelRect.height / (2.0f * halfHeight);
}

std::optional<ProjectedPoint> ProjectPoint(const WorldView& view, Vector3 world) {
    const float depth = glm::dot(world - view.eye, view.forward);
    // Only depth is tested, so a point beyond the sides of the view still projects, to a pixel
    // outside the rectangle. This lets a label that is partly off the screen keep its true
    // corners.
    if (depth < view.nearClip || depth > view.farClip) return std::nullopt;
    const Vector4 clip = view.viewProjection * Vector4(world, 1.0f);
    if (clip.w <= 0) return std::nullopt;
    const float x = view.pixelRect.x + (clip.x / clip.w + 1.0f) * 0.5f * view.pixelRect.width;
    const float y = view.pixelRect.y + (clip.y / clip.w + 1.0f) * 0.5f * view.pixelRect.height;
    return ProjectedPoint{{x, view.outputHeight - y}, depth};
}

std::vector<WorldUiItem> ProjectWorldUi(const WorldView& view, const UiDrawList& list) {
    std::vector<WorldUiItem> out;
    for (const UiDrawItem& item : list.items) {
        if (item.renderMode != RenderMode::WorldSpace) continue;
        WorldUiItem projected;
        // The result points into list.items, so the list must outlive it and must not be changed
        // meanwhile.
        projected.item = &item;
        bool inView = true;
        for (size_t i = 0; i < 4 && inView; ++i) {
            const auto p = ProjectPoint(view, item.corners[i]);
            inView = p.has_value();
            if (p) projected.corners[i] = p->pixel;
        }
        // The midpoint of corners 0 and 2 supplies the one depth used for both sorting and scale,
        // even if the item is tilted. An item with a corner outside the near or far plane is
        // dropped whole, not cut.
        const auto center = ProjectPoint(view, (item.corners[0] + item.corners[2]) * 0.5f);
        if (!inView || !center) continue;
        projected.center = center->pixel;
        projected.depth = center->depth;
        projected.pixelsPerUnit = view.PixelsPerUnit(center->depth);
        out.push_back(projected);
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const WorldUiItem& a, const WorldUiItem& b) { return a.depth > b.depth; });
    return out;
}

// ---- drawing ----

Vector3 WorldDraw::LightDirection() {
    return kLight;
}

void WorldDraw::Build(const WorldView& view) {
    Begin(view);
    AddScene();
    End();
}

// Must run before anything is added, since the Add methods read m_view and m_planes. Clearing the
// vectors keeps their memory, so later frames can reuse it.
void WorldDraw::Begin(const WorldView& view) {
    m_view = view;
    m_staging.clear();
    m_pending.clear();
    m_vertices.clear();
    m_runs.clear();
    m_sequence = 0;
    m_stats = {};
    // Planes straight from the rows of the view-projection matrix, normalised so distances are in world
    // units (near, far, left, right, bottom, top).
    const Matrix4x4& m = view.viewProjection;
    // glm matrices are indexed by column first, so a row is gathered across the four columns.
    auto row = [&m](int i) { return Vector4{m[0][i], m[1][i], m[2][i], m[3][i]}; };
    const Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    const Vector4 planes[6] = {r3 + r2, r3 - r2, r3 + r0, r3 - r0, r3 + r1, r3 - r1};
    for (int i = 0; i < 6; ++i) {
        const float length = glm::length(Vector3(planes[i]));
        // A plane without a direction becomes one with a constant distance of 1, which rejects
        // nothing, instead of dividing by zero. These planes use the view's true sides, without
        // the guard band, so culling is tighter than clipping.
        m_planes[i] = length > 0 ? planes[i] / length : Vector4{0, 0, 0, 1};
    }
}

bool WorldDraw::SphereInView(Vector3 center, float radius) const {
    // The test may keep a sphere that lies just outside a corner of the view, but does not drop
    // one that reaches in. At a distance of -3 a radius of 2 is dropped and a radius of 4 is kept.
    for (const Vector4& plane : m_planes) {
        if (glm::dot(Vector3(plane), center) + plane.w < -radius) return false;
    }
    return true;
}

void WorldDraw::AddScene() {
    for (const Renderer* renderer : Renderer::All()) AddRenderer(*renderer);

    SceneManager& scenes = Engine::Require().Scenes();
    // The lambda receives itself as `self` so it can recurse. An inactive object ends the walk for
    // its whole subtree, and an object with several particle systems adds each of them.
    auto visit = [this](auto& self, const GameObject& object) -> void {
        if (!object.ActiveInHierarchy()) return;
        for (size_t i = 0; i < object.ComponentCount(); ++i) {
            if (const auto* system = dynamic_cast<const ParticleSystem*>(&object.ComponentAt(i))) {
                AddParticles(*system);
            }
        }
        for (size_t i = 0; i < object.ChildCount(); ++i) self(self, object.ChildAt(i));
    };
    auto visitScene = [&](Scene scene) {
        for (const GameObject* root : scene.GetRootGameObjects()) visit(visit, *root);
    };
    for (int i = 0; i < scenes.SceneCount(); ++i) visitScene(scenes.GetSceneAt(i));
    visitScene(scenes.DontDestroyOnLoadScene());
}

const std::vector<Vector3>& WorldDraw::ShapeTriangles(const Mesh& mesh, float pixelRadius) {
    const size_t level = DetailFor(pixelRadius);
    // The result is m_scratch itself, valid only until the next call here or to AddCustomMesh.
    // AddMeshTriangles may read it while adding, because nothing it calls touches m_scratch.
    m_scratch.clear();
    switch (mesh.Shape()) {
        case MeshShape::Box: {
            const Vector3 size = mesh.Size();
            for (const Vector3& p : UnitBox()) m_scratch.push_back(p * size);
            break;
        }
        case MeshShape::Sphere:
            for (const Vector3& p : UnitSphere(level)) m_scratch.push_back(p * mesh.Radius());
            break;
        case MeshShape::Cylinder: {
            // The unit cylinder is 2 high, so its height is scaled by half: a height of 3 runs
            // from y = -1.5 to 1.5.
            const Vector3 scale{mesh.Radius(), mesh.Height() * 0.5f, mesh.Radius()};
            for (const Vector3& p : UnitCylinder(level)) m_scratch.push_back(p * scale);
            break;
        }
        case MeshShape::Capsule: {
            // A sphere whose halves are pushed apart: the band across the equator becomes the side.
            const float stretch = std::max(mesh.Height() * 0.5f - mesh.Radius(), 0.0f);
            // With height 4 and radius 1 the stretch is 1, so the poles move from 1 and -1 to 2
            // and -2. A capsule no higher than its diameter has no stretch and becomes a plain
            // sphere.
            for (const Vector3& p : UnitSphere(level)) {
                Vector3 q = p * mesh.Radius();
                q.y += p.y > 0 ? stretch : -stretch;
                m_scratch.push_back(q);
            }
            break;
        }
        case MeshShape::Quad: {
            const float hx = mesh.Size().x * 0.5f, hy = mesh.Size().y * 0.5f;
            Quad(m_scratch, {-hx, -hy, 0}, {-hx, hy, 0}, {hx, hy, 0}, {hx, -hy, 0});
            break;
        }
        case MeshShape::Custom:
            break;
    }
    return m_scratch;
}

void WorldDraw::AddRenderer(const Renderer& renderer) {
    if (!renderer.IsVisible()) return;
    const int layer = renderer.GetGameObject().Layer();
    // Bit n of the mask stands for layer n: a mask of 5 draws layers 0 and 2 but not 1. A layer
    // outside 0 to 31 has no bit and passes, which also keeps the shift in range.
    if (layer >= 0 && layer < 32 && ((static_cast<unsigned>(m_view.cullingMask) >> layer) & 1u) == 0) return;
    const Mesh& mesh = *renderer.SharedMesh();
    const Matrix4x4 toWorld = renderer.GetTransform().LocalToWorldMatrix();

    // A sphere around the transformed local box, generous for rotated and scaled boxes.
    const Bounds local = mesh.Bounds();
    const Vector3 center = Vector3(toWorld * Vector4(local.Center(), 1.0f));
    const Vector3 e = local.Extents();
    // The length of each matrix column is the scale of that local axis, and the sum is at least
    // the distance to the farthest corner. Unscaled extents of 1, 2 and 3 give a radius of 6,
    // where the corner is about 3.74 away.
    const float radius = glm::length(Vector3(toWorld[0])) * e.x + glm::length(Vector3(toWorld[1])) * e.y +
                         glm::length(Vector3(toWorld[2])) * e.z;
    if (!SphereInView(center, radius)) {
        ++m_stats.culledRenderers;
        return;
    }
    ++m_stats.renderers;

    const Surface surface = SurfaceOf(renderer);
    TriangleStyle style;
    style.order = renderer.SortingOrder();
    style.emission = surface.emission;
    style.cull = mesh.Shape() != MeshShape::Quad && mesh.Shape() != MeshShape::Custom;
    if (mesh.Shape() == MeshShape::Custom) {
        AddCustomMesh(mesh, toWorld, surface.color, style);
        return;
    }
    // The bounding sphere's radius in pixels, measured at its centre's depth, picks the detail. A
    // radius of 0.5 at 93.5 pixels per unit is about 47 pixels, so level 2.
    const float depth = glm::dot(center - m_view.eye, m_view.forward);
    AddMeshTriangles(ShapeTriangles(mesh, radius * m_view.PixelsPerUnit(depth)), toWorld, surface.color, style);
}

void WorldDraw::AddMeshTriangles(const std::vector<Vector3>& local, const Matrix4x4& toWorld, Color color,
                                 const TriangleStyle& style) {
    // A mirroring transform (an odd number of negative scales) turns every winding inside out.
    const bool mirrored = glm::determinant(glm::mat3(toWorld)) < 0;
    for (size_t i = 0; i + 2 < local.size(); i += 3) {
        const Vector3 a = Vector3(toWorld * Vector4(local[i], 1.0f));
        const Vector3 b = Vector3(toWorld * Vector4(local[i + 1], 1.0f));
        const Vector3 c = Vector3(toWorld * Vector4(local[i + 2], 1.0f));
        // Swapping two corners restores the winding, so the culling and the normal in AddTriangle
        // still see the outside as the front.
        if (mirrored) {
            AddTriangle(a, c, b, color, style);
        } else {
            AddTriangle(a, b, c, color, style);
        }
    }
}

void WorldDraw::AddCustomMesh(const Mesh& mesh, const Matrix4x4& toWorld, Color color, const TriangleStyle& style) {
    const std::vector<Vector3>& vertices = mesh.Vertices();
    const std::vector<int>& indices = mesh.Triangles();
    const auto count = static_cast<int>(vertices.size());
    // Indexed corners are unrolled into plain triples so that custom meshes take the same path as
    // the primitive shapes. An incomplete triple at the end of the indices is ignored.
    m_scratch.clear();
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const int a = indices[i], b = indices[i + 1], c = indices[i + 2];
        // Authored data: an index past the vertex list drops its triangle instead of reading past the end.
        if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
        m_scratch.insert(m_scratch.end(), {vertices[static_cast<size_t>(a)], vertices[static_cast<size_t>(b)],
                                           vertices[static_cast<size_t>(c)]});
    }
    AddMeshTriangles(m_scratch, toWorld, color, style);
}

void WorldDraw::AddParticles(const ParticleSystem& system) {
    // The cap bounds the cost of one system: each particle adds two triangles, so 512 before
    // clipping.
    const int live = std::min(system.ParticleCount(), kMaxParticlesPerSystem);
    if (!system.IsActiveAndEnabled() || live <= 0) return;
    const int layer = system.GetGameObject().Layer();
    if (layer >= 0 && layer < 32 && ((static_cast<unsigned>(m_view.cullingMask) >> layer) & 1u) == 0) return;
    const float size = std::max(system.StartSize(), 0.0f);
    if (size <= 0) return;
    const Vector3 center = system.GetTransform().Position();
    const float lifetime = std::max(system.StartLifetime(), 0.05f);
    // The cloud opens from 30 percent of its full spread to all of it over one lifetime, then
    // stays there. At time 1 of a lifetime of 2, grow is 0.65, so size 0.5 spreads 0.65 units. The
    // floor on lifetime prevents a division by zero.
    const float grow = 0.3f + 0.7f * Math::Clamp01(system.Time() / lifetime);
    const float spread = size * 2.0f * grow;
    // Particle centres stay within spread, and a square's corners reach about 0.71 of its size
    // further, so spread + size encloses them all.
    if (!SphereInView(center, spread + size)) return;
    ++m_stats.particleSystems;

    TriangleStyle style;
    style.cull = false;
    style.lit = false;
    const Vector3 dx = m_view.right * (size * 0.5f);
    const Vector3 dy = m_view.up * (size * 0.5f);
    for (int i = 0; i < live; ++i) {
        // A fixed scatter per particle index, so an effect holds still between frames.
        const auto n = static_cast<uint32_t>(i);
        // Particle 0 hashes 1, 2 and 3, particle 1 hashes 4, 5 and 6, so no two share a value, and
        // a changing count leaves the others in place. An even z and angle give an even choice of
        // direction, and the cube root fills the ball evenly by volume: 0.125 gives half the
        // radius.
        const float z = Unit(Hash(n * 3 + 1)) * 2.0f - 1.0f;
        const float phi = Unit(Hash(n * 3 + 2)) * 2.0f * kPi;
        const float r = std::cbrt(Unit(Hash(n * 3 + 3)));
        const float ring = std::sqrt(std::max(0.0f, 1.0f - z * z));
        const Vector3 at = center + Vector3{ring * std::cos(phi), z, ring * std::sin(phi)} * (spread * r);
        AddTriangle(at - dx - dy, at - dx + dy, at + dx + dy, system.StartColor(), style);
        AddTriangle(at - dx - dy, at + dx + dy, at + dx - dy, system.StartColor(), style);
    }
}

void WorldDraw::AddTriangle(Vector3 a, Vector3 b, Vector3 c, Color color, const TriangleStyle& style) {
    // For corners clockwise to the viewer this points towards the viewer. It is taken from the
    // world corners, so scaled meshes need no separate transform for normals.
    Vector3 normal = glm::cross(b - a, c - a);
    const Vector3 toViewer = m_view.orthographic ? -m_view.forward : m_view.eye - a;
    const float facing = glm::dot(normal, toViewer);
    // Corner a alone decides, because the eye lies on the same side of the plane whichever corner
    // is used. Edge-on triangles count as facing away; two-sided ones flip the normal so the
    // visible side is the one lit.
    if (facing <= 0) {
        if (style.cull) return;
        normal = -normal;
    }
    Color shaded = color;
    if (style.lit) {
        const float length = glm::length(normal);
        // The minus sign is there because kLight points the way light travels. A floor facing up
        // gets 0.7666 and an intensity of about 0.87; a face turned from the light keeps the
        // ambient 0.45, as does a triangle without area.
        const float light = length > 0 ? std::max(0.0f, -glm::dot(normal / length, kLight)) : 0.0f;
        const float intensity = kAmbient + (1.0f - kAmbient) * light;
        shaded = {color.r * intensity, color.g * intensity, color.b * intensity, color.a};
    }
    shaded.r += style.emission.r;
    shaded.g += style.emission.g;
    shaded.b += style.emission.b;
    const Vector3 world[3] = {a, b, c};
    Emit(world, ToRgba8(shaded), style.order);
}

void WorldDraw::Emit(const Vector3 (&world)[3], Rgba8 color, int order) {
    ClipVertex v[3];
    // `all` keeps the planes that all three corners are outside of, `any` those that at least one
    // is. A triangle can have both corners out and still cross the view, so only a shared plane
    // rejects it at once.
    unsigned all = ~0u, any = 0;
    for (int i = 0; i < 3; ++i) {
        v[i].clip = m_view.viewProjection * Vector4(world[i], 1.0f);
        v[i].depth = glm::dot(world[i] - m_view.eye, m_view.forward);
        const unsigned code = Outcode(v[i].clip);
        all &= code;
        any |= code;
    }
    if (all) return;  // wholly outside one plane
    if (!any) {
        EmitPolygon(v, 3, color, order);
        return;
    }
    ++m_stats.clippedTriangles;
    // Cut the triangle plane by plane (at most one new corner per plane).
    ClipVertex bufferA[12], bufferB[12];
    // Each plane reads `in` and writes `out`, then the two swap, so `in` holds the latest polygon
    // when the loop ends. Three corners plus one for each of six planes is at most 9, which fits
    // the 12 here and in EmitPolygon.
    ClipVertex* in = bufferA;
    ClipVertex* out = bufferB;
    std::copy(v, v + 3, in);
    int count = 3;
    for (unsigned plane = 0; plane < 6 && count > 0; ++plane) {
        // Planes with all three corners inside are skipped: new corners lie between old ones, so
        // they cannot cross such a plane.
        if (!(any & (1u << plane))) continue;
        int kept = 0;
        for (int i = 0; i < count; ++i) {
            const ClipVertex& p = in[i];
            const ClipVertex& q = in[(i + 1) % count];
            const float dp = PlaneDistances(p.clip)[plane];
            const float dq = PlaneDistances(q.clip)[plane];
            if (dp >= 0) out[kept++] = p;
            if ((dp >= 0) != (dq >= 0)) {
                // The signs differ here, so the divisor is not zero. Distances of 3 and -1 give t
                // = 0.75. The cut is made before dividing by w, while positions and depth are
                // still linear along the edge.
                const float t = dp / (dp - dq);
                out[kept++] = {p.clip + (q.clip - p.clip) * t, p.depth + (q.depth - p.depth) * t};
            }
        }
        std::swap(in, out);
        count = kept;
    }
    if (count >= 3) EmitPolygon(in, count, color, order);
}

// The sort key holds the order in its high half, with the sign bit flipped so that -1 comes before
// 0, and the inverted depth in its low half, so depth 10 comes before depth 5. Depth is taken
// after clipping, so a part that was cut away does not affect the order.
void WorldDraw::EmitPolygon(const ClipVertex* polygon, int count, Rgba8 color, int order) {
    const Rect& r = m_view.pixelRect;
    float farthest = polygon[0].depth;
    ScreenVertex screen[12];
    for (int i = 0; i < count; ++i) {
        const Vector4& c = polygon[i].clip;
        // A camera with a near plane at or behind its eye would divide by zero here.
        if (!(c.w > 1e-6f)) return;
        farthest = std::max(farthest, polygon[i].depth);
        const float x = r.x + (c.x / c.w + 1.0f) * 0.5f * r.width;
        const float y = r.y + (c.y / c.w + 1.0f) * 0.5f * r.height;
        screen[i] = {x, m_view.outputHeight - y, color};
    }
    // Lower orders first, then the farthest first; the sequence keeps ties in the order they were added.
    const uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(order) ^ 0x80000000u) << 32) |
                         (0xFFFFFFFFu - SortableBits(farthest));
    // The clipped polygon is convex, so a fan from corner 0 covers it: five corners give three
    // triangles. They share one key, and their sequence numbers keep them together.
    for (int i = 1; i + 1 < count; ++i) {
        // `first` is the staging size before the three corners go in, so this line must come
        // before the insert.
        m_pending.push_back({key, m_sequence++, static_cast<uint32_t>(m_staging.size()), color.a < 255});
        m_staging.insert(m_staging.end(), {screen[0], screen[i], screen[i + 1]});
    }
}

void WorldDraw::End() {
    // Only the small records are sorted; the vertices are copied once afterwards. Sequence numbers
    // are unique within a frame, so the result is fully determined even though std::sort is not
    // stable.
    std::sort(m_pending.begin(), m_pending.end(), [](const Pending& a, const Pending& b) {
        return a.key != b.key ? a.key < b.key : a.sequence < b.sequence;
    });
    m_vertices.resize(m_staging.size());
    m_runs.clear();
    size_t at = 0;
    for (const Pending& p : m_pending) {
        std::memcpy(&m_vertices[at], &m_staging[p.first], 3 * sizeof(ScreenVertex));
        // A run ends wherever blending changes, because gathering all opaque triangles together
        // would break the back-to-front order. Opaque, opaque, blended, opaque gives three runs
        // starting at vertices 0, 6 and 9.
        if (m_runs.empty() || m_runs.back().blended != p.blended) m_runs.push_back({at, 0, p.blended});
        m_runs.back().vertexCount += 3;
        at += 3;
    }
}

}  // namespace app
