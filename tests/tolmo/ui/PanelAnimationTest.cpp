// A panel's visible state driven by its panel animators: delays, instant plays, waiting for the target state,
// a hide that interrupts a show, and the animated widget that reuses the same animator.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/engine/Animator.h"
#include "platform/engine/AnimatorController.h"
#include "platform/engine/GameObject.h"
#include "support/TestWorld.h"
#include "tolmo/ui/UIPanel.h"
#include "tolmo/ui/UiAnimatedWidget.h"
#include "tolmo/ui/UiFixture.h"

namespace {

using namespace Tolmo::UI;
using platform::engine::Animator;
using platform::engine::GameObject;

// Hidden → (play_show) showing 0.3 s → shown, and back the same way; use_instance jumps straight there.
std::shared_ptr<const platform::engine::AnimatorController> PanelGraph() {
    // The graph is parsed once, on the first call, and then shared by all animators. It is const,
    // so no test can change it for another.
    static const auto graph = [] {
        // With use_instance set, a play_show trigger fits two transitions from Any State. The
        // instant one is listed first so that it is taken first; in the other order an instant
        // show would run through the 0.3 s clip. The hide pair is ordered the same way.
        const auto document = nlohmann::json::parse(R"({
          "name": "PanelAnimator",
          "parameters": [{"name": "use_instance", "type": "bool"}, {"name": "horizontal_align", "type": "int"},
                         {"name": "vertical_align", "type": "int"}, {"name": "use_scale", "type": "bool"},
                         {"name": "play_show", "type": "trigger"}, {"name": "play_hide", "type": "trigger"}],
          "layers": [{"name": "Base Layer", "defaultState": "ui_panel_anim_hide",
            "states": [{"name": "ui_panel_anim_hide"}, {"name": "showing", "clip": {"duration": 0.3}},
                       {"name": "ui_panel_anim_show"}, {"name": "hiding", "clip": {"duration": 0.3}}],
            "transitions": [
              {"from": "Any State", "to": "ui_panel_anim_show", "conditions": [
                {"parameter": "play_show", "mode": "If"}, {"parameter": "use_instance", "mode": "If"}]},
              {"from": "Any State", "to": "ui_panel_anim_hide", "conditions": [
                {"parameter": "play_hide", "mode": "If"}, {"parameter": "use_instance", "mode": "If"}]},
              {"from": "Any State", "to": "showing", "conditions": [{"parameter": "play_show", "mode": "If"}]},
              {"from": "Any State", "to": "hiding", "conditions": [{"parameter": "play_hide", "mode": "If"}]},
              {"from": "showing", "to": "ui_panel_anim_show", "hasExitTime": true, "exitTime": 1.0},
              {"from": "hiding", "to": "ui_panel_anim_hide", "hasExitTime": true, "exitTime": 1.0}]}]})");
        return platform::engine::AnimatorController::FromJson(document, "PanelAnimator").controller;
    }();
    return graph;
}

class AnimatedPanel final : public UIPanel {};

class PanelAnimationTest : public ui_testing::UiFixture {
protected:
    static constexpr float kDt = 0.125f;  // exact in binary, so elapsed times add up exactly

    PanelAnimationTest() {
        panel = &GameObject::Create("Panel").AddComponent<AnimatedPanel>();
        // The panel is created directly and not opened through ui, so its dependencies have to be
        // injected by hand before it is shown.
        panel->Inject(world.Container());
    }

    UIPanelAnimator& AddAnimator(float showDelay, float showSpeed = 1) {
        auto& object = GameObject::Create("Animated", &panel->GetTransform());
        auto& animator = object.AddComponent<Animator>();
        animator.SetController(PanelGraph());
        // An update by zero time puts the animator into the graph's default state, hidden, without
        // using up any animation time.
        animator.Update(0);
        UIPanelAnimator entry(&animator);
        entry.m_showConfig.m_delay = showDelay;
        entry.m_showConfig.m_speed = showSpeed;
        panel->m_animators.push_back(entry);
        // The reference points into m_animators, and a later push_back may move the entries. Use
        // it before the next call; with several animators, fetch them by index.
        return panel->m_animators.back();
    }

    AnimatedPanel* panel = nullptr;
};

