/*
 * Checks the bounds, visibility and materials that renderers report, without looking at any drawn
 * output. Local bounds come from a mesh, the object's transform chain turns them into world
 * bounds, and CalculateObjectBounds merges those over an object and its children. Visibility and
 * the list from Renderer::All are followed through enabling, activation and destruction. The
 * material tests pin down when a renderer works on its own copy and when on the shared material.
 */
#include <gtest/gtest.h>

#include "platform/engine/Renderer.h"
#include "support/TestWorld.h"

using namespace platform::engine;
using testing_support::TestWorld;

namespace {

// Compares each axis with an absolute tolerance, which leaves room for float rounding in rotated
// bounds. Failures point into this helper, so the table tests rely on SCOPED_TRACE to name the
// row.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(BoundsTest, EncapsulateContainsIntersectsExpand) {
    Bounds b({0, 0, 0}, {2, 2, 2});
    ExpectNear(b.Min(), {-1, -1, -1});
    ExpectNear(b.Max(), {1, 1, 1});
    EXPECT_TRUE(b.Contains({1, 1, 1}));  // faces are inside
    EXPECT_FALSE(b.Contains({1.01f, 0, 0}));

    b.Encapsulate(Vector3{3, 0, 0});
    ExpectNear(b.Min(), {-1, -1, -1});
    ExpectNear(b.Max(), {3, 1, 1});
    ExpectNear(b.Center(), {1, 0, 0});

    // Spans -6 to -4 in y and half a unit to each side in x and z, so only the lower y limit
    // moves.
    b.Encapsulate(Bounds({0, -5, 0}, {1, 2, 1}));
    ExpectNear(b.Min(), {-1, -6, -1});

    // The boxes share the plane x = 1; moved to 2.1, the second starts at 1.05 and leaves a gap.
    EXPECT_TRUE(Bounds({0, 0, 0}, {2, 2, 2}).Intersects(Bounds({2, 0, 0}, {2, 2, 2})));  // touching
    EXPECT_FALSE(Bounds({0, 0, 0}, {2, 2, 2}).Intersects(Bounds({2.1f, 0, 0}, {2, 2, 2})));

    Bounds e({0, 0, 0}, {1, 1, 1});
    // Adds to the full size, not to each side: 1 + 1 gives 2.
    e.Expand(1.0f);
    ExpectNear(e.Size(), {2, 2, 2});
    e.SetMinMax({1, 2, 3}, {2, 4, 6});
    ExpectNear(e.Center(), {1.5f, 3, 4.5f});
    ExpectNear(e.Extents(), {0.5f, 1, 1.5f});
}

