// The pool near the end of the track: money thrown in the pool finish phase lands in it and lifts a pile of
// money one step per landing; the pile's height between empty and full is the player's pool filling degree.
#pragma once

#include <cstdint>

#include "game/gates/PlatformBase.h"
#include "game/player/PlayerFwd.h"
#include "game/template/TemplateParams.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/tween/TweenHandle.h"

namespace Content::VaultrunContent {

class PoolFinishPlatform : public PlatformBase {
public:
    // Its params in a template (see ComponentParams.h).
    void ReadParams(ParamReader& p);

    static constexpr float kPileTweenSeconds = 0.2f;

    // The money pile.
    ObjectLink<platform::engine::Transform> m_bunchMoney;
    // The pile's position when full; only its height is used.
    platform::engine::Vector3 m_fullBunchMoney{0, 1, 0};
    // Money that fills the pool.
    int32_t m_amountMoneyComplete = 500;

    // Never raised: the pool finish ends by itself.
    platform::engine::EventSink<PlatformBase&> OnPhaseEnded() override { return m_onPhaseEnded.Sink(); }
    TypePlatform Kind() const override { return TypePlatform::Finish; }

    // `amountMoneyComplete / amountMoneyOneThrow` landings lift the pile from empty to full.
    void SetupValueMoney(int32_t amountMoneyOneThrow, Player& player);

    platform::engine::Vector3 Step() const { return m_step; }
    platform::engine::Vector3 TargetBunchMoneyLocalPosition() const { return m_targetBunchMoneyLocalPosition; }
    float MinBunchPositionY() const { return m_minBunchPositionY; }
    float MaxBunchPositionY() const { return m_maxBunchPositionY; }

    void Awake() override;
    void OnTriggerEnter(platform::engine::Collider& other) override;
    void OnDestroy() override;

private:
    platform::engine::Vector3 m_step{0, 0, 0};
    platform::engine::Ref<Player> m_player;
    float m_minBunchPositionY = 0;
    float m_maxBunchPositionY = 0;
    platform::engine::Vector3 m_targetBunchMoneyLocalPosition{0, 0, 0};
    platform::engine::Vector3 m_emptyBunchMoneyLocalPosition{0, 0, 0};
    platform::tween::TweenHandle m_pileTween;
    platform::engine::Event<PlatformBase&> m_onPhaseEnded;
};

}  // namespace Content::VaultrunContent
