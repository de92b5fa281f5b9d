// The result panel's small widgets: stars shown one after another, the accuracy bar's animation, the
// leaderboard position's ordinal texts, the target value's format.
#include <gtest/gtest.h>

#include "platform/assets/ObjectTemplate.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Slider.h"
#include "platform/engine/ui/Text.h"
#include "support/TestWorld.h"
#include "tolmo/result/ResultWidgets.h"
#include "tolmo/ui/UIBuild.h"
#include "tolmo/ui/UICurveLayoutGroup.h"

namespace {

using namespace Tolmo::ResultScreen::UI::Panels;

// Builds result widgets by hand inside a TestWorld, hands each one a data object through
// ShowWidget, then reads back texts, slider values and flags. A widget's fields must be wired
// before ShowWidget is called, as the tests set them directly. The star and accuracy tests move
// time with world.Advance, so each of their checks depends on the sum of the advances since the
// last animated show. The world belongs to the fixture, which gtest makes anew for each test, so
// nothing carries over between them.
class ResultWidgetsTest : public ::testing::Test {
protected:
    // The text goes on a child of the given object rather than on the object itself, and callers
    // keep only its address.
    platform::engine::Text& AddText(platform::engine::GameObject& object) {
        return world.Create("Text", &object.GetTransform()).AddComponent<platform::engine::Text>();
    }
    testing_support::TestWorld world;
};

TEST_F(ResultWidgetsTest, StarsShowOneAfterAnotherUpToTheActiveCount) {
    auto& object = world.Create("Stars");
    auto& stars = object.AddComponent<StarsWidget>();
    auto& layout = Tolmo::UI::Build::Stretched("Layout", &object.GetTransform());
    stars.m_layoutGroup = &layout.GetGameObject().AddComponent<Tolmo::UI::UICurveLayoutGroup>();
    // Each star is built in code under the parent handed to the lambda. It must carry a
    // UIStarElement, the type that Stars() returns and the checks below read.
    stars.m_starTemplate = std::make_shared<const platform::assets::ObjectTemplate>(
        [](platform::engine::Transform* parent) -> platform::engine::GameObject& {
            auto& star = Tolmo::UI::Build::Placed("Star", parent, {0.5f, 0.5f}, {0, 0}, {10, 10}).GetGameObject();
            star.AddComponent<UIStarElement>();
            return star;
        },
        std::vector<std::string>{});
    auto data = std::make_shared<StarsWidgetData>();
    data->AllStarsCount = 3;
    data->ActiveStarsCount = 2;
    data->IsAnimate = true;
    // Three elements are made for AllStarsCount, but only the first two get a pending show for
    // ActiveStarsCount.
    stars.ShowWidget(data, false);
    std::vector<UIStarElement*> made = stars.Stars();
    ASSERT_EQ(made.size(), 3u);
    EXPECT_TRUE(made[0]->HasPendingShow());
    EXPECT_TRUE(made[1]->HasPendingShow());
    EXPECT_FALSE(made[2]->HasPendingShow()) << "the third star stays hidden";
    // The advances add up to 0.45, 0.55 and 0.75 s. Star 0 is due at 0.5 s and star 1 at 0.7 s, so
    // the checks fall just before and just after each moment.
    world.Advance(0.45);
    EXPECT_TRUE(made[0]->HasPendingShow());
    world.Advance(0.1);
    EXPECT_FALSE(made[0]->HasPendingShow()) << "star 0 after 0.5 s";
    EXPECT_TRUE(made[1]->HasPendingShow());
    world.Advance(0.2);
    EXPECT_FALSE(made[1]->HasPendingShow()) << "star 1 after 0.7 s";

    // Fewer stars: the extra ones go.
    data->AllStarsCount = 1;
    data->IsAnimate = false;
    // ActiveStarsCount is still 2 here, above the new total of 1, and one star must remain. The
    // count is read both at once and two frames later, so it must not depend on work done at the
    // end of a frame.
    stars.ShowWidget(data, false);
    EXPECT_EQ(stars.Stars().size(), 1u);
    world.RunFrames(2);
    EXPECT_EQ(stars.Stars().size(), 1u);
}

TEST_F(ResultWidgetsTest, LeaderboardPositionsAndTargetValue) {
    auto& object = world.Create("Leaderboard");
    auto& leaderboard = object.AddComponent<LeaderboardPositionWidget>();
    leaderboard.m_valueText = &AddText(object);
    leaderboard.m_crownImage = &world.Create("Crown", &object.GetTransform());
    struct Case {
        int position;
        const char* text;
        bool crown;
    };
    // One widget goes through all the cases in turn, so each show must also undo the last:
    // position 2 switches off the crown that position 1 turned on, and position 7 clears the text
    // "4th".
    for (const Case& c : {Case{1, "1st!", true}, Case{2, "2nd", false}, Case{3, "3rd", false}, Case{4, "4th", false},
                          Case{7, "", false}, Case{0, "", false}}) {
        auto data = std::make_shared<LeaderboardPositionData>();
        data->Position = c.position;
        leaderboard.ShowWidget(data, true);
        EXPECT_EQ(leaderboard.m_valueText->GetText(), c.text) << c.position;
        EXPECT_EQ(leaderboard.m_crownImage->ActiveSelf(), c.crown) << c.position;
    }

    auto& targetObject = world.Create("Target");
    auto& target = targetObject.AddComponent<TargetParameterWidget>();
    target.m_valueText = &AddText(targetObject);
    auto value = std::make_shared<TargetParameterWidgetData>();
    // The float nearest to 2.345 lies slightly above it, at about 2.34500003, so two decimals give
    // 2.35.
    value->TargetParameterValue = 2.345f;
    target.ShowWidget(value, true);
    EXPECT_EQ(target.m_valueText->GetText(), "2.35 CpS");
}

TEST_F(ResultWidgetsTest, TheAccuracyBarAnimatesThenHidesItself) {
    auto& object = world.Create("Accuracy");
    auto& accuracy = object.AddComponent<AccuracyWidget>();
    accuracy.m_valueText = &AddText(object);
    accuracy.m_slider = &Tolmo::UI::Build::Stretched("Slider", &object.GetTransform())
                             .GetGameObject()
                             .AddComponent<platform::engine::Slider>();
    auto data = std::make_shared<AccuracyData>();
    data->StartProgress = 20;
    data->EndProgress = 80;
    data->MaxProgress = 100;
    data->IsAnimate = false;
    // Without animation the end value applies at once: 80 of 100 gives "80%" and a slider at 0.8,
    // and StartProgress plays no part.
    accuracy.ShowWidget(data, true);
    EXPECT_EQ(accuracy.m_valueText->GetText(), "80%");
    EXPECT_FLOAT_EQ(accuracy.m_slider->Value(), 0.8f);

    data->IsAnimate = true;
    accuracy.ShowWidget(data, false);
    EXPECT_EQ(accuracy.m_valueText->GetText(), "20%");
    // Time since the animated show runs 0.45, 1.0, 1.55 and 2.1 s. The value still stands at 20 at
    // the first check, is midway between 0.2 and 0.8 at the second, has reached 80 but is still
    // shown at the third, and is hidden by the last.
    world.Advance(0.45);
    EXPECT_EQ(accuracy.m_valueText->GetText(), "20%") << "waits its delay";
    world.Advance(0.55);
    EXPECT_NEAR(accuracy.m_slider->Value(), 0.5f, 0.05f) << "half way after half the duration";
    world.Advance(0.55);
    EXPECT_EQ(accuracy.m_valueText->GetText(), "80%");
    EXPECT_TRUE(accuracy.IsShowed().Value());
    world.Advance(0.55);
    EXPECT_FALSE(accuracy.IsShowed().Value()) << "hidden after its after-delay";
}

}  // namespace