TEST(MeshTest, LocalBoundsOfEachShape) {
    struct Case {
        Mesh mesh;
        Vector3 center;
        Vector3 size;
    };
    // Radius 1.5 gives 3 across, a quad has no depth, and the custom mesh takes the range of its
    // vertices: z from -2 to 0 gives centre -1 and size 2.
    const Case cases[] = {
        {Mesh::Box({2, 3, 4}), {0, 0, 0}, {2, 3, 4}},
        {Mesh::Sphere(1.5f), {0, 0, 0}, {3, 3, 3}},
        {Mesh::Cylinder(0.5f, 2), {0, 0, 0}, {1, 2, 1}},
        {Mesh::Quad({2, 1}), {0, 0, 0}, {2, 1, 0}},
        {Mesh::Capsule(1, 1), {0, 0, 0}, {2, 2, 2}},  // never shorter than its diameter
        {Mesh::Custom({{0, 0, 0}, {2, 1, 0}, {1, 3, -2}}, {0, 1, 2}), {1, 1.5f, -1}, {2, 3, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mesh.Name());
        ExpectNear(c.mesh.Bounds().Center(), c.center);
        ExpectNear(c.mesh.Bounds().Size(), c.size);
    }
    Mesh custom = Mesh::Custom({{0, 0, 0}});
    custom.SetVertices({{-1, 0, 0}, {1, 4, 0}});
    ExpectNear(custom.Bounds().Size(), {2, 4, 0});
}

// World bounds come from the eight corners through the whole transform chain.
TEST(RendererTest, WorldBoundsFollowRotationScaleAndParent) {
    TestWorld world;
    struct Case {
        const char* name;
        Vector3 position;
        Vector3 euler;
        Vector3 scale;
        Vector3 wantCenter;
        Vector3 wantSize;
    };
    // At 45 degrees the 2 by 1 footprint covers (2 + 1) / sqrt(2) on x and on z, about 2.12, which
    // equals 1.5 * diag.
    const float diag = std::sqrt(2.0f);
    const Case cases[] = {
        {"plain", {1, 2, 3}, {0, 0, 0}, {1, 1, 1}, {1, 2, 3}, {2, 1, 1}},
        {"scaled", {0, 0, 0}, {0, 0, 0}, {1, 2, 3}, {0, 0, 0}, {2, 2, 3}},
        {"yaw 90 swaps x and z", {0, 0, 0}, {0, 90, 0}, {1, 2, 3}, {0, 0, 0}, {3, 2, 2}},
        {"yaw 45", {0, 0, 0}, {0, 45, 0}, {1, 1, 1}, {0, 0, 0}, {1.5f * diag, 1, 1.5f * diag}},
        {"roll 90", {5, 0, 0}, {0, 0, 90}, {1, 1, 1}, {5, 0, 0}, {1, 2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& go = world.Create(c.name);
        go.GetTransform().SetPosition(c.position);
        go.GetTransform().SetEulerAngles(c.euler);
        go.GetTransform().SetLocalScale(c.scale);
        auto& renderer = go.AddComponent<MeshRenderer>();
        // Scale acts before rotation: with scale (1, 2, 3) the box measures 2, 2, 3, and the 90
        // degree yaw then makes it 3, 2, 2.
        renderer.SetSharedMesh(Mesh::Box({2, 1, 1}));
        ExpectNear(renderer.Bounds().Center(), c.wantCenter);
        ExpectNear(renderer.Bounds().Size(), c.wantSize);
    }

    // Under a moved, scaled parent.
    GameObject& parent = world.Create("parent");
    parent.GetTransform().SetPosition({10, 0, 0});
    parent.GetTransform().SetLocalScale({2, 2, 2});
    GameObject& child = world.Create("child", &parent.GetTransform());
    // The parent's scale also stretches this offset: 10 + 2 * 1 = 12.
    child.GetTransform().SetLocalPosition({1, 0, 0});
    auto& r = child.AddComponent<MeshRenderer>();
    r.SetSharedMesh(Mesh::Box({1, 1, 1}));
    ExpectNear(r.Bounds().Center(), {12, 0, 0});
    ExpectNear(r.Bounds().Size(), {2, 2, 2});
}

TEST(RendererTest, RegistryAndVisibility) {
    TestWorld world;
    GameObject& go = world.Create("r");
    auto& r = go.AddComponent<MeshRenderer>();
    // The list is static and not tied to a world, so this count holds only when renderers of
    // earlier worlds have left it.
    ASSERT_EQ(Renderer::All().size(), 1u);
    // Being listed and being visible are separate: without a mesh the renderer is in the list but
    // not visible.
    EXPECT_FALSE(r.IsVisible());  // no mesh yet
    r.SetSharedMesh(Mesh::Sphere());
    EXPECT_TRUE(r.IsVisible());
    r.SetForceRenderingOff(true);
    EXPECT_FALSE(r.IsVisible());
    r.SetForceRenderingOff(false);
    go.SetActive(false);
    EXPECT_FALSE(r.IsVisible());
    EXPECT_TRUE(Renderer::All().empty());
    go.SetActive(true);
    r.SetEnabled(false);
    EXPECT_TRUE(Renderer::All().empty());
    // Back in the list first, so that the empty list below is due to the destruction and not to
    // the disabling.
    r.SetEnabled(true);
    Object::Destroy(go);
    world.Step();
    EXPECT_TRUE(Renderer::All().empty());
}

TEST(RendererTest, MaterialAccessCopiesOnceAndLeavesTheSharedOneAlone) {
    TestWorld world;
    auto shared = std::make_shared<Material>("Lit", "Body");
    shared->SetColor({0, 0, 1, 1});
    auto& a = world.Create("a").AddComponent<MeshRenderer>();
    auto& b = world.Create("b").AddComponent<MeshRenderer>();
    a.SetSharedMaterial(shared);
    b.SetSharedMaterial(shared);

    // The first call makes the copy and puts it into the slot, so this colour can change without
    // touching the shared material or b.
    Material* own = a.Material();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, shared.get());
    EXPECT_EQ(own->Name(), "Body (Instance)");
    EXPECT_EQ(own->Shader(), "Lit");
    EXPECT_EQ(own->Color(), (Color{0, 0, 1, 1}));  // starts as a copy
    own->SetColor({1, 0, 0, 1});

    EXPECT_EQ(shared->Color(), (Color{0, 0, 1, 1}));
    EXPECT_EQ(b.SharedMaterial(), shared.get());
    EXPECT_EQ(a.SharedMaterial(), own);  // the copy is now the renderer's material
    EXPECT_EQ(a.Material(), own);        // made once

    // Several slots: each gets its own copy; setting the shared list again drops them.
    auto frame = std::make_shared<Material>("Lit", "Frame");
    auto light = std::make_shared<Material>("Lit", "Light");
    auto& gates = world.Create("gates").AddComponent<MeshRenderer>();
    gates.SetSharedMaterials({frame, light});
    std::vector<Material*> mats = gates.Materials();
    ASSERT_EQ(mats.size(), 2u);
    mats[1]->SetColor("_BaseColor", {1, 1, 0, 1});
    mats[1]->SetColor("_EmissionColor", {1, 1, 0, 1});
    // The write went to the copy in slot 1, so the source material did not even gain the property.
    EXPECT_FALSE(light->HasProperty("_BaseColor"));
    EXPECT_EQ(gates.SharedMaterials()[1]->GetColor("_EmissionColor"), (Color{1, 1, 0, 1}));
    gates.SetSharedMaterials({frame, light});
    EXPECT_EQ(gates.SharedMaterial(), frame.get());
}

TEST(MaterialTest, PropertyBag) {
    Material m("Gradient", "Cell");
    // Reading a property that was not set yields a default and does not fail, so HasProperty is
    // needed to tell unset from a stored zero.
    EXPECT_FALSE(m.HasProperty("_Color0"));
    EXPECT_EQ(m.GetColor("_Color0"), Color::Clear());
    EXPECT_EQ(m.GetFloat("_Alpha0"), 0.0f);
    EXPECT_EQ(m.GetInt("_Colors"), 0);
    EXPECT_EQ(m.GetTexture("_MainTex"), "");

    m.SetColor("_Color0", {1, 0, 1, 1});
    m.SetFloat("_ColorTime0", -1);
    m.SetInt("_Colors", 3);
    m.SetTexture("_MainTex", "sprites/cell");
    m.SetVector("_Offset", {1, 2, 3, 4});
    m.SetInt("_Colors", 4);  // overwrite
    EXPECT_TRUE(m.HasProperty("_Color0"));
    EXPECT_TRUE(m.HasProperty("_Colors"));
    EXPECT_EQ(m.GetColor("_Color0"), (Color{1, 0, 1, 1}));
    EXPECT_EQ(m.GetFloat("_ColorTime0"), -1.0f);
    EXPECT_EQ(m.GetInt("_Colors"), 4);
    EXPECT_EQ(m.GetTexture("_MainTex"), "sprites/cell");
    EXPECT_EQ(m.GetVector("_Offset"), Vector4(1, 2, 3, 4));
    // The main colour is "_Color".
    m.SetColor({0.5f, 0.5f, 0.5f, 1});
    EXPECT_EQ(m.GetColor("_Color"), (Color{0.5f, 0.5f, 0.5f, 1}));

    Material copy = m;
    copy.SetInt("_Colors", 1);
    EXPECT_EQ(m.GetInt("_Colors"), 4);
    Material other("Unlit", "Other");
    // Takes over the properties but keeps the target's name.
    other.CopyPropertiesFromMaterial(m);
    EXPECT_EQ(other.Name(), "Other");
    EXPECT_EQ(other.GetInt("_Colors"), 4);
}

TEST(ObjectBoundsTest, EncapsulatesRenderedChildrenOnly) {
    TestWorld world;
    GameObject& root = world.Create("root");
    root.AddComponent<MeshRenderer>().SetSharedMesh(Mesh::Box({2, 2, 2}));
    GameObject& child = world.Create("child", &root.GetTransform());
    // The sphere of radius 1 at x = 4 reaches 5, which sets the upper x limit below; the root's
    // box gives the lower one, -1.
    child.GetTransform().SetLocalPosition({4, 0, 0});
    child.AddComponent<MeshRenderer>().SetSharedMesh(Mesh::Sphere(1));
    world.Create("no mesh", &root.GetTransform()).AddComponent<MeshRenderer>();
    GameObject& flat = world.Create("flat", &root.GetTransform());
    flat.GetTransform().SetLocalPosition({0, 50, 0});
    // Offset 50 plus vertex 50 puts this point at y = 100, so counting it would show in the
    // maximum.
    flat.AddComponent<MeshRenderer>().SetSharedMesh(Mesh::Custom({{0, 50, 0}}));  // zero size: skipped
    GameObject& hidden = world.Create("hidden", &root.GetTransform());
    hidden.GetTransform().SetLocalPosition({0, -20, 0});
    hidden.AddComponent<MeshRenderer>().SetSharedMesh(Mesh::Box());
    hidden.SetActive(false);

    const Bounds b = CalculateObjectBounds(root);
    ExpectNear(b.Min(), {-1, -1, -1});
    ExpectNear(b.Max(), {5, 1, 1});
    // The flag takes inactive children in as well, so the hidden box around y = -20 now counts.
    EXPECT_LT(CalculateObjectBounds(root, true).Min().y, -19.0f);

    // Nothing rendered: zero bounds at the origin, not at the object.
    GameObject& empty = world.Create("empty");
    empty.GetTransform().SetPosition({7, 7, 7});
    EXPECT_EQ(CalculateObjectBounds(empty), Bounds());

    // A mirrored object still reports a non-negative size.
    GameObject& mirrored = world.Create("mirrored");
    // The negative scale swaps the corners in x, so minimum and maximum have to be taken after the
    // transform to get size 2 and not -2.
    mirrored.GetTransform().SetLocalScale({-1, 1, 1});
    mirrored.AddComponent<MeshRenderer>().SetSharedMesh(Mesh::Box({2, 1, 1}));
    ExpectNear(CalculateObjectBounds(mirrored).Size(), {2, 1, 1});
}

}  // namespace
