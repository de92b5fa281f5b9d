// The interface helpers: the 3D model holder, the layer table, the safe-area fitter with the device-change
// watcher, the curve layout group and the child-count helper.
#include <gtest/gtest.h>

#include "platform/assets/ObjectTemplate.h"
#include "platform/engine/Application.h"
#include "platform/engine/Device.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Physics.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/ui/CanvasScaler.h"
#include "platform/engine/ui/RectTransform.h"
#include "support/TestWorld.h"
#include "tolmo/data/user/IItemView.h"
#include "tolmo/ui/Layers.h"
#include "tolmo/ui/UI3DObject.h"
#include "tolmo/ui/UICurveLayoutGroup.h"
#include "tolmo/ui/UIScreenSafeArea.h"
#include "tolmo/util/DeviceChange.h"
#include "tolmo/util/TransformExtension.h"

namespace {

using namespace platform::engine;
using platform::assets::ObjectTemplate;
using Tolmo::UI::UI3DObject;
using Tolmo::Util::TransformExtension;

// Each axis is checked on its own, so a failure names the one that is off. The absolute tolerance
// of 1e-4 absorbs the float rounding left by scaling and centring.
void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// A box of `size` whose centre sits `offset` from its root.
ObjectTemplate BoxModel(Vector3 size, Vector3 offset = {0, 0, 0}) {
    // size and offset are captured by value because the template calls this builder later, when
    // the parameters are gone. The offset goes on the mesh child and not on the root, so the
    // rendered centre differs from the root's position and a fit has to correct for it.
    return ObjectTemplate([size, offset](Transform* parent) -> GameObject& {
        auto& root = GameObject::Create("Model", parent);
        auto& mesh = GameObject::Create("Mesh", &root.GetTransform());
        mesh.GetTransform().SetLocalPosition(offset);
        mesh.AddComponent<MeshRenderer>().SetSharedMesh(Mesh::Box(size));
        return root;
    });
}

class ItemView final : public Modules::Core::Modules::Scripts::Model::Item::IItemView {
public:
    float scale = 1;
    bool overrideRotation = false;
    float MultipleScale() const override { return scale; }
    bool NeedOverrideRotation() const override { return overrideRotation; }
    Vector3 OverrideRotation() const override { return {0, 90, 0}; }
};

class HelpersTest : public ::testing::Test {
protected:
    HelpersTest() {
        auto& object = GameObject::Create("Holder");
        // The holder stands away from the world's origin, so a mix-up of local and world positions
        // shows. The border's centre (0, 1, 0) is local and lies at (3, 1, 0) in the world.
        object.GetTransform().SetPosition({3, 0, 0});
        holder = &object.AddComponent<UI3DObject>();
        holder->m_BorderBounds = Bounds({0, 1, 0}, {1, 1, 1});
    }
    // Members are built before the constructor body runs, so the world exists by the time the
    // holder object is created.
    testing_support::TestWorld world;
    UI3DObject* holder = nullptr;
};

TEST_F(HelpersTest, AModelIsScaledIntoTheBorderAndCentredOnIt) {
    const ObjectTemplate model = BoxModel({2, 1, 1}, {0.5f, 0, 0});
    Transform* fitted = holder->Setup(&model);
    ASSERT_NE(fitted, nullptr);
    EXPECT_EQ(fitted->Parent(), &holder->GetTransform());
    // The border is 1 on each side and the box is 2 wide, so x allows a factor of 1/2 while y and
    // z would allow 1. The smallest wins and is used on all axes, which keeps the proportions. The
    // mesh's offset shrinks with it from 0.5 to 0.25, so the root has to stand at (2.75, 1, 0).
    ExpectNear(fitted->LocalScale(), {0.5f, 0.5f, 0.5f});
    // The scaled bounds' centre lands on the border's centre (world (3, 1, 0)).
    ExpectNear(fitted->Position() + Vector3(0.5f * 0.5f, 0, 0), {3, 1, 0});
    EXPECT_EQ(holder->m_TargetTransform.Get(), fitted);

    // A Ref can be asked after the object is gone and then tests false. The plain pointer in
    // fitted could not be used for that.
    Ref<GameObject> first(&fitted->GetGameObject());
    const ObjectTemplate other = BoxModel({1, 1, 1});
    holder->Setup(&other);
    EXPECT_FALSE(first->ActiveSelf()) << "a second fit removes the first model";
    // The second Setup only switches the first model off. Its destruction completes in this step,
    // so the Ref and the child count are checked afterwards.
    world.Step();
    EXPECT_FALSE(first);
    EXPECT_EQ(holder->GetTransform().ChildCount(), 1);
}

TEST_F(HelpersTest, AnInstanceTakesItsItemViewScaleButIsPlacedAsForTheFittedScale) {
    const ObjectTemplate model = BoxModel({2, 1, 1}, {0.5f, 0, 0});
    // The instance is made without a parent, so SetupInstance has to bring it under the holder
    // itself.
    GameObject& target = *model.Instantiate();
    ItemView view;
    view.scale = 2;
    Transform* fitted = holder->SetupInstance(target, view);
    // The fit gives 0.5 as in the template case, and the view's factor of 2 multiplies it: 0.5 * 2
    // = 1.
    ExpectNear(fitted->LocalScale(), {1, 1, 1});
    // The offset is taken off at the fitted scale 0.5 and not at the final scale 1, which gives
    // (-0.25, 1, 0). The mesh, drawn at scale 1, then has its centre at x = -0.25 + 0.5 = 0.25.
    ExpectNear(fitted->LocalPosition(), Vector3(0, 1, 0) - 0.5f * Vector3(0.5f, 0, 0));
}

TEST_F(HelpersTest, AModelWithNothingRenderedIsRemoved) {
    const ObjectTemplate empty([](Transform* parent) -> GameObject& { return GameObject::Create("Empty", parent); });
    Transform* fitted = holder->Setup(&empty);
    // Setup still returns the transform of a model it has removed. Destruction is only pending at
    // this point, so the object can still be read here, but a caller must not keep the pointer.
    ASSERT_NE(fitted, nullptr);
    EXPECT_TRUE(fitted->GetGameObject().IsDestroyPending());
    GameObject& target = *empty.Instantiate();
    holder->SetupInstance(target, ItemView{});
    // The message carries the object's own name, here the one given by the template's builder.
    EXPECT_TRUE(world.Logs().Contains(LogLevel::Error, "Not found any renderer on Empty - so just remove it"));
}

TEST_F(HelpersTest, TheLayerTableReadsTheProjectsLayerNames) {
    // The name is given before the table is first asked for it in this test. Layer names are set
    // through static calls and not through the world, so the test puts them back at its end.
    LayerMask::SetLayerName(9, "UI3D");
    EXPECT_EQ(Tolmo::UI::Layers::UI3D_INDEX(), 9);
    EXPECT_EQ(Tolmo::UI::Layers::UI_INDEX(), LayerMask::NameToLayer("UI"));
    EXPECT_EQ(Tolmo::UI::Layers::HOURGLASS_BALL_INDEX(), -1) << "an unknown name gives the engine's answer";
    auto& root = GameObject::Create("Root");
    auto& child = GameObject::Create("Child", &root.GetTransform());
    // The child is switched off so that the check below proves that inactive descendants get the
    // layer too.
    child.SetActive(false);
    Tolmo::UI::Layers::SetLayerOnAll(root, 9);
    EXPECT_EQ(child.Layer(), 9);
    // EXPECT failures do not end a test, so this reset is reached even when a check above fails.
    LayerMask::ResetLayerNames();
}

TEST_F(HelpersTest, TheSafeAreaFitterKeepsItsRectangleInsideTheSafeArea) {
    Screen::SetSize(1000, 2000);
    // The safe area starts at the bottom and is 1900 of 2000 pixels high, so 100 pixels, or 1/20,
    // are lost at the top only. In the canvas's reference height that is 1920 / 20 = 96 units.
    Screen::SetSafeArea(Rect{0, 0, 1000, 1900});
    auto& canvas = GameObject::Create<RectTransform>("Canvas");
    auto& scaler = canvas.AddComponent<CanvasScaler>();
    scaler.SetReferenceResolution({1080, 1920});
    auto& object = GameObject::Create<RectTransform>("Safe", &canvas.GetTransform());
    auto& rect = static_cast<RectTransform&>(object.GetTransform());
    // With the anchors stretched over the whole parent, the offsets are distances from the
    // parent's edges. An OffsetMax y of -96 therefore means that the top edge sits 96 units below
    // the canvas's top.
    rect.SetAnchors({0, 0}, {1, 1});
    // Screen, canvas and anchors are set up first because the fitter has already resized the
    // rectangle by the time the next line reads it, with no explicit call.
    auto& fitter = object.AddComponent<Tolmo::UI::UIScreenSafeArea>();
    EXPECT_NEAR(rect.OffsetMax().y, -1920.0f / 20, 1e-3f) << "a twentieth of the height off the top";
    EXPECT_NEAR(rect.OffsetMin().y, 0, 1e-3f);
    fitter.m_UpSide = false;
    // With the top side switched off, a new resize must also take back the inset made earlier: the
    // top offset returns from -96 to 0.
    fitter.ResizeSafeArea();
    EXPECT_NEAR(rect.OffsetMax().y, 0, 1e-3f);
}

TEST_F(HelpersTest, TheWatcherReportsSizeChangesWithinItsDelayAndIgnoresLyingFlat) {
    auto& watcherObject = GameObject::Create("Watcher");
    watcherObject.AddComponent<Tolmo::Util::DeviceChange>();
    // The lists are declared before the subscriptions that write to them by reference. Locals are
    // destroyed in reverse order, so a and b go first.
    std::vector<Vector2> sizes;
    std::vector<DeviceOrientation> turns;
    auto a = Tolmo::Util::DeviceChange::OnResolutionChange().Subscribe([&](Vector2 s) { sizes.push_back(s); });
    auto b =
        Tolmo::Util::DeviceChange::OnOrientationChange().Subscribe([&](DeviceOrientation o) { turns.push_back(o); });
    world.Step();
    EXPECT_TRUE(sizes.empty()) << "the first round sees nothing changed";
    // Size and orientation change in the same round, which shows that ignoring one does not
    // suppress the report of the other.
    Device::SetOrientation(DeviceOrientation::FaceUp);
    Screen::SetSize(800, 600);
    // The extra 0.05 s makes sure that a whole delay has passed and a check has taken place
    // despite frame rounding.
    world.Advance(Tolmo::Util::DeviceChange::CheckDelay() + 0.05);
    EXPECT_EQ(sizes, (std::vector<Vector2>{{800, 600}}));
    EXPECT_TRUE(turns.empty()) << "face up is no orientation";
    Device::SetOrientation(DeviceOrientation::LandscapeLeft);
    world.Advance(Tolmo::Util::DeviceChange::CheckDelay() + 0.05);
    // Comparing the whole list also shows that the turn is reported once and that the earlier
    // face-up value was not kept and sent late.
    EXPECT_EQ(turns, std::vector<DeviceOrientation>{DeviceOrientation::LandscapeLeft});
}

// ---- curve layout and child count ----

class LayoutHelpersTest : public ::testing::Test {
protected:
    LayoutHelpersTest() {
        auto& object = GameObject::Create<RectTransform>("Row");
        row = static_cast<RectTransform*>(&object.GetTransform());
        // The row is 300 by 100 around a centred pivot, so its local x runs from -150 to 150 and
        // its y from -50 to 50. The positions expected below follow from this.
        row->SetSizeDelta({300, 100});
        curve = &object.AddComponent<Tolmo::UI::UICurveLayoutGroup>();
    }
    RectTransform& Child(const std::string& name) {
        // The cast is valid because Create<RectTransform> gives the object that kind of transform.
        // Children are appended to the row in call order, and the layout follows that order.
        return static_cast<RectTransform&>(GameObject::Create<RectTransform>(name, row).GetTransform());
    }
    testing_support::TestWorld world;
    RectTransform* row = nullptr;
    Tolmo::UI::UICurveLayoutGroup* curve = nullptr;
};

TEST_F(LayoutHelpersTest, ChildrenOfAFlatCurveSpreadFromEdgeToEdgeAtTheCurvesHeight) {
    curve->m_animationCurve = AnimationCurve::Constant(0, 1, 0.5f);
    RectTransform& a = Child("a");
    // The inactive child stands between active ones on purpose. Were it counted, four children
    // would be spread at -150, -50, 50 and 150, and b would not be at 0.
    RectTransform& hidden = Child("hidden");
    hidden.GetGameObject().SetActive(false);
    RectTransform& b = Child("b");
    RectTransform& c = Child("c");
    curve->UpdateLayout();
    // Three active children sit at distances 0, 0.5 and 1 along the curve, which is x = distance *
    // 300 - 150. The constant curve value 0.5 gives y = 0.5 * 100 - 50 = 0.
    EXPECT_NEAR(a.AnchoredPosition().x, -150, 1e-2f);
    EXPECT_NEAR(b.AnchoredPosition().x, 0, 1e-2f);
    EXPECT_NEAR(c.AnchoredPosition().x, 150, 1e-2f);
    EXPECT_NEAR(a.AnchoredPosition().y, 0, 1e-2f) << "half-way up a rectangle centred on its pivot";
    EXPECT_EQ(hidden.AnchoredPosition(), Vector2(0, 0)) << "inactive children are left alone";

    b.GetGameObject().SetActive(false);
    c.GetGameObject().SetActive(false);
    curve->UpdateLayout();
    // An even spread divides by the number of gaps, which is zero for a single child, so the
    // middle is the expected place: 0.5 * 300 - 150 = 0.
    EXPECT_NEAR(a.AnchoredPosition().x, 0.5f * 300 - 150, 0.5f) << "one child sits at distance 0.5";
}

TEST_F(LayoutHelpersTest, WithoutACurveOrWithTooFewStepsChildrenSitAtTheOrigin) {
    RectTransform& a = Child("a");
    // The child is first moved away from the origin. Otherwise the expected (0, 0) could simply be
    // its starting position.
    a.SetAnchoredPosition({40, 40});
    curve->UpdateLayout();
    EXPECT_EQ(a.AnchoredPosition(), Vector2(0, 0));
    // A valid curve is set now, so the step count of 1 is the only reason left for the fallback.
    // The child is moved away again because the first update left it at the origin.
    curve->m_animationCurve = AnimationCurve::Constant(0, 1, 0.5f);
    curve->m_curveStepsCount = 1;
    a.SetAnchoredPosition({40, 40});
    curve->UpdateLayout();
    EXPECT_EQ(a.AnchoredPosition(), Vector2(0, 0));
}

TEST_F(LayoutHelpersTest, TheChildCountKeepsCopiesOfTheTemplateChild) {
    const ObjectTemplate cell([](Transform* parent) -> GameObject& {
        auto& object = GameObject::Create<RectTransform>("Cell", parent);
        // A scale other than 1 makes it visible whether the copies really take over the template's
        // placement.
        object.GetTransform().SetLocalScale({2, 2, 2});
        return object;
    });
    // The template child has to be the row's child 0 before the count is set. It is not part of
    // the count, so asking for 3 gives 1 + 3 = 4 children.
    cell.Instantiate(row);
    TransformExtension::SetChildrenCount(*row, 3, cell);
    auto all = TransformExtension::GetAllChildrenList(*row);
    ASSERT_EQ(all.size(), 4u);
    EXPECT_FALSE(all[0]->GetGameObject().ActiveSelf()) << "the template is hidden";
    EXPECT_EQ(TransformExtension::GetActiveChildren(*row).size(), 3u);
    EXPECT_EQ(all[3]->LocalScale(), Vector3(2, 2, 2)) << "copies take the template's placement";

    TransformExtension::SetChildrenCount(*row, 1, cell);
    // Lowering the count does not shorten the child list within the call: the surplus cells are
    // still in it but inactive. Code that wants the visible cells must therefore ask for the
    // active ones.
    EXPECT_EQ(TransformExtension::GetAllChildrenList(*row).size(), 4u);
    const auto active = TransformExtension::GetActiveChildren(*row);
    ASSERT_EQ(active.size(), 1u);
    EXPECT_EQ(active[0], all[1]) << "the first copy stays, the other two go";
    EXPECT_EQ(TransformExtension::GetActiveChildren<RectTransform>(*row).size(), 1u);
}

// Destroys another cell of the row when it is switched off.
class DestroysACellOnDisable final : public Component {
public:
    // A Ref and not a pointer, because the victim may already be gone when OnDisable runs. Get
    // then gives null and nothing is destroyed twice.
    Ref<GameObject> victim;
    void OnDisable() override {
        // The immediate form takes the cell out of the row while SetChildrenCount is still at
        // work. A deferred destroy would leave the child list unchanged until later and would not
        // exercise this case.
        if (GameObject* cell = victim.Get()) Object::DestroyImmediate(*cell);
    }
};

TEST_F(LayoutHelpersTest, ACellThatDestroysAnotherWhileTheCountChangesIsSkipped) {
    const ObjectTemplate cell(
        [](Transform* parent) -> GameObject& { return GameObject::Create<RectTransform>("Cell", parent); });
    struct Case {
        const char* name;
        size_t carrier;  // the cell switched off first that destroys
        size_t victim;
    };
    // Index 0 is the template and 1 to 3 are its copies. Victim 3 comes after the carrier, so it
    // vanishes before its turn. Victim 0 comes before it, so its removal shifts the indexes of all
    // the remaining cells.
    for (const Case& c : {Case{"a later cell", 1, 3}, Case{"the template cell", 1, 0}}) {
        SCOPED_TRACE(c.name);
        while (row->ChildCount() > 0) Object::DestroyImmediate(row->GetChild(0)->GetGameObject());
        // Each case starts again from an emptied row with a new template cell, so that the indexes
        // in Case mean the same cells every time.
        cell.Instantiate(row);
        TransformExtension::SetChildrenCount(*row, 3, cell);
        auto all = TransformExtension::GetAllChildrenList(*row);
        ASSERT_EQ(all.size(), 4u);
        // The component is added after the copies have been made active, so the carrier gets its
        // OnDisable when the count drops to 0.
        all[c.carrier]->GetGameObject().AddComponent<DestroysACellOnDisable>().victim = &all[c.victim]->GetGameObject();

        TransformExtension::SetChildrenCount(*row, 0, cell);
        EXPECT_EQ(row->ChildCount(), 3) << "the destroyed cell is gone and nothing else";
        EXPECT_TRUE(TransformExtension::GetActiveChildren(*row).empty());
    }
}

}  // namespace
