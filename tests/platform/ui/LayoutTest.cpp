/*
 * Runs the layout groups on small object trees and compares the resulting child rectangles with
 * hand-worked numbers. The fixture supplies a canvas holding one 400 x 100 group; a test adds a
 * layout component and children to it, then either forces a rebuild at once or steps the world so
 * that the pending rebuild runs. Several tests go on changing the same tree between checks, so
 * their later numbers depend on the earlier steps.
 */
#include <vector>

#include "UiTestWorld.h"
#include "platform/engine/ui/ContentSizeFitter.h"
#include "platform/engine/ui/GridLayoutGroup.h"
#include "platform/engine/ui/LayoutElement.h"
#include "platform/engine/ui/LayoutGroup.h"
#include "platform/engine/ui/LayoutRebuilder.h"

namespace ui_test {
namespace {

// Layout positions are checked in the group's own frame: x from its left edge, y down from its top edge.
class LayoutTest : public testing::Test {
protected:
    // Googletest builds a new fixture for each test, so components and children added to the group
    // do not carry over.
    LayoutTest() {
        canvas = &world.MakeCanvas("Canvas");
        group = &UiTestWorld::MakeRect("Group", *canvas, UiTestWorld::At(100, 100, 400, 100));
    }

    // Anchors and pivot start at the group's centre: a 50 x 20 child left alone would sit at x
    // 175, so matching the expected position shows that the layout moved it.
    RectTransform& Child(const std::string& name, Vector2 size) {
        return UiTestWorld::MakeRect(name, *group, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size});
    }

    // (left, top-down) of a child within the group, and its size.
    Rect InGroup(const RectTransform& child) const {
        // World y grows upwards, so the child's top edge is subtracted from the group's. With the
        // group's top at 200 and a 20-high child at world y 175, the result is 200 - 195 = 5.
        const Rect g = group->WorldRect();
        const Rect c = child.WorldRect();
        return {c.x - g.x, (g.y + g.height) - (c.y + c.height), c.width, c.height};
    }

