/*
 * Checks how the 3D scene becomes a flat list of coloured screen triangles, by comparing the
 * output with numbers that can be worked out by hand. A test places a camera and renderers in the
 * world, and Draw() turns the camera into a view and rebuilds the list from it; the clipping tests
 * skip the scene and feed triangles in between Begin() and End(). Expected colours come from a
 * second, small copy of the lighting formula kept here, so a change to the shading has to be made
 * in both places. One WorldDraw is reused throughout a test, so results must be read before the
 * next build.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "front/WorldDraw.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Material.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/UiDrawList.h"
#include "support/TestWorld.h"

using namespace platform::engine;
using app::ProjectPoint;
using app::ProjectWorldUi;
using app::Rgba8;
using app::ScreenVertex;
using app::TriangleStyle;
using app::WorldDraw;
using app::WorldView;
using testing_support::TestWorld;

namespace {

// With a 90 degree lens the view reaches d units to each side at depth d, so one unit covers 50 /
// d pixels: 10 at depth 5, 5 at depth 10.
constexpr float kSize = 100;  // a square screen and output, so pixels are easy to work out

float FrontLight(Vector3 normal) {
    // The light direction points the way the light travels, so a surface facing it has a negative
    // dot product, hence the minus sign. Surfaces turned away are held at 0 and get the ambient
    // part alone; one facing the light squarely gets 1.
    return WorldDraw::kAmbient +
           (1 - WorldDraw::kAmbient) * std::max(0.0f, -glm::dot(normal, WorldDraw::LightDirection()));
}

Rgba8 Shade(Color c, float light) {
    // Adding 0.5 before the cut to an integer rounds to the nearest byte: 0.5 * 255 = 127.5
    // becomes 128. The clamp comes first because converting a float outside the byte's range is
    // undefined.
    auto byte = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    // Light scales the three colour channels but not alpha, so a dark surface does not turn
    // see-through.
    return {byte(c.r * light), byte(c.g * light), byte(c.b * light), byte(c.a)};
}

class WorldDrawTest : public ::testing::Test {
protected:
    // The screen size is shared engine state, not part of the world object, so it is set before
    // each test.
    void SetUp() override { Screen::SetSize(static_cast<int>(kSize), static_cast<int>(kSize)); }

    Camera& MakeCamera(Vector3 position, Vector3 lookAt = {0, 0, 0}, float fov = 90) {
        GameObject& go = Track(world.Create("camera"));
        go.GetTransform().SetPosition(position);
        // A camera asked to look at its own position has no direction to turn to and keeps its
        // initial rotation.
        if (lookAt != position) go.GetTransform().SetRotation(Math::LookRotation(lookAt - position));
        Camera& camera = go.AddComponent<Camera>();
        camera.SetFieldOfView(fov);
        return camera;
    }

    MeshRenderer& MakeRenderer(Mesh mesh, Vector3 position, Color color = Color::White(), int order = 0) {
        GameObject& go = Track(world.Create("thing"));
        go.GetTransform().SetPosition(position);
        auto& renderer = go.AddComponent<MeshRenderer>();
        renderer.SetSharedMesh(std::move(mesh));
        // Each renderer gets a material of its own, so a colour set for one does not show on
        // another.
        auto material = std::make_shared<Material>();
        material->SetColor(color);
        renderer.SetSharedMaterial(material);
        renderer.SetSortingOrder(order);
        return renderer;
    }

    // Plain pointers are kept, so an object tracked here must not be destroyed before ClearScene()
    // has gone through the list.
    GameObject& Track(GameObject& go) {
        m_made.push_back(&go);
        return go;
    }
    // Takes everything made so far out of the scene, for the next case of a table.
    void ClearScene() {
        // Objects are switched off, not destroyed. Cameras are tracked as well, so a table that
        // clears the scene makes its camera afterwards.
        for (GameObject* go : m_made) go->SetActive(false);
        m_made.clear();
    }

    const WorldDraw& Draw(const Camera& camera) {
        // Each call rebuilds the one shared WorldDraw, and the returned reference shows the new
        // content. Copy a count before drawing again if the two are to be compared.
        draw.Build(WorldView::FromCamera(camera, kSize, kSize));
        return draw;
    }

    // A camera at the origin looking along +Z, as a view made by hand.
    static WorldView StraightView(float nearClip = 1, float farClip = 100) {
        WorldView view;
        // With the camera at the origin and unturned, the view matrix is the identity and the
        // projection alone is enough. glm takes the angle in radians, while the view's own field
        // is in degrees.
        view.viewProjection = glm::perspectiveLH_NO(90 * Math::Deg2Rad, 1.0f, nearClip, farClip);
        view.fieldOfView = 90;
        view.nearClip = nearClip;
        view.farClip = farClip;
        view.pixelRect = {0, 0, kSize, kSize};
        view.outputHeight = kSize;
        return view;
    }

    TestWorld world;
    WorldDraw draw;

private:
    std::vector<GameObject*> m_made;
};

// Clipping may put out the corners in another order than they went in, so a corner is looked for
// anywhere in the list, within a twentieth of a pixel.
bool HasVertexNear(const std::vector<ScreenVertex>& vertices, Vector2 want) {
    return std::any_of(vertices.begin(), vertices.end(), [want](const ScreenVertex& v) {
        return std::fabs(v.x - want.x) < 0.05f && std::fabs(v.y - want.y) < 0.05f;
    });
}

TEST_F(WorldDrawTest, ProjectsKnownPointsThroughTheCamera) {
    struct Case {
        const char* name;
        Vector3 cameraAt;
        Vector3 lookAt;
        Rect viewport;
        float output;  // output size; the engine's screen stays kSize
        Vector3 point;
        bool visible;
        Vector2 pixel;  // top-left origin
        float depth;
    };
    const Rect full{0, 0, 1, 1};
    // World Y points up and pixel rows count down, so a point above the centre gets a smaller row.
    // For (-5, -5, 5) the view reaches 5 units each way: column 50 - 50 = 0, row 50 + 50 = 100.
    // The right half viewport covers columns 50 to 100, so its centre is 75.
    const Case cases[] = {
        {"centre", {0, 0, 0}, {0, 0, 1}, full, kSize, {0, 0, 10}, true, {50, 50}, 10},
        {"right edge at 45 degrees", {0, 0, 0}, {0, 0, 1}, full, kSize, {10, 0, 10}, true, {100, 50}, 10},
        {"top edge is row 0", {0, 0, 0}, {0, 0, 1}, full, kSize, {0, 10, 10}, true, {50, 0}, 10},
        {"bottom left corner", {0, 0, 0}, {0, 0, 1}, full, kSize, {-5, -5, 5}, true, {0, 100}, 5},
        {"camera turned to +X", {0, 0, 0}, {1, 0, 0}, full, kSize, {8, 0, 0}, true, {50, 50}, 8},
        {"camera moved back", {0, 0, -10}, {0, 0, 0}, full, kSize, {0, 0, 0}, true, {50, 50}, 10},
        {"right half viewport", {0, 0, 0}, {0, 0, 1}, {0.5f, 0, 0.5f, 1}, kSize, {0, 0, 10}, true, {75, 50}, 10},
        {"output twice the screen", {0, 0, 0}, {0, 0, 1}, full, 2 * kSize, {10, 0, 10}, true, {200, 100}, 10},
        {"behind the camera", {0, 0, 0}, {0, 0, 1}, full, kSize, {0, 0, -5}, false, {}, 0},
        {"nearer than the near plane", {0, 0, 0}, {0, 0, 1}, full, kSize, {0, 0, 0.1f}, false, {}, 0},
        {"beyond the far plane", {0, 0, 0}, {0, 0, 1}, full, kSize, {0, 0, 2000}, false, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Camera& camera = MakeCamera(c.cameraAt, c.lookAt);
        camera.SetViewportRect(c.viewport);
        // A half-width viewport of a square screen: keep the lens square so 45 degrees still meets the edge.
        camera.SetAspect(1);
        const WorldView view = WorldView::FromCamera(camera, c.output, c.output);
        const auto p = ProjectPoint(view, c.point);
        // A mismatch ends the test here, before an empty result could be read.
        ASSERT_EQ(p.has_value(), c.visible);
        if (!p) continue;
        EXPECT_NEAR(p->pixel.x, c.pixel.x, 1e-3f);
        EXPECT_NEAR(p->pixel.y, c.pixel.y, 1e-3f);
        EXPECT_NEAR(p->depth, c.depth, 1e-4f);
    }
    const WorldView view = StraightView();
    EXPECT_NEAR(view.PixelsPerUnit(10), 5.0f, 1e-4f);  // 100 pixels over the 20 units seen at depth 10
}

// Labels in the world are world-space canvases: their corners are projected, the farthest comes first,
// and screen-space UI stays out of it.
TEST_F(WorldDrawTest, WorldSpaceCanvasesAreSeenThroughTheCamera) {
    // Builds a canvas with one image on it. World-space canvases are 4 by 2 units and stand at the
    // given point; the overlay one is left where the engine puts it.
    auto canvas = [&](const char* name, Vector3 at, RenderMode mode) {
        GameObject& go = GameObject::Create<RectTransform>(name);
        go.AddComponent<Canvas>().SetRenderMode(mode);
        auto& rect = static_cast<RectTransform&>(go.GetTransform());
        if (mode == RenderMode::WorldSpace) {
            rect.SetSizeDelta({4, 2});
            rect.SetPosition(at);
        }
        GameObject& child = GameObject::Create<RectTransform>(std::string(name) + " image", &rect);
        auto& childRect = static_cast<RectTransform&>(child.GetTransform());
        // Anchors at the parent's opposite corners with no extra size stretch the image over the
        // whole canvas, so the image's corners are the canvas's corners.
        childRect.SetAnchors({0, 0}, {1, 1});
        childRect.SetSizeDelta({0, 0});
        child.AddComponent<Image>();
    };
    // The near canvas is made before the far one, so the expected order cannot come from the order
    // of creation.
    canvas("near", {0, 0, 10}, RenderMode::WorldSpace);
    canvas("far", {0, 0, 20}, RenderMode::WorldSpace);
    canvas("behind", {0, 0, -10}, RenderMode::WorldSpace);
    canvas("hud", {}, RenderMode::ScreenSpaceOverlay);
    Camera& camera = MakeCamera({0, 0, 0}, {0, 0, 1});
    world.Step();

    const UiDrawList list = BuildDrawList();
    const auto items = ProjectWorldUi(WorldView::FromCamera(camera, kSize, kSize), list);
    // Four canvases go in and two come out: the one behind the camera and the overlay are left
    // out.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].item->graphic->Name(), "far image");
    EXPECT_EQ(items[1].item->graphic->Name(), "near image");
    const app::WorldUiItem& near = items[1];
    EXPECT_NEAR(near.depth, 10, 1e-4f);
    EXPECT_NEAR(near.pixelsPerUnit, 5, 1e-4f);
    EXPECT_NEAR(near.center.x, 50, 1e-3f);
    EXPECT_NEAR(near.center.y, 50, 1e-3f);
    // Bottom-left corner (-2, -1) at depth 10: 10 pixels left, 5 down.
    EXPECT_NEAR(near.corners[0].x, 40, 1e-3f);
    EXPECT_NEAR(near.corners[0].y, 55, 1e-3f);
}

// A triangle reaching behind the camera is cut at the near plane, not dropped: what is in front still shows.
TEST_F(WorldDrawTest, TrianglesAreCutAtTheNearPlane) {
    struct Case {
        const char* name;
        Vector3 a, b, c;
        size_t triangles;
    };
    // Cutting one corner off a triangle leaves four corners, drawn as two triangles. Cutting two
    // off leaves only the tip, which is a single triangle.
    const Case cases[] = {
        {"wholly in front", {0, -1, 3}, {2, 1, 5}, {-2, 1, 5}, 1},
        {"one corner behind: a quad, two triangles", {0, -1, -1}, {2, 1, 5}, {-2, 1, 5}, 2},
        {"two corners behind", {0, -1, 5}, {2, 1, -1}, {-2, 1, -1}, 1},
        {"wholly behind", {0, -1, -1}, {2, 1, -2}, {-2, 1, -1}, 0},
        {"wholly beyond the far plane", {0, -1, 200}, {2, 1, 200}, {-2, 1, 200}, 0},
    };
    TriangleStyle twoSided;
    // With culling off the winding of the corners plays no part, so a missing triangle can only be
    // due to clipping.
    twoSided.cull = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Begin() starts an empty list for this view, so the count belongs to one case; it is read
        // after End().
        draw.Begin(StraightView());
        draw.AddTriangle(c.a, c.b, c.c, Color::White(), twoSided);
        draw.End();
        EXPECT_EQ(draw.TriangleCount(), c.triangles);
    }

    // One corner behind: the new corners are where its edges cross the near plane (z = 1): a third of the
    // way from (0, -1, -1) to (±2, 1, 5), at (±2/3, -1/3, 1).
    draw.Begin(StraightView());
    draw.AddTriangle({0, -1, -1}, {2, 1, 5}, {-2, 1, 5}, Color::White(), twoSided);
    draw.End();
    const auto& v = draw.Vertices();
    // At depth 1 one unit covers 50 pixels, so x = 2/3 lands at 83.3 and y = -1/3 at 66.7.
    EXPECT_TRUE(HasVertexNear(v, {50 + 50 * (2.0f / 3), 50 + 50 * (1.0f / 3)}));
    EXPECT_TRUE(HasVertexNear(v, {50 - 50 * (2.0f / 3), 50 + 50 * (1.0f / 3)}));
    // At depth 5 one unit covers 10 pixels: 50 + 2 * 10 = 70 and 50 - 1 * 10 = 40.
    EXPECT_TRUE(HasVertexNear(v, {70, 40}));  // (2, 1, 5) itself
    EXPECT_TRUE(HasVertexNear(v, {30, 40}));
    // The count is of triangles that were cut, not of the pieces they left: one here, although two
    // are drawn.
    EXPECT_EQ(draw.LastStats().clippedTriangles, 1);

    // A triangle far wider than the view is cut too, so the rasteriser never sees huge coordinates.
    draw.Begin(StraightView(0.3f));
    // Uncut, the corner at x = 1e5 and depth 2 would land about 2.5 million pixels to the side.
    draw.AddTriangle({-1e5f, -1, 2}, {1e5f, -1, 2}, {0, -1, 1e4f}, Color::White(), twoSided);
    draw.End();
    // Without this, an empty list would pass the loop below.
    ASSERT_GT(draw.TriangleCount(), 0u);
    for (const ScreenVertex& p : draw.Vertices()) {
        // Pieces may reach past the screen, but no further than three half-screens from its
        // centre: 3 * 50 = 150, with half a pixel for rounding.
        EXPECT_LE(std::fabs(p.x - 50), 150.5f);
        EXPECT_LE(std::fabs(p.y - 50), 150.5f);
    }
}

TEST_F(WorldDrawTest, FartherTrianglesComeFirstAndLowerOrdersBeforeHigher) {
    struct Case {
        const char* name;
        int nearOrder;
        int farOrder;
        bool farFirst;
    };
    // The sorting order is compared first and depth only decides between equals, so the far box is
    // drawn over the near one as soon as its order is the higher.
    const Case cases[] = {
        {"same order: by depth", 0, 0, true},
        {"far one in a higher order: on top", 0, 1, false},
        {"near one in a lower order: under", -1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearScene();
        Camera& camera = MakeCamera({0, 0, -5}, {0, 0, 0});
        // Made nearest first, so the order out is not the order in.
        MakeRenderer(Mesh::Box(), {0, 0, 0}, {1, 0, 0, 1}, c.nearOrder);
        // Colour tells the boxes apart in the output. Only the faces towards the camera remain,
        // two triangles of three corners for each box.
        MakeRenderer(Mesh::Box({4, 4, 1}), {0, 0, 5}, {0, 0, 1, 1}, c.farOrder);
        const auto& v = Draw(camera).Vertices();
        ASSERT_EQ(v.size(), 12u);  // one front face each
        // Shading multiplies each channel, so the red box keeps a blue byte of 0 and a blue value
        // in the first corner means the far box came out first.
        const bool blueFirst = v.front().color.b > 0;
        EXPECT_EQ(blueFirst, c.farFirst);
        // Every triangle of one box comes before every triangle of the other.
        EXPECT_EQ(v[5].color, v[0].color);
        EXPECT_EQ(v[6].color, v[11].color);
        EXPECT_NE(v[0].color, v[11].color);
    }
}

// A box shows exactly the faces that look at the camera, each shaded by the light on it.
TEST_F(WorldDrawTest, BoxShowsTheFacesTurnedToTheCamera) {
    struct Case {
        const char* name;
        Vector3 cameraAt;
        size_t triangles;
    };
    // A face shows when the camera is on its outer side. At (0, 3, -5) it is in front of the front
    // face and above the top one but between the two sides, so two faces of two triangles each
    // remain.
    const Case cases[] = {
        {"straight ahead: the front", {0, 0, -5}, 2},
        {"from above and ahead: front and top", {0, 3, -5}, 4},
        {"from above, ahead and right: front, top and right", {3, 3, -5}, 6},
        {"from below and behind: back and bottom", {0, -3, 5}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearScene();
        const Camera& camera = MakeCamera(c.cameraAt);
        MakeRenderer(Mesh::Box(), {0, 0, 0});
        EXPECT_EQ(Draw(camera).TriangleCount(), c.triangles);
    }

    ClearScene();
    const Camera& camera = MakeCamera({0, 3, -5});
    const Color red{1, 0, 0, 1};
    MakeRenderer(Mesh::Box(), {0, 0, 0}, red);
    // A face is lit evenly, so collecting the different colours counts the faces that have
    // different light on them.
    std::vector<Rgba8> colors;
    for (const ScreenVertex& v : Draw(camera).Vertices()) {
        if (std::find(colors.begin(), colors.end(), v.color) == colors.end()) colors.push_back(v.color);
    }
    // The camera is on the -Z side, so the front face's normal is (0, 0, -1).
    const Rgba8 front = Shade(red, FrontLight({0, 0, -1}));
    const Rgba8 top = Shade(red, FrontLight({0, 1, 0}));
    EXPECT_EQ(colors.size(), 2u);
    EXPECT_NE(std::find(colors.begin(), colors.end(), front), colors.end());
    EXPECT_NE(std::find(colors.begin(), colors.end(), top), colors.end());
    EXPECT_GT(top.r, front.r);  // the light comes from above
}

TEST_F(WorldDrawTest, MaterialColourComesFromTheLastMaterialsMainColour) {
    struct Case {
        const char* name;
        std::vector<std::vector<std::pair<const char*, Color>>> materials;  // properties per material
        Color want;                                                         // before the light
        Color emission;                                                     // added after it
    };
    const Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1}, grey{0.2f, 0.2f, 0.2f, 1};
    // The cases set the order of choice: the last material wins over the earlier ones, and within
    // it "_BaseColor" wins over "_Color". A material with neither counts as white, as does having
    // no material.
    const Case cases[] = {
        {"no material: white", {}, Color::White(), Color::Clear()},
        {"main colour", {{{"_Color", red}}}, red, Color::Clear()},
        {"base colour over main colour", {{{"_Color", red}, {"_BaseColor", green}}}, green, Color::Clear()},
        {"the last material shows", {{{"_Color", red}}, {{"_BaseColor", blue}}}, blue, Color::Clear()},
        {"emission adds", {{{"_Color", grey}, {"_EmissionColor", {0.5f, 0, 0, 1}}}}, grey, {0.5f, 0, 0, 0}},
        {"no colour property: white", {{{"_Tint", red}}}, Color::White(), Color::Clear()},
    };
    const Camera& camera = MakeCamera({0, 0, -5});
    MeshRenderer& renderer = MakeRenderer(Mesh::Box(), {0, 0, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::shared_ptr<Material>> materials;
        for (const auto& properties : c.materials) {
            auto m = std::make_shared<Material>();
            for (const auto& [name, color] : properties) m->SetColor(name, color);
            materials.push_back(m);
        }
        // The whole list is replaced, so nothing from the case before stays on the renderer; an
        // empty list is the case without a material.
        renderer.SetSharedMaterials(materials);
        const auto& v = Draw(camera).Vertices();
        ASSERT_FALSE(v.empty());
        const float light = FrontLight({0, 0, -1});
        // Emission is added after the light has been applied, so it is as bright on a dark face as
        // on a lit one, and its alpha is ignored. The sum is already lit, which is why Shade()
        // below gets a light of 1 and only converts to bytes.
        const Color lit{c.want.r * light + c.emission.r, c.want.g * light + c.emission.g,
                        c.want.b * light + c.emission.b, c.want.a};
        EXPECT_EQ(v[0].color, Shade(lit, 1.0f));
    }
}

TEST_F(WorldDrawTest, OnlyVisibleRenderersInViewAreDrawn) {
    Camera& camera = MakeCamera({0, 0, -5});
    MeshRenderer& shown = MakeRenderer(Mesh::Box(), {0, 0, 0});
    MakeRenderer(Mesh::Box(), {0, 0, -20});   // behind the camera
    MakeRenderer(Mesh::Box(), {500, 0, 0});   // far off to the side
    MakeRenderer(Mesh::Box(), {0, 0, 5000});  // beyond the far plane
    MeshRenderer& hidden = MakeRenderer(Mesh::Box(), {0, 1, 0});
    hidden.SetForceRenderingOff(true);
    MeshRenderer& disabled = MakeRenderer(Mesh::Box(), {0, -1, 0});
    disabled.SetEnabled(false);
    MeshRenderer& inactive = MakeRenderer(Mesh::Box(), {1, 0, 0});
    inactive.GetGameObject().SetActive(false);
    MeshRenderer& meshless = MakeRenderer(Mesh::Box(), {-1, 0, 0});
    meshless.ClearMesh();
    MeshRenderer& otherLayer = MakeRenderer(Mesh::Box(), {0, 2, 0});
    otherLayer.GetGameObject().SetLayer(5);

    // Each bit of the mask stands for one layer. Clearing bit 5 hides layer 5 and leaves the
    // others.
    camera.SetCullingMask(~(1 << 5));
    const WorldDraw& d = Draw(camera);
    EXPECT_EQ(d.LastStats().renderers, 1);
    // Only the three boxes that are out of view count as culled. Those that are switched off, have
    // no mesh or are on a masked layer appear in neither count.
    EXPECT_EQ(d.LastStats().culledRenderers, 3);
    EXPECT_EQ(d.TriangleCount(), 2u);

    camera.SetCullingMask(~0);
    EXPECT_EQ(Draw(camera).LastStats().renderers, 2);  // the layer-5 box too
    shown.GetGameObject().SetActive(false);
    // The box on layer 5 is the one that remains.
    EXPECT_EQ(Draw(camera).LastStats().renderers, 1);
}

// Quads and custom meshes (a track ribbon) show from both sides, whichever way their corners wind; closed
// shapes keep their front faces even under a mirroring scale.
TEST_F(WorldDrawTest, OpenMeshesShowFromBothSidesAndMirroredShapesKeepTheirFronts) {
    // From here the view goes down at 45 degrees, so a flat ribbon is seen from above and a box
    // shows its front and its top, four triangles.
    const Camera& camera = MakeCamera({0, 5, -5});
    const std::vector<Vector3> ribbon = {{-1, 0, 0}, {-1, 0, 4}, {1, 0, 4}, {1, 0, 0}};
    struct Case {
        const char* name;
        Mesh mesh;
        Vector3 scale;
        size_t triangles;
    };
    // Mirroring on one axis reverses the winding of every triangle. If that were not allowed for,
    // the mirrored box would lose its front and top and show the other four faces from inside: 8
    // triangles instead of 4. Open meshes are not culled, so their winding does not matter.
    const Case cases[] = {
        {"ribbon wound clockwise from above", Mesh::Custom(ribbon, {0, 1, 2, 0, 2, 3}), {1, 1, 1}, 2},
        {"ribbon wound the other way", Mesh::Custom(ribbon, {0, 2, 1, 0, 3, 2}), {1, 1, 1}, 2},
        {"an index past the vertices drops its triangle", Mesh::Custom(ribbon, {0, 1, 2, 0, 2, 99}), {1, 1, 1}, 1},
        {"a mirrored quad", Mesh::Quad({2, 2}), {1, 1, -1}, 2},
        {"box mirrored on x", Mesh::Box(), {-1, 1, 1}, 4},
        {"box not mirrored", Mesh::Box(), {1, 1, 1}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeshRenderer& r = MakeRenderer(c.mesh, {0, 0, 0});
        r.GetTransform().SetLocalScale(c.scale);
        EXPECT_EQ(Draw(camera).TriangleCount(), c.triangles);
        // Only the mesh is hidden here. ClearScene() would switch off the camera too, and all
        // cases share it.
        r.GetGameObject().SetActive(false);
    }
}

TEST_F(WorldDrawTest, RoundShapesGetMoreDetailCloseUp) {
    const Camera& camera = MakeCamera({0, 0, -5}, {0, 0, 0}, 60);
    // The shapes are taken one at a time at the same two distances, so the two counts compared
    // differ only by depth.
    for (Mesh mesh : {Mesh::Sphere(0.5f), Mesh::Cylinder(0.5f, 2), Mesh::Capsule(0.5f, 2)}) {
        SCOPED_TRACE(mesh.Name());
        MeshRenderer& r = MakeRenderer(mesh, {0, 0, 0});
        const size_t close = Draw(camera).TriangleCount();
        // The depth goes from 5 to 205, so the shape appears 41 times smaller. It must still be
        // drawn, only with fewer triangles.
        r.GetTransform().SetPosition({0, 0, 200});
        const size_t far = Draw(camera).TriangleCount();
        EXPECT_GT(far, 0u);
        EXPECT_GT(close, far);
        r.GetGameObject().SetActive(false);
    }
}

TEST_F(WorldDrawTest, LiveParticlesAreSmallSquaresUpToALimit) {
    const Camera& camera = MakeCamera({0, 0, -10});
    GameObject& go = world.Create("burst");
    auto& particles = go.AddComponent<ParticleSystem>();
    particles.SetStartSize(0.2f);
    particles.SetStartColor({1, 1, 0, 0.5f});
    // The system's own limit is set well above the drawing limit, so the cap seen further down is
    // that of WorldDraw.
    particles.SetMaxParticles(10000);
    // Emission is stopped and live particles are removed, so from here on the particles are
    // exactly those asked for with Emit().
    particles.Stop(true, ParticleSystem::StopBehavior::StopEmittingAndClear);
    EXPECT_EQ(Draw(camera).TriangleCount(), 0u);

    particles.Emit(10);
    const WorldDraw& d = Draw(camera);
    EXPECT_EQ(d.TriangleCount(), 20u);
    // The squares share one blend state, so they are not split into several runs.
    ASSERT_EQ(d.Runs().size(), 1u);
    EXPECT_TRUE(d.Runs()[0].blended);                             // half transparent
    EXPECT_EQ(d.Vertices()[0].color, (Rgba8{255, 255, 0, 128}));  // unlit

    particles.Emit(5000);
    // There are 10 + 5000 = 5010 particles alive; those above the limit stay alive but are not
    // drawn.
    EXPECT_EQ(Draw(camera).TriangleCount(), 2u * WorldDraw::kMaxParticlesPerSystem);
    go.SetActive(false);
    EXPECT_EQ(Draw(camera).TriangleCount(), 0u);
}

TEST_F(WorldDrawTest, RunsSplitOpaqueFromBlendedInDrawOrder) {
    const Camera& camera = MakeCamera({0, 0, -5});
    // The boxes are sorted from far to near, which puts the see-through one between two opaque
    // ones. The opaque ones cannot share a run: the near box would then be drawn before the
    // see-through one that belongs under it.
    MakeRenderer(Mesh::Box({6, 6, 1}), {0, 0, 6});                   // far, opaque
    MakeRenderer(Mesh::Box({4, 4, 1}), {0, 0, 3}, {1, 1, 1, 0.5f});  // middle, see-through
    MakeRenderer(Mesh::Box(), {0, 0, 0});                            // near, opaque
    const WorldDraw& d = Draw(camera);
    ASSERT_EQ(d.Runs().size(), 3u);
    EXPECT_FALSE(d.Runs()[0].blended);
    EXPECT_TRUE(d.Runs()[1].blended);
    EXPECT_FALSE(d.Runs()[2].blended);
    size_t covered = 0;
    for (const auto& run : d.Runs()) {
        // Each run has to start where the one before it ended, and together they must reach the
        // last vertex, so no vertex is skipped or drawn twice.
        EXPECT_EQ(run.firstVertex, covered);
        covered += run.vertexCount;
    }
    EXPECT_EQ(covered, d.Vertices().size());
}

// Game code that spawns, destroys and hides renderers every frame: drawing between frames sees only what
// is there (run under the asan preset).
class Churn final : public Component {
public:
    void Update() override {
        // The sphere from the frame before is removed before a new one is made, so one is left
        // after each step. On the first update there is none to remove.
        if (m_last) Destroy(m_last->GetGameObject());
        GameObject& go = GameObject::Create("spawned");
        auto& r = go.AddComponent<MeshRenderer>();
        r.SetSharedMesh(Mesh::Sphere());
        m_last = &r;
        // The other renderer is switched on and off in turn, which makes the number to draw change
        // from frame to frame.
        if (m_toggle) m_toggle->GetGameObject().SetActive(!m_toggle->GetGameObject().ActiveInHierarchy());
    }
    Ref<MeshRenderer> m_last;
    Ref<MeshRenderer> m_toggle;
};

TEST_F(WorldDrawTest, DrawingBetweenFramesFollowsRenderersMadeAndDestroyedByGameCode) {
    const Camera& camera = MakeCamera({0, 0, -5});
    MeshRenderer& toggled = MakeRenderer(Mesh::Box(), {1, 0, 0});
    auto& churn = world.Create("churn").AddComponent<Churn>();
    churn.m_toggle = &toggled;
    for (int frame = 0; frame < 20; ++frame) {
        // The box starts visible and the first update hides it: frame 0 has the sphere alone,
        // frame 1 has both, and so on in turn.
        world.Step();
        const WorldDraw& d = Draw(camera);
        // The sphere made this frame, and the box on every other frame.
        EXPECT_EQ(d.LastStats().renderers, frame % 2 == 0 ? 1 : 2) << "frame " << frame;
    }
}

}  // namespace