TEST_F(PanelAnimationTest, WithoutPanelAnimatorsAPanelIsShownWithinTheCall) {
    // There is no animation to wait for, so the panel passes through Showing and Hiding without
    // needing a frame. The state is final when the call returns.
    panel->ShowPanel(false);
    EXPECT_EQ(panel->State(), PanelState::Show);
    panel->HidePanel(false);
    EXPECT_EQ(panel->State(), PanelState::Hide);
}

TEST_F(PanelAnimationTest, EachAnimatorStartsAfterItsDelayAndThePanelWaitsForAllToArrive) {
    // The speeds 2 and 3 differ from an animator's starting speed of 1, so the speed alone tells
    // whether an animator has been triggered yet.
    AddAnimator(0, 2);
    AddAnimator(0.5f, 3);
    Animator* first = panel->m_animators[0].m_animator.Get();
    Animator* second = panel->m_animators[1].m_animator.Get();
    panel->ShowPanel(false);
    EXPECT_EQ(panel->State(), PanelState::Showing);
    EXPECT_EQ(first->Speed(), 2) << "the first is triggered at once";
    EXPECT_EQ(second->Speed(), 1);
    world.RunFrames(3, kDt);
    EXPECT_EQ(second->Speed(), 1) << "0.375 s have passed";
    // Three frames make 3 * 0.125 = 0.375 s. The fourth reaches 0.5 s exactly, and reaching the
    // delay is enough to trigger.
    world.Step(kDt);
    EXPECT_EQ(second->Speed(), 3) << "triggered on the first frame with 0.5 s elapsed";
    // The first animator needs 0.3 / 2 = 0.15 s and was started half a second ago. The panel is
    // now held in Showing by the second one, which has only just begun.
    EXPECT_EQ(panel->State(), PanelState::Showing) << "until both reach their show state";
    ASSERT_TRUE(world.RunUntil([&] { return panel->State() == PanelState::Show; }, 40, kDt));
    EXPECT_TRUE(panel->m_animators[0].IsShow());
    EXPECT_TRUE(panel->m_animators[1].IsShow());
}

TEST_F(PanelAnimationTest, AnInstantPlayFreezesTimeAndJumpsToTheShownState) {
    auto& entry = AddAnimator(0, 0);
    Animator& animator = *entry.m_animator;
    entry.PlayShow(false);
    EXPECT_FLOAT_EQ(animator.Speed(), 0.01f) << "a speed of 0 crawls instead of freezing";
    EXPECT_FALSE(animator.GetBool("use_instance"));
    // The configured speed is changed to 5 so that the 0 found after the instant play can only
    // come from the instant flag.
    entry.m_showConfig.m_speed = 5;
    entry.PlayShow(true);
    EXPECT_EQ(animator.Speed(), 0) << "instant: no animation time";
    EXPECT_TRUE(animator.GetBool("use_instance"));
    // Zero time is enough because the instant transition leads straight to the shown state. With a
    // speed of 0, no route through a timed clip would ever end.
    animator.Update(0);
    EXPECT_TRUE(entry.IsShow());
}

TEST_F(PanelAnimationTest, AHideDuringTheShowStopsTheShowAndEndsHidden) {
    AddAnimator(0.5f, 3).m_hideConfig.m_speed = 4;
    panel->ShowPanel(false);
    // One frame is 0.125 s, so the show is still waiting out its 0.5 s delay when the hide
    // arrives.
    world.Step(kDt);
    panel->HidePanel(false);
    EXPECT_EQ(panel->State(), PanelState::Hiding);
    // Eight frames add 1 s, well past the moment at which the show would have triggered its
    // animator. Had it gone on, the speed would have changed from 4 to 3.
    world.RunFrames(8, kDt);
    EXPECT_EQ(panel->m_animators[0].m_animator->Speed(), 4) << "the stopped show never played its late animator";
    ASSERT_TRUE(world.RunUntil([&] { return panel->State() == PanelState::Hide; }, 40, kDt));
}

