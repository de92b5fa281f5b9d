/*
 * Shows and hides the small widgets of the result panel. A show override first passes its record
 * to the base class and only then reads it back, so that order must be kept. A hide override calls
 * the base class and then HideWithoutAnimator, which switches the object off if no animation can
 * do it. The timer, the stars and the accuracy bar go on working over later frames, so they keep a
 * handle to the running routine or delayed call in order to stop it.
 */
#include "tolmo/result/ResultWidgets.h"

#include <algorithm>
#include <cmath>

#include "platform/assets/ObjectTemplate.h"
#include "platform/engine/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Slider.h"
#include "platform/engine/ui/Text.h"
#include "platform/tween/Tweens.h"
#include "tolmo/result/ResultPanel.h"
#include "tolmo/ui/UI3DObject.h"
#include "tolmo/ui/UICurveLayoutGroup.h"
#include "tolmo/ui/UIManager.h"
#include "tolmo/util/TextFormat.h"

namespace Tolmo::ResultScreen::UI::Panels {

using Tolmo::Util::TextFormat;

// With an animator the object stays active, since switching it off here would cut the hide
// animation short.
void HideWithoutAnimator(Tolmo::UI::UiAnimatedWidget& widget) {
    if (!widget.m_uiPanelAnimator.m_animator) widget.GetGameObject().SetActive(false);
}

// Only the first object of the active list is asked. An empty list or a lost first object counts
// as inactive, whatever the others show.
bool ViewElement::IsActive() const {
    return !m_activeGameobjects.empty() && m_activeGameobjects.front() && m_activeGameobjects.front()->ActiveSelf();
}

// The two lists get opposite states, and objects that no longer exist are skipped.
void ViewElement::SetIsActive(bool active) {
    for (auto& object : m_activeGameobjects) {
        if (object) object->SetActive(active);
    }
    for (auto& object : m_inactiveGameobjects) {
        if (object) object->SetActive(!active);
    }
}

// ---- Title and level

void ResultTitleWidget::ShowWidget(Tolmo::UI::UIPanelDataPtr widgetData, bool immediate) {
    UiAnimatedWidgetOf::ShowWidget(std::move(widgetData), immediate);
    // Without data the title shows the loss group.
    const bool win = Data() && Data()->IsWin;
    if (m_winGroup) m_winGroup->SetActive(win);
    if (m_loseGroup) m_loseGroup->SetActive(!win);
}

void ResultTitleWidget::HideWidget(bool immediate) {
    UiAnimatedWidgetOf::HideWidget(immediate);
    HideWithoutAnimator(*this);
}

void ResultLevelWidget::ShowWidget(Tolmo::UI::UIPanelDataPtr widgetData, bool immediate) {
    UiAnimatedWidgetOf::ShowWidget(std::move(widgetData), immediate);
    if (m_levelText && Data()) m_levelText->SetText(TextFormat::Format(m_levelTextFormat, Data()->LevelNumber));
}

void ResultLevelWidget::HideWidget(bool immediate) {
    UiAnimatedWidgetOf::HideWidget(immediate);
    HideWithoutAnimator(*this);
}

// ---- Next button

void ResultNextButtonWidget::ShowWidget(Tolmo::UI::UIPanelDataPtr widgetData, bool immediate) {
    UiAnimatedWidget::ShowWidget(std::move(widgetData), immediate);
    if (m_nextButton) m_click = m_nextButton->OnClick().Subscribe([this] { OnNextClicked(); });
}

void ResultNextButtonWidget::HideWidget(bool immediate) {
    // Disconnects first, so a press during the hide animation does nothing.
    m_click.Disconnect();
    UiAnimatedWidget::HideWidget(immediate);
    HideWithoutAnimator(*this);
}

void ResultNextButtonWidget::OnNextClicked() {
    // One press is enough: the subscription ends before the panel is asked to hide, so a second
    // press cannot ask again.
    m_click.Disconnect();
    ResultPanel* panel = GetGameObject().GetComponentInParent<ResultPanel>();
    if (panel && panel->State() == Tolmo::UI::PanelState::Show) panel->InvokeHidePanel();
}

// ---- Timer

void TimerWidget::ShowWidget(Tolmo::UI::UIPanelDataPtr widgetData, bool immediate) {
    UiAnimatedWidgetOf::ShowWidget(std::move(widgetData), immediate);
    // A repeated show ends the old countdown first, otherwise two would write to the same text and
    // both could report the end.
    StopRoutine(m_countdown);
    auto data = std::dynamic_pointer_cast<TimerWidgetData>(BaseData());
    if (data) m_countdown = StartRoutine(Countdown(data));
}

void TimerWidget::HideWidget(bool immediate) {
    StopRoutine(m_countdown);
    UiAnimatedWidgetOf::HideWidget(immediate);
    HideWithoutAnimator(*this);
}

// Rounding up keeps "1" on screen until the time is really over. With 3.2 of 5 seconds left the
// text is "4" and the fill 0.64. A total of zero gives an empty fill instead of a division by
// zero.
void TimerWidget::ShowLeft(float left, float seconds) {
    if (m_timerText) m_timerText->SetText(TextFormat::Number(std::ceil(left), "0"));
    if (m_fillImage) m_fillImage->SetFillAmount(seconds > 0 ? left / seconds : 0);
}

// Holds the record by shared pointer, so it outlives a change of the widget's data while the
// routine runs. The first wait comes before the first check, so even a total of 0 seconds reports
// the end a frame later and not inside ShowWidget.
platform::engine::Routine TimerWidget::Countdown(std::shared_ptr<TimerWidgetData> data) {
    const float seconds = data->Seconds;
    float left = seconds;
    ShowLeft(left, seconds);
    while (true) {
        co_await platform::engine::NextFrame{};
        left -= platform::engine::Time::DeltaTime();
        // Leaves before drawing, so a negative rest is not shown; the lines after the loop write
        // the zero state.
        if (left <= 0) break;
        ShowLeft(left, seconds);
    }
    if (m_timerText) m_timerText->SetText("0");
    if (m_fillImage) m_fillImage->SetFillAmount(0);
    // Last: the handler may hide this widget and its panel.
    if (data->EventTimerFinished) data->EventTimerFinished(*this);
}

// ---- Stars

void UIStarElement::Fire(const char* trigger) {
    if (m_animator) m_animator->SetTrigger(trigger);
}

void UIStarElement::Show(float delay) {
    // Also matters when the delay is 0 or less: a show still waiting would otherwise fire the
    // trigger a second time.
    m_pending.Kill();
    if (delay <= 0) {
        Fire(kShow);
        return;
    }
    // The delayed call may outlive the star, so it holds a weak reference and checks it before
    // firing.
    platform::engine::Ref<UIStarElement> self(this);
    m_pending = platform::tween::VirtualTween::DelayedCall(
        delay,
        [self] {
            if (self) self->Fire(kShow);
        },
        false);
}

void UIStarElement::ShowForce() {
    Fire(kShowForce);
}

void UIStarElement::HideForce() {
    Fire(kHideForce);
}

void UIStarElement::OnDestroy() {
    m_pending.Kill();
}

std::vector<UIStarElement*> StarsWidget::Stars() const {
    std::vector<UIStarElement*> stars;
    if (!m_layoutGroup) return stars;
    platform::engine::Transform& holder = m_layoutGroup->GetTransform();
    for (int i = 0; i < holder.ChildCount(); ++i) {
        platform::engine::GameObject& child = holder.GetChild(i)->GetGameObject();
        // A destroyed child can remain in the hierarchy for a while. Skipping it keeps a second
        // show in the same frame from counting it as a usable star.
        if (child.IsDestroyPending()) continue;
        if (auto* star = child.GetComponent<UIStarElement>()) stars.push_back(star);
    }
    return stars;
}

void StarsWidget::ShowWidget(Tolmo::UI::UIPanelDataPtr widgetData, bool immediate) {
    UiAnimatedWidgetOf::ShowWidget(std::move(widgetData), immediate);
    if (!Data() || !m_layoutGroup) return;
    std::vector<UIStarElement*> stars = Stars();
    // A negative count becomes 0 before the cast, which would otherwise turn it into a huge
    // number.
    const size_t wanted = static_cast<size_t>(std::max(0, Data()->AllStarsCount));
    // Surplus stars go from the end. Each is switched off as well, so that it disappears at once
    // even if its destruction comes later.
    while (stars.size() > wanted) {
        platform::engine::Object::Destroy(stars.back()->GetGameObject());
        stars.back()->GetGameObject().SetActive(false);
        stars.pop_back();
    }
    while (stars.size() < wanted && m_starTemplate) {
        platform::engine::GameObject* made = m_starTemplate->Instantiate(&m_layoutGroup->GetTransform());
        UIStarElement* star = made ? made->GetComponent<UIStarElement>() : nullptr;
        // A template that yields no star element ends the loop, which would otherwise never reach
        // the wanted count. The row then has fewer stars.
        if (!star) break;
        stars.push_back(star);
    }
    // Runs once the number of stars is settled, so the layout is computed for the final row.
    m_layoutGroup->UpdateLayout();
    // Bounded by the stars that exist, so an active count above the total lights them all and a
    // negative one lights none.
    for (size_t i = 0; i < stars.size() && static_cast<int>(i) < Data()->ActiveStarsCount; ++i) {
        if (Data()->IsAnimate) {
            // Stars appear one after another: with the default delays the first comes after 0.5
            // seconds and the third after 0.5 + 0.2 * 2 = 0.9.
            stars[i]->Show(m_animationStarsDelay + m_animationStarDelay * static_cast<float>(i));
        } else {
            stars[i]->ShowForce();
        }
    }
}

void StarsWidget::HideWidget(bool immediate) {
    UiAnimatedWidgetOf::HideWidget(immediate);
    HideWithoutAnimator(*this);
}

// ---- Accuracy

void AccuracyWidget::ShowProgress(float value, float max) {
    // The slider gets the share and the text the plain value: 45 of 60 sets the slider to 0.75 and
    // prints 45. A maximum of 0 gives an empty bar instead of a division by zero.
    if (m_slider) m_slider->SetValue(max != 0 ? value / max : 0);
    if (m_valueText) m_valueText->SetText(TextFormat::Format(m_progressValueTextFormat, value));
}

void AccuracyWidget::ShowWidget(Tolmo::UI::UIPanelDataPtr widgetData, bool immediate) {
    UiAnimatedWidgetOf::ShowWidget(std::move(widgetData), immediate);
    if (!Data()) return;
    const AccuracyData data = *Data();
    ShowProgress(data.StartProgress, data.MaxProgress);
    // Without animation the final value appears at once and the widget stays up; the animated way
    // hides it at the end.
    if (!data.IsAnimate) {
        ShowProgress(data.EndProgress, data.MaxProgress);
        return;
    }
    StopRoutine(m_animation);
    m_animation = StartRoutine(Animate(data.StartProgress, data.EndProgress, data.MaxProgress));
}

// Waits, moves the bar linearly, holds the end value, then hides the widget. From 20 to 80 over 1
// second, half a second in shows 50. With a duration of 0 the loop body is skipped, so nothing is
// divided by it.
platform::engine::Routine AccuracyWidget::Animate(float start, float end, float max) {
    co_await platform::engine::Seconds{m_animationProgressDelay};
    for (float t = 0; t < m_animationProgressDuration; t += platform::engine::Time::DeltaTime()) {
        ShowProgress(start + (end - start) * t / m_animationProgressDuration, max);
        co_await platform::engine::NextFrame{};
    }
    // The loop ends once the time is up, usually without having drawn the exact end value, so it
    // is set here.
    ShowProgress(end, max);
    co_await platform::engine::Seconds{m_animationProgressAfterDelay};
    HideWidget(false);
}

void AccuracyWidget::HideWidget(bool immediate) {
    // Not the running animation itself: it ends by hiding and stops on its own.
    if (!m_animation.IsRunning() || immediate) StopRoutine(m_animation);
    UiAnimatedWidgetOf::HideWidget(immediate);
    HideWithoutAnimator(*this);
}

// ---- Leaderboard, target value, model

void LeaderboardPositionWidget::ShowWidget(Tolmo::UI::UIPanelDataPtr widgetData, bool immediate) {
    UiAnimatedWidgetOf::ShowWidget(std::move(widgetData), immediate);
    if (!Data()) return;
    const int position = Data()->Position;
    if (m_crownImage) m_crownImage->SetActive(position == 1);
    // Positions count from 1 and the list from 0, so position 3 uses entry 2 and prints "3rd". A
    // position outside the list gets an empty text, which also clears the one from an earlier
    // show.
    const bool named = position >= 1 && position <= static_cast<int>(m_ordinalNumbers.size());
    if (m_valueText) {
        m_valueText->SetText(named ? TextFormat::Format(m_ordinalNumbers[static_cast<size_t>(position - 1)], position)
                                   : std::string());
    }
}

void LeaderboardPositionWidget::HideWidget(bool immediate) {
    UiAnimatedWidgetOf::HideWidget(immediate);
    HideWithoutAnimator(*this);
}

void TargetParameterWidget::ShowWidget(Tolmo::UI::UIPanelDataPtr widgetData, bool immediate) {
    UiAnimatedWidgetOf::ShowWidget(std::move(widgetData), immediate);
    if (m_valueText && Data()) {
        // The default format keeps two decimals: 2.5 is shown as "2.50 CpS".
        m_valueText->SetText(TextFormat::Format(m_targetParameterValueFormat, Data()->TargetParameterValue));
    }
}

void TargetParameterWidget::HideWidget(bool immediate) {
    UiAnimatedWidgetOf::HideWidget(immediate);
    HideWithoutAnimator(*this);
}

void Model3DWidget::ShowWidget(Tolmo::UI::UIPanelDataPtr widgetData, bool immediate) {
    UiAnimatedWidgetOf::ShowWidget(std::move(widgetData), immediate);
    if (!m_ui3DObject || !Data() || !Data()->Model3d) return;
    platform::engine::Transform* model = nullptr;
    // Setup receives either the template itself or an instance made here. In both cases the
    // transform it returns is the model to prepare, and null ends the show without one.
    if (m_instantiateNewGameObject) {
        model = m_ui3DObject->Setup(Data()->Model3d.get());
    } else if (platform::engine::GameObject* made = Data()->Model3d->Instantiate()) {
        // A template has no live object to move in; one copy made here stands for it.
        model = m_ui3DObject->Setup(made);
    }
    if (!model) return;
    model->GetGameObject().SetActive(true);
    // The model and its descendants take the layer of the object that holds them. Otherwise they
    // would keep the template's layers, and a camera that draws by layer could miss them.
    const int layer = m_ui3DObject->GetGameObject().Layer();
    model->GetGameObject().ForEachInHierarchy([layer](platform::engine::GameObject& go) { go.SetLayer(layer); }, true);
}

void Model3DWidget::HideWidget(bool immediate) {
    // The model is cleared before the base hide starts, so it does not stay for the hide
    // animation.
    if (m_ui3DObject) m_ui3DObject->ClearModel();
    UiAnimatedWidgetOf::HideWidget(immediate);
    HideWithoutAnimator(*this);
}

}  // namespace Tolmo::ResultScreen::UI::Panels