    UiTestWorld world;
    RectTransform* canvas = nullptr;
    RectTransform* group = nullptr;
};

TEST_F(LayoutTest, HorizontalGroupPlacesUncontrolledChildrenWithPaddingSpacingAndAlignment) {
    auto& layout = group->GetGameObject().AddComponent<HorizontalLayoutGroup>();
    layout.SetPadding({10, 10, 5, 5});
    layout.SetSpacing(10);
    layout.SetChildControlWidth(false);
    layout.SetChildControlHeight(false);
    layout.SetChildForceExpandWidth(false);
    layout.SetChildForceExpandHeight(false);
    RectTransform& a = Child("A", {50, 20});
    RectTransform& b = Child("B", {80, 30});
    RectTransform& c = Child("C", {60, 40});

    LayoutRebuilder::ForceRebuildLayoutImmediate(*group);
    ExpectRect(InGroup(a), {10, 5, 50, 20});
    // Each x is the previous child's right edge plus the spacing: 10 + 50 + 10 = 70, then 70 + 80
    // + 10 = 160.
    ExpectRect(InGroup(b), {70, 5, 80, 30});
    ExpectRect(InGroup(c), {160, 5, 60, 40});

    // Centred: the 230-wide row starts at 10 + (400 - 230) / 2; each child is centred in the 90-high inner box.
    layout.SetChildAlignment(TextAnchor::MiddleCenter);
    LayoutRebuilder::ForceRebuildLayoutImmediate(*group);
    ExpectRect(InGroup(a), {95, 40, 50, 20});
    ExpectRect(InGroup(b), {155, 35, 80, 30});
    ExpectRect(InGroup(c), {245, 30, 60, 40});

    // Reversal changes the order but not where the row starts: C takes 95, B follows at 95 + 60 +
    // 10 = 165 and A at 165 + 80 + 10 = 255.
    layout.SetReverseArrangement(true);
    LayoutRebuilder::ForceRebuildLayoutImmediate(*group);
    EXPECT_NEAR(InGroup(c).x, 95, 1e-3f);
    EXPECT_NEAR(InGroup(b).x, 165, 1e-3f);
    EXPECT_NEAR(InGroup(a).x, 255, 1e-3f);
}

TEST_F(LayoutTest, ControlledChildrenShareSpareRoomByFlexibleWeight) {
    auto& layout = group->GetGameObject().AddComponent<HorizontalLayoutGroup>();
    layout.SetChildForceExpandWidth(false);
    layout.SetChildForceExpandHeight(true);
    std::vector<RectTransform*> children;
    const float preferred[] = {50, 100, 50};
    const float flexible[] = {1, 0, 3};
    for (int i = 0; i < 3; ++i) {
        RectTransform& rt = Child("C" + std::to_string(i), {10, 10});
        auto& element = rt.GetGameObject().AddComponent<LayoutElement>();
        element.SetPreferredWidth(preferred[i]);
        element.SetFlexibleWidth(flexible[i]);
        children.push_back(&rt);
    }
    // Preferred widths add up to 200 in a 400-wide group. The weights total 4, so the children
    // gain 50, 0 and 150 and end up 100, 100 and 200 wide.
    LayoutRebuilder::ForceRebuildLayoutImmediate(*group);
    // 200 spare units go 1 : 0 : 3; heights are forced to the group's full height.
    ExpectRect(InGroup(*children[0]), {0, 0, 100, 100});
    ExpectRect(InGroup(*children[1]), {100, 0, 100, 100});
    ExpectRect(InGroup(*children[2]), {200, 0, 200, 100});

    // Less room than preferred: sizes shrink from preferred towards min (here 0) evenly by ratio.
    group->SetSizeDelta({100, 100});
    LayoutRebuilder::ForceRebuildLayoutImmediate(*group);
    // 100 units for 200 preferred is a ratio of one half: widths become 25, 50 and 25, and the
    // third child starts at 25 + 50 = 75.
    EXPECT_NEAR(InGroup(*children[0]).width, 25, 1e-3f);
    EXPECT_NEAR(InGroup(*children[1]).width, 50, 1e-3f);
    EXPECT_NEAR(InGroup(*children[2]).x, 75, 1e-3f);
}

// Installs a text measure for one test: ten units per character, one font size per line.
struct FixedAdvanceMeasure {
    FixedAdvanceMeasure() {
        Text::SetMeasureFunction([](const Text::MeasureRequest& r) {
            return Vector2{static_cast<float>(r.text.size()) * 10.0f, r.fontSize};
        });
    }
    // The measure function is static state that outlives the test, so it is cleared here;
    // otherwise later tests would not start from the built-in estimate.
    ~FixedAdvanceMeasure() { Text::SetMeasureFunction(nullptr); }
};

TEST_F(LayoutTest, VerticalGroupWithFitterSizesToTextContent) {
    FixedAdvanceMeasure measure;
    group->SetPivot({0, 1});  // grow downwards from the top edge
    auto& layout = group->GetGameObject().AddComponent<VerticalLayoutGroup>();
    layout.SetPadding({0, 0, 4, 6});
    layout.SetSpacing(2);
    layout.SetChildForceExpandHeight(false);
    layout.SetChildForceExpandWidth(false);
    auto& fitter = group->GetGameObject().AddComponent<ContentSizeFitter>();
    fitter.SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    fitter.SetHorizontalFit(ContentSizeFitter::FitMode::PreferredSize);
    RectTransform& titleRect = Child("Title", {0, 0});
    auto& title = titleRect.GetGameObject().AddComponent<Text>();
    title.SetFontSize(30);
    title.SetText("<b>Level</b> 12");  // tags are not measured
    RectTransform& bodyRect = Child("Body", {0, 0});
    auto& body = bodyRect.GetGameObject().AddComponent<Text>();
    body.SetFontSize(20);
    body.SetText("Hi");

    world.Step();  // lazy rebuild at the end of the frame
    EXPECT_NEAR(group->Size().y, 4 + 30 + 2 + 20 + 6, 1e-3f);
    // The widest child decides: without its tags the title has 8 characters, so 8 x 10 = 80, while
    // the body needs only 20.
    EXPECT_NEAR(group->Size().x, 80, 1e-3f);
    ExpectRect(InGroup(titleRect), {0, 4, 80, 30});
    ExpectRect(InGroup(bodyRect), {0, 36, 20, 20});

    // Changing the text re-runs the layout on the next frame.
    body.SetText("Hello there");
    world.Step();
    EXPECT_NEAR(group->Size().x, 110, 1e-3f);
}

TEST(TextTest, EstimateWithoutMeasureCountsCharactersAndLines) {
    UiTestWorld world;
    Text::MeasureRequest request;
    const std::string text = "ab\nwxyz\u00e9";  // the accented letter is one character
    request.text = text;
    request.fontSize = 10;
    // The longest line has 5 characters and there are 2 lines, so at font size 10 the expected
    // size works out at 5 per character and 12 per line. Counting UTF-8 bytes would give 6 and a
    // width of 30.
    ExpectNear2(Text::EstimateSize(request), {25, 24});
    // An opening bracket that is never closed, as in a<b, is ordinary text and must survive.
    EXPECT_EQ(Text::StripRichTextTags("<color=#ff0000>-5</color> <size=20>coins</size> a<b"), "-5 coins a<b");
}

TEST_F(LayoutTest, LayoutRebuildsLazilyWhenChildrenComeGoOrMove) {
    auto& layout = group->GetGameObject().AddComponent<HorizontalLayoutGroup>();
    layout.SetChildControlWidth(false);
    layout.SetChildForceExpandWidth(false);
    layout.SetSpacing(5);
    RectTransform& a = Child("A", {50, 10});
    RectTransform& b = Child("B", {60, 10});
    world.Step();
    EXPECT_NEAR(InGroup(b).x, 55, 1e-3f);

    RectTransform& c = Child("C", {70, 10});
    world.Step();
    EXPECT_NEAR(InGroup(c).x, 120, 1e-3f);

    b.GetGameObject().SetActive(false);
    world.Step();
    // An inactive child gives up its spacing as well as its width, so C moves to 50 + 5 = 55.
    EXPECT_NEAR(InGroup(c).x, 55, 1e-3f);

    // Re-ordering tells nobody; the group notices its children changed.
    c.SetAsFirstSibling();
    world.Step();
    EXPECT_NEAR(InGroup(c).x, 0, 1e-3f);
    EXPECT_NEAR(InGroup(a).x, 75, 1e-3f);

    // A child that sizes itself differently moves its followers.
    c.SetSizeDelta({100, 10});
    world.Step();
    EXPECT_NEAR(InGroup(a).x, 105, 1e-3f);

    // Ignoring layout takes a child out.
    c.GetGameObject().AddComponent<LayoutElement>().SetIgnoreLayout(true);
    world.Step();
    EXPECT_NEAR(InGroup(a).x, 0, 1e-3f);
}

struct GridCase {
    const char* name;
    GridLayoutGroup::Corner corner;
    GridLayoutGroup::Axis axis;
    GridLayoutGroup::Constraint constraint;
    int constraintCount;
    std::vector<Vector2> cells;  // (column, row) of each child, rows counted from the top
};

const GridCase kGridCases[] = {
    {"rows_from_upper_left",
     GridLayoutGroup::Corner::UpperLeft,
     GridLayoutGroup::Axis::Horizontal,
     GridLayoutGroup::Constraint::Flexible,
     0,
     {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}}},
    {"columns_from_upper_left_two_rows",
     GridLayoutGroup::Corner::UpperLeft,
     GridLayoutGroup::Axis::Vertical,
     GridLayoutGroup::Constraint::FixedRowCount,
     2,
     {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}}},
    {"rows_from_lower_right",
     GridLayoutGroup::Corner::LowerRight,
     GridLayoutGroup::Axis::Horizontal,
     GridLayoutGroup::Constraint::Flexible,
     0,
     {{2, 1}, {1, 1}, {0, 1}, {2, 0}, {1, 0}}},
    {"two_columns",
     GridLayoutGroup::Corner::UpperLeft,
     GridLayoutGroup::Axis::Horizontal,
     GridLayoutGroup::Constraint::FixedColumnCount,
     2,
     {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}}},
};

// Googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// GridCase; failures then show the case name instead of raw bytes.
void PrintTo(const GridCase& c, std::ostream* os) {
    *os << c.name;
}

// LayoutTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class GridLayoutTest : public LayoutTest, public testing::WithParamInterface<GridCase> {};

TEST_P(GridLayoutTest, CellsFillFromTheStartCornerAlongTheStartAxis) {
    const GridCase& c = GetParam();
    group->SetSizeDelta({330, 300});  // three 100-wide columns with 10 spacing fit
    auto& grid = group->GetGameObject().AddComponent<GridLayoutGroup>();
    grid.SetCellSize({100, 50});
    grid.SetSpacing({10, 10});
    grid.SetStartCorner(c.corner);
    grid.SetStartAxis(c.axis);
    grid.SetConstraint(c.constraint);
    // The flexible cases carry a count of 0, which is raised to 1 so that the setter gets at least
    // 1.
    grid.SetConstraintCount(std::max(1, c.constraintCount));
    std::vector<RectTransform*> children;
    for (size_t i = 0; i < c.cells.size(); ++i) children.push_back(&Child("Cell" + std::to_string(i), {1, 1}));
    LayoutRebuilder::ForceRebuildLayoutImmediate(*group);
    for (size_t i = 0; i < c.cells.size(); ++i) {
        SCOPED_TRACE(i);
        // Cells are 110 apart across and 60 apart down, which is size plus spacing. Starting from
        // the lower right, the first child gets cell (2, 1) and so lands at 220, 60: the two rows
        // stay at the top of the 300-high group, and only the filling order turns round.
        ExpectRect(InGroup(*children[i]), {c.cells[i].x * 110, c.cells[i].y * 60, 100, 50});
    }
}