TEST_F(PanelAnimationTest, APanelAnimatorWithoutAStateMachineKeepsThePanelShowing) {
    // An entry without an animator reports neither shown nor hidden, so the wait for all entries
    // to arrive is never fulfilled. 20 frames are 2.5 s, far longer than any animation in the
    // graph.
    panel->m_animators.push_back(UIPanelAnimator{});
    panel->ShowPanel(false);
    world.RunFrames(20, kDt);
    EXPECT_EQ(panel->State(), PanelState::Showing);
    EXPECT_FALSE(panel->m_animators[0].IsShow());
    EXPECT_FALSE(panel->m_animators[0].IsHide());
}

class CountData : public UIPanelData {};
class CountWidget final : public UiAnimatedWidgetOf<CountData> {};

TEST_F(PanelAnimationTest, AnAnimatedWidgetShowsWithItsDataAndDropsItWhenHidden) {
    auto& object = GameObject::Create("Widget");
    auto& animator = object.AddComponent<Animator>();
    animator.SetController(PanelGraph());
    // The widget, like the panels, needs its animator in the default state before the first
    // trigger.
    animator.Update(0);
    auto& widget = object.AddComponent<CountWidget>();
    widget.m_uiPanelAnimator = UIPanelAnimator(&animator);
    EXPECT_EQ(widget.RequiredPanelDataType(), &typeid(CountData));
    auto data = std::make_shared<CountData>();
    widget.ShowWidget(data, true);
    // The widget counts as showed as soon as the call returns. Its animator only follows with the
    // next update, so IsShow is checked after one.
    EXPECT_TRUE(widget.IsShowed().Value());
    EXPECT_EQ(widget.Data(), data.get());
    animator.Update(0);
    EXPECT_TRUE(widget.m_uiPanelAnimator.IsShow());
    widget.HideWidget(true);
    EXPECT_FALSE(widget.IsShowed().Value());
    // The test still holds its own pointer to the data, so null here means that the widget has let
    // go of it and not that the data has died.
    EXPECT_EQ(widget.Data(), nullptr);
    EXPECT_EQ(widget.BaseData(), nullptr);
}

}  // namespace

// A panel made from its template shows its animators' initial state from its first frame: the show
// advances them by zero time before the panel is initialised.
class FirstFramePanel final : public UIPanel {
public:
    static constexpr std::string_view kFullTypeName = "Test.UI.FirstFramePanel";
    void Initialize(UIPanelDataPtr data) override {
        // The search includes inactive objects, as the panel need not be active yet. The result is
        // dereferenced unchecked, so a template for this panel must contain an Animator.
        auto& animator = *GetGameObject().GetComponentInChildren<Animator>(true);
        // The state is read before the base class runs, so nothing done by the panel's own
        // initialisation can have brought the animator there.
        initialStateAtInitialize = animator.GetCurrentAnimatorStateInfo(0).IsName("ui_panel_anim_hide");
        UIPanel::Initialize(std::move(data));
    }
    // It starts as false, so the test also fails if Initialize is never called.
    bool initialStateAtInitialize = false;
};

constexpr const char* kFirstFrameKey = "f1f1f1f1f1f1f1f1f1f1f1f1f1f1f1f1";

class PanelTemplateAnimationTest : public ui_testing::UiFixture {
protected:
    // The base fixture maps the panel's type name to the key, and the template is registered under
    // that same key. The two must agree for ui to find the template when asked for the type.
    PanelTemplateAnimationTest() : UiFixture({{std::string(FirstFramePanel::kFullTypeName), kFirstFrameKey}}) {
        RegisterPanel<FirstFramePanel>(kFirstFrameKey, [](FirstFramePanel& panel) {
            auto& object = GameObject::Create("Animated", &panel.GetTransform());
            // Unlike AddAnimator, this leaves out the zero-time update, so the animator enters its
            // default state only if the show takes care of it.
            object.AddComponent<Animator>().SetController(PanelGraph());
        });
    }
};

TEST_F(PanelTemplateAnimationTest, AnAnimatorInTheTemplateIsInItsInitialStateWhenThePanelIsInitialised) {
    ui->ShowPanel<FirstFramePanel>();
    ASSERT_TRUE(world.RunUntil([&] { return ui->TryGetPanel<FirstFramePanel>() != nullptr; }, 10));
    // The value recorded during Initialize is checked and not the animator's present state,
    // because later frames would bring it into its default state anyway.
    EXPECT_TRUE(ui->TryGetPanel<FirstFramePanel>()->initialStateAtInitialize);
}
