// A track segment closed by gates and a guard: the player's arrival turns its lights red, every card hit
// pays towards its price, and once the price is paid the gates open, the guard steps aside and the phase
// ends. Lights: waiting (yellow), reached (red), open (green).
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/gates/GatesPlatformConfig.h"
#include "game/gates/PlatformBase.h"
#include "game/template/ItemGenerator.h"
#include "game/template/TemplateParams.h"
#include "game/ui/UIFwd.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Math.h"
#include "platform/engine/Renderer.h"
#include "platform/tween/TweenHandle.h"

namespace Content::VaultrunContent {

class GatesPlatform : public PlatformBase {
public:
    // Its params in a template (see ComponentParams.h).
    void ReadParams(ParamReader& p);

    static constexpr const char* kResetTrigger = "reset";
    static constexpr const char* kHideTrigger = "hide";
    static constexpr const char* kMoveTrigger = "move";
    static constexpr const char* kIdleTrigger = "idle";

    ObjectLink<BudgetObjectView> m_view;
    std::vector<ObjectLink<platform::engine::Transform>> m_positionPassageItems;
    ObjectLink<platform::engine::Animator> m_gatesAnimator;
    ObjectLink<platform::engine::Animator> m_securityAnimator;
    ObjectLink<platform::engine::Renderer> m_renderingColor;
    int32_t m_lightMaterialIndex = 1;
    platform::engine::Color m_lightsNoreachedColor{1, 0.92f, 0.016f, 1};
    platform::engine::Color m_lightsReachedColor{1, 0, 0, 1};
    platform::engine::Color m_lightsOpenColor{0, 1, 0, 1};
    GatesPlatformConfig m_gatesPlatformConfig;

    // What the generator's Init left, as stored with a level: applied when the gates wake and start.
    std::optional<platform::engine::Color> m_storedLights;
    std::vector<std::string> m_storedGatesTriggers;

    platform::engine::EventSink<PlatformBase&> OnPhaseEnded() override { return m_onPhaseEnded.Sink(); }
    TypePlatform Kind() const override { return TypePlatform::Gates; }

    std::vector<platform::engine::Transform*> PositionPassageItems() const;
    const GatesPlatformConfig& GetGatesPlatformConfig() const { return m_gatesPlatformConfig; }
    int32_t CurrentPrice() const { return m_currentPrice; }
    // The amount still missing, as the display shows it.
    int32_t MissingPrice() const;

    void SetupGatesPlatformConfig(const GatesPlatformConfig& config) { m_gatesPlatformConfig = config; }
    void Init();
    void GateReached();
    void CheckConditionPassing(int32_t price);
    void TryDisableSequence();

    // The lights colour now (the light material's), null without that material.
    std::optional<platform::engine::Color> LightsColor() const;
    // The configuration and what Init left (lights, gates triggers), for storing with a level.
    nlohmann::json SavedState() const;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void PriceController();
    void SetLightsColor(platform::engine::Color lightColor);
    void SetGatesTrigger(const char* trigger);

    int32_t m_currentPrice = 0;
    platform::tween::SequenceHandle m_sequence;
    platform::engine::Event<PlatformBase&> m_onPhaseEnded;
    PassageItemGenerator m_passageItemGenerator;
    std::vector<std::string> m_gatesTriggersSet;
    bool m_lightsUnusable = false;
};

}  // namespace Content::VaultrunContent