// The case name becomes part of the test name, so it must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Table, GridLayoutTest, testing::ValuesIn(kGridCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LayoutTest, NestedGroupsReportTheirSizeToTheOuterGroup) {
    auto& outer = group->GetGameObject().AddComponent<HorizontalLayoutGroup>();
    outer.SetChildForceExpandWidth(false);
    outer.SetChildForceExpandHeight(false);
    outer.SetSpacing(10);
    RectTransform& inner = Child("Inner", {0, 0});
    auto& innerLayout = inner.GetGameObject().AddComponent<HorizontalLayoutGroup>();
    innerLayout.SetChildForceExpandWidth(false);
    for (int i = 0; i < 2; ++i) {
        RectTransform& icon = UiTestWorld::MakeRect("Icon" + std::to_string(i), inner);
        icon.GetGameObject().AddComponent<LayoutElement>().SetPreferredWidth(30);
    }
    RectTransform& after = Child("After", {0, 0});
    after.GetGameObject().AddComponent<LayoutElement>().SetPreferredWidth(40);
    world.Step();
    // The inner group starts at size zero, so its width of 60 comes from the two 30-wide icons. A
    // single step settles both levels and puts the next child at 60 + 10 = 70.
    EXPECT_NEAR(InGroup(inner).width, 60, 1e-3f);
    EXPECT_NEAR(InGroup(after).x, 70, 1e-3f);
    EXPECT_NEAR(InGroup(after).width, 40, 1e-3f);
}

}  // namespace
}  // namespace ui_test
