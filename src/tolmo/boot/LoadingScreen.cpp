#include "tolmo/boot/LoadingScreen.h"

#include <algorithm>

#include "platform/engine/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Time.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Slider.h"
#include "platform/engine/ui/Text.h"

namespace Tolmo::Boot {

using platform::engine::Math::Lerp;

void LoadingScreenController::Initialize(bool showBrevantLogo) {
    if (m_percent) m_percent->GetGameObject().SetActive(m_usePercents);
    GetGameObject().SetActive(true);
    m_percentValue = 0;
    m_oldValue = 0;
    m_progress = 1;
    Show(0);
    if (m_gameIcon) {
        m_gameIcon->SetSprite(m_androidIcon);
        m_gameIcon->GetGameObject().SetActive(showBrevantLogo);
    }
    if (m_brevantLogo) m_brevantLogo->SetActive(showBrevantLogo);
    if (m_gameNameText) m_gameNameText->SetActive(showBrevantLogo);
    m_updating = true;
}

void LoadingScreenController::ChangeProgress(float percent) {
    // Jump to the previous milestone, but never below what is shown: the bar eases towards the initial
    // target of 1 until the first milestone arrives, and must not move back then.
    m_percentValue = std::max(m_percentValue, m_oldValue);
    m_oldValue = percent;
    m_progress = percent;
}

void LoadingScreenController::Update() {
    if (!m_updating) return;
    m_percentValue = Lerp(m_percentValue, m_progress, platform::engine::Time::DeltaTime() * m_speed);
    Show(m_percentValue);
}

void LoadingScreenController::Show(float value) {
    if (m_percent) m_percent->SetText(std::to_string(static_cast<int>(value * 100.0f)) + "%");
    if (m_progressBar) m_progressBar->SetValue(value);
}

void LoadingScreenController::EndProgress() {
    m_updating = false;
    if (m_percent) m_percent->SetText("100%");
    if (m_progressBar) m_progressBar->SetValue(1);
}

void LoadingScreenController::DeInitialize() {
    m_updating = false;
    GetGameObject().SetActive(false);
}

void SplashScreenController::Initialize() {
    GetGameObject().SetActive(true);
    if (m_animator) {
        m_animator->SetSpeed(1.0f / m_screenTime);
        m_animator->SetTrigger("show");
    }
    m_routine = StartRoutine(Play());
}

platform::engine::Routine SplashScreenController::Play() {
    for (;;) {
        // The graph leaves "default" on the trigger at its next update; look from the next frame on.
        co_await platform::engine::NextFrame{};
        if (!m_animator || m_animator->GetCurrentAnimatorStateInfo(0).IsName("default")) co_return;
    }
}

void SplashScreenController::DeInitialize() {
    StopRoutine(m_routine);
    GetGameObject().SetActive(false);
}

}  // namespace Tolmo::Boot
