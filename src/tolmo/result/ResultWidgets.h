// The result panel's small widgets: the win or lose title, the level number, the next button, the
// countdown timer, stars, the accuracy bar, a leaderboard position, a target value and a 3D model. Each
// shows the session's data record of its kind; a widget without an animator of its own simply
// disappears when hidden.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/assets/AssetsFwd.h"
#include "platform/engine/EngineFwd.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/tween/TweenHandle.h"
#include "tolmo/result/ResultPanelsData.h"
#include "tolmo/ui/UIFwd.h"
#include "tolmo/ui/UiAnimatedWidget.h"

namespace Tolmo::ResultScreen::UI::Panels {

// Hides a widget's object when it has no animator to play the hide.
void HideWithoutAnimator(Tolmo::UI::UiAnimatedWidget& widget);

// Two lists of objects shown one way or the other.
class ViewElement {
public:
    std::vector<platform::engine::Ref<platform::engine::GameObject>> m_activeGameobjects;
    std::vector<platform::engine::Ref<platform::engine::GameObject>> m_inactiveGameobjects;

    bool IsActive() const;
    void SetIsActive(bool active);
};

class ResultTitleWidget final : public Tolmo::UI::UiAnimatedWidgetOf<ResultTitleWidgetData> {
public:
    platform::engine::Ref<platform::engine::GameObject> m_winGroup;
    platform::engine::Ref<platform::engine::GameObject> m_loseGroup;

    void ShowWidget(Tolmo::UI::UIPanelDataPtr widgetData, bool immediate) override;
    void HideWidget(bool immediate) override;
};

class ResultLevelWidget final : public Tolmo::UI::UiAnimatedWidgetOf<ResultLevelWidgetData> {
public:
    platform::engine::Ref<platform::engine::Text> m_levelText;
    std::string m_levelTextFormat = "Level {0}";

    void ShowWidget(Tolmo::UI::UIPanelDataPtr widgetData, bool immediate) override;
    void HideWidget(bool immediate) override;
};

// Hides the result panel when pressed (the result flow then moves on).
class ResultNextButtonWidget final : public Tolmo::UI::UiAnimatedWidget {
public:
    platform::engine::Ref<platform::engine::Button> m_nextButton;

    void ShowWidget(Tolmo::UI::UIPanelDataPtr widgetData, bool immediate) override;
    void HideWidget(bool immediate) override;
    void OnNextClicked();

private:
    platform::engine::Connection m_click;
};

// Counts down from the data's seconds: the seconds left rounded up and a fill of the time left, then
// calls EventTimerFinished once. Hiding stops it without the call.
class TimerWidget final : public Tolmo::UI::UiAnimatedWidgetOf<TimerWidgetData> {
public:
    platform::engine::Ref<platform::engine::Text> m_timerText;
    platform::engine::Ref<platform::engine::Image> m_fillImage;

    void ShowWidget(Tolmo::UI::UIPanelDataPtr widgetData, bool immediate) override;
    void HideWidget(bool immediate) override;
    bool IsCounting() const { return m_countdown.IsRunning(); }

private:
    platform::engine::Routine Countdown(std::shared_ptr<TimerWidgetData> data);
    void ShowLeft(float left, float seconds);

    platform::engine::RoutineHandle m_countdown;
};

// One star: its animator takes "show", "showForce" and "hideForce".
class UIStarElement final : public platform::engine::Component {
public:
    static constexpr const char* kShow = "show";
    static constexpr const char* kShowForce = "showForce";
    static constexpr const char* kHideForce = "hideForce";

    platform::engine::Ref<platform::engine::Animator> m_animator;

    // Fires "show" after `delay` seconds (at once for 0 or less), replacing a pending one.
    void Show(float delay);
    void ShowForce();
    void HideForce();
    bool HasPendingShow() const { return m_pending.IsActive(); }
    void OnDestroy() override;

private:
    void Fire(const char* trigger);
    platform::tween::TweenHandle m_pending;
};

class StarsWidget final : public Tolmo::UI::UiAnimatedWidgetOf<StarsWidgetData> {
public:
    platform::engine::Ref<Tolmo::UI::UICurveLayoutGroup> m_layoutGroup;
    // Makes one star element under the layout group.
    std::shared_ptr<const platform::assets::ObjectTemplate> m_starTemplate;
    float m_animationStarsDelay = 0.5f;
    float m_animationStarDelay = 0.2f;

    void ShowWidget(Tolmo::UI::UIPanelDataPtr widgetData, bool immediate) override;
    void HideWidget(bool immediate) override;
    std::vector<UIStarElement*> Stars() const;
};

class AccuracyWidget final : public Tolmo::UI::UiAnimatedWidgetOf<AccuracyData> {
public:
    platform::engine::Ref<platform::engine::Slider> m_slider;
    platform::engine::Ref<platform::engine::Text> m_valueText;
    std::string m_progressValueTextFormat = "{0:0}%";
    float m_animationProgressDelay = 0.5f;
    float m_animationProgressAfterDelay = 0.5f;
    float m_animationProgressDuration = 1;

    void ShowWidget(Tolmo::UI::UIPanelDataPtr widgetData, bool immediate) override;
    void HideWidget(bool immediate) override;

private:
    platform::engine::Routine Animate(float start, float end, float max);
    void ShowProgress(float value, float max);
    platform::engine::RoutineHandle m_animation;
};

class LeaderboardPositionWidget final : public Tolmo::UI::UiAnimatedWidgetOf<LeaderboardPositionData> {
public:
    platform::engine::Ref<platform::engine::GameObject> m_crownImage;
    platform::engine::Ref<platform::engine::Text> m_valueText;
    std::vector<std::string> m_ordinalNumbers{"{0}st!", "{0}nd", "{0}rd", "{0}th"};

    void ShowWidget(Tolmo::UI::UIPanelDataPtr widgetData, bool immediate) override;
    void HideWidget(bool immediate) override;
};

class TargetParameterWidget final : public Tolmo::UI::UiAnimatedWidgetOf<TargetParameterWidgetData> {
public:
    platform::engine::Ref<platform::engine::Text> m_valueText;
    std::string m_targetParameterValueFormat = "{0:0.00} CpS";

    void ShowWidget(Tolmo::UI::UIPanelDataPtr widgetData, bool immediate) override;
    void HideWidget(bool immediate) override;
};

class Model3DWidget final : public Tolmo::UI::UiAnimatedWidgetOf<ModelData> {
public:
    platform::engine::Ref<Tolmo::UI::UI3DObject> m_ui3DObject;
    bool m_instantiateNewGameObject = true;

    void ShowWidget(Tolmo::UI::UIPanelDataPtr widgetData, bool immediate) override;
    void HideWidget(bool immediate) override;
};

}  // namespace Tolmo::ResultScreen::UI::Panels
