// The 3-D world as flat-shaded triangles in window pixels, ready for a 2-D triangle rasteriser: the mesh of
// every visible renderer and the live particles of every particle system, seen through a camera, clipped to
// its view volume and sorted back to front. It knows nothing of the window system, so tests and benchmarks
// run it on its own.
//
// How things are drawn:
// - One directional light (LightDirection) and an ambient share; a triangle's colour is its material's
//   colour ("_BaseColor", else "_Color", else white) times the light on its face, plus "_EmissionColor".
//   A renderer with several materials and no sub-meshes shows its last material, the one drawn on top.
// - Boxes, spheres, cylinders and capsules are closed: faces turned away from the camera are dropped.
//   Quads and custom meshes (a track ribbon, a card) are drawn from both sides, whatever their winding.
// - Renderers with a lower SortingOrder are drawn first; within an order, triangles go from the farthest
//   to the nearest by their farthest corner, which keeps the ground under what stands on it.
// - Particles are not simulated one by one (ParticleSystem keeps only a count): each live particle is a
//   small camera-facing square of the start size and colour, spread around the system as it ages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/engine/EngineFwd.h"
#include "platform/engine/Math.h"

namespace app {

using platform::engine::Color;
using platform::engine::Matrix4x4;
using platform::engine::Rect;
using platform::engine::Vector2;
using platform::engine::Vector3;
using platform::engine::Vector4;

struct Rgba8 {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    friend bool operator==(const Rgba8&, const Rgba8&) = default;
};

// A triangle corner in output pixels (origin top left) with its colour.
struct ScreenVertex {
    float x = 0, y = 0;
    Rgba8 color;
};

// Consecutive triangles with the same blending: opaque runs are filled without blending, which is much
// cheaper in a software rasteriser.
struct DrawRun {
    size_t firstVertex = 0;
    size_t vertexCount = 0;
    bool blended = false;
};

// A camera as drawing needs it.
struct WorldView {
    Matrix4x4 viewProjection{1.0f};  // world to clip space (visible depth -w..w)
    Vector3 eye{0.0f};
    Vector3 right{1, 0, 0};
    Vector3 up{0, 1, 0};
    Vector3 forward{0, 0, 1};
    bool orthographic = false;
    float fieldOfView = 60;  // vertical degrees
    float orthographicSize = 5;
    float nearClip = 0.3f;
    float farClip = 1000;
    Rect pixelRect{};        // where the view lands, in output pixels from the bottom left
    float outputHeight = 0;  // to turn bottom-left pixels into top-left ones
    int cullingMask = ~0;    // layers drawn

    // The camera's view, its pixel rectangle taken from the engine's screen to an output of this size.
    static WorldView FromCamera(const platform::engine::Camera& camera, float outputWidth, float outputHeight);
    // Output pixels per world unit for something `depth` units in front of the camera.
    float PixelsPerUnit(float depth) const;
};

struct ProjectedPoint {
    Vector2 pixel{0.0f};  // output pixels, origin top left
    float depth = 0;      // distance in front of the camera along its forward axis
};

// Null unless the point lies between the near and far planes.
std::optional<ProjectedPoint> ProjectPoint(const WorldView& view, Vector3 world);

// A graphic of a world-space canvas (a value label over a pickup, a price display) as seen through the
// camera: drawn over the world and under the screen's UI.
struct WorldUiItem {
    const platform::engine::UiDrawItem* item = nullptr;
    Vector2 corners[4];  // output pixels, in the item's corner order
    Vector2 center{0.0f};
    float depth = 0;
    float pixelsPerUnit = 0;  // output pixels per world unit at its depth
};

// The world-space items of the list that lie wholly between the near and far planes, farthest first
// (list order among equals).
std::vector<WorldUiItem> ProjectWorldUi(const WorldView& view, const platform::engine::UiDrawList& list);

struct TriangleStyle {
    int order = 0;     // lower orders are drawn first
    bool cull = true;  // drop the triangle when its back faces the camera (corners clockwise = front)
    bool lit = true;   // shade by the light; unlit triangles keep their colour
    Color emission = Color::Clear();
};

class WorldDraw {
public:
    static constexpr float kAmbient = 0.45f;
    static constexpr int kMaxParticlesPerSystem = 256;
    // The direction light travels in: down, forward and a little to the left.
    static Vector3 LightDirection();

    struct Stats {
        int renderers = 0;        // drawn (at least partly in view)
        int culledRenderers = 0;  // wholly outside the view volume
        int particleSystems = 0;
        int clippedTriangles = 0;  // cut by a plane of the view volume
    };

    // Begin, AddScene, End.
    void Build(const WorldView& view);

    void Begin(const WorldView& view);
    // Every visible renderer (Renderer::All()) and every particle system with live particles in the loaded
    // scenes. Nothing here calls back into game code.
    void AddScene();
    void AddRenderer(const platform::engine::Renderer& renderer);
    void AddParticles(const platform::engine::ParticleSystem& system);
    void AddTriangle(Vector3 a, Vector3 b, Vector3 c, Color color, const TriangleStyle& style = {});
    // Sorts what was added back to front and lays out vertices and runs.
    void End();

    // Three vertices per triangle, back to front.
    const std::vector<ScreenVertex>& Vertices() const { return m_vertices; }
    const std::vector<DrawRun>& Runs() const { return m_runs; }
    size_t TriangleCount() const { return m_vertices.size() / 3; }
    const Stats& LastStats() const { return m_stats; }

private:
    struct ClipVertex {
        Vector4 clip;
        float depth;
    };
    struct Pending {
        uint64_t key;
        uint32_t sequence;
        uint32_t first;  // index into m_staging
        bool blended;
    };

    // Local triangles (three corners each) of a primitive shape, at a detail fitting its size on screen.
    const std::vector<Vector3>& ShapeTriangles(const platform::engine::Mesh& mesh, float pixelRadius);
    void AddMeshTriangles(const std::vector<Vector3>& local, const Matrix4x4& toWorld, Color color,
                          const TriangleStyle& style);
    void AddCustomMesh(const platform::engine::Mesh& mesh, const Matrix4x4& toWorld, Color color,
                       const TriangleStyle& style);
    void Emit(const Vector3 (&world)[3], Rgba8 color, int order);
    void EmitPolygon(const ClipVertex* polygon, int count, Rgba8 color, int order);
    bool SphereInView(Vector3 center, float radius) const;

    WorldView m_view;
    Vector4 m_planes[6];  // view volume planes in world space, normals pointing in
    std::vector<Vector3> m_scratch;
    std::vector<ScreenVertex> m_staging;
    std::vector<Pending> m_pending;
    std::vector<ScreenVertex> m_vertices;
    std::vector<DrawRun> m_runs;
    uint32_t m_sequence = 0;
    Stats m_stats;
};

}  // namespace app
