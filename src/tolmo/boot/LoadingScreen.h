// The boot's splash and loading screen. The loading bar eases towards fixed milestones and never moves back.
#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/EngineFwd.h"
#include "platform/engine/Routine.h"

namespace Tolmo::Boot {

class LoadingScreenController : public platform::engine::Component {
public:
    // Editor-set.
    platform::engine::Slider* m_progressBar = nullptr;
    bool m_usePercents = true;
    platform::engine::Text* m_percent = nullptr;
    float m_speed = 0.5f;
    platform::engine::Image* m_gameIcon = nullptr;
    std::string m_androidIcon;
    std::string m_iosIcon;
    platform::engine::GameObject* m_brevantLogo = nullptr;
    platform::engine::GameObject* m_gameNameText = nullptr;

    void Initialize(bool showBrevantLogo);
    // The shown value jumps up to the previous target, then eases towards p.
    void ChangeProgress(float percent);
    void EndProgress();
    void DeInitialize();

    float PercentValue() const { return m_percentValue; }
    float Target() const { return m_progress; }
    bool IsUpdating() const { return m_updating; }

    void Update() override;

private:
    void Show(float value);

    float m_percentValue = 0;
    float m_oldValue = 0;
    float m_progress = 1;
    bool m_updating = false;
};

class SplashScreenController : public platform::engine::Component {
public:
    // Editor-set.
    float m_screenTime = 2.5f;
    platform::engine::Animator* m_animator = nullptr;

    // Activates the splash and plays it until its graph is back in the state "default".
    void Initialize();
    void DeInitialize();
    bool IsShow() const { return m_routine.IsRunning(); }

private:
    platform::engine::Routine Play();
    platform::engine::RoutineHandle m_routine;
};

}  // namespace Tolmo::Boot
