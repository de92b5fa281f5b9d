// A money object thrown in a phase: it flies through trajectory points and reports the first thing it hits
// (a card pays its price); below a given height it bursts.
#pragma once

#include <functional>
#include <vector>

#include "game/gates/GatesFwd.h"
#include "game/template/TemplateParams.h"
#include "platform/engine/AnimationCurve.h"
#include "platform/engine/Collider.h"
#include "platform/engine/Component.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/tween/TweenHandle.h"

namespace Content::VaultrunContent {

class MoneyItem : public platform::engine::Component {
public:
    // Its params in a template (see ComponentParams.h).
    void ReadParams(ParamReader& p);

    using FlyFinished = std::function<void(MoneyItem&)>;

    ObjectLink<platform::engine::Collider> m_collider;
    ObjectLink<platform::engine::ParticleSystem> m_moneyFx;
    float m_highDestroyMoney = -5;
    float m_duration = 1;
    platform::engine::AnimationCurve m_flyingMoneyCurve = platform::engine::AnimationCurve::Linear(0, 0, 1, 1);

    // The card of the last hit; none at first.
    PassageItem* GetPassageItem() const { return m_passageItem.Get(); }
    bool IsHit() const { return m_IsHit; }
    bool IsFlying() const { return m_sequence.IsActive(); }

    void Initialized();
    void Shooting(const std::vector<platform::engine::Transform*>& trajectoryPoints, FlyFinished eventFinished);
    void DeInitialized();
    void TryDisableSequence();

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnTriggerEnter(platform::engine::Collider& other) override;
    void OnDestroy() override;

private:
    void Burst();
    void RaiseFlyFinished();

    FlyFinished m_eventFlyFinished;
    platform::tween::SequenceHandle m_sequence;
    platform::engine::Ref<PassageItem> m_passageItem;
    bool m_IsHit = false;
};

}  // namespace Content::VaultrunContent
