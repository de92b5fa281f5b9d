// A money pickup on the track: touching it adds its amount (negative for a cost) to the player's money
// through the signal "OnBudgetObjectCollected", unless that would take the money below zero.
#pragma once

#include <cstdint>
#include <vector>

#include "game/player/PlayerFwd.h"
#include "game/template/TemplateParams.h"
#include "game/ui/UIFwd.h"
#include "platform/assets/IInjectable.h"
#include "platform/di/DiFwd.h"
#include "platform/engine/Component.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenHandle.h"

namespace Content::VaultrunContent {

class BudgetObject : public platform::engine::Component, public platform::assets::IInjectable {
public:
    // Its params in a template (see ComponentParams.h).
    void ReadParams(ParamReader& p);

    ObjectLink<platform::engine::GameObject> m_viewObject;
    ObjectLink<BudgetObjectView> m_view;
    std::vector<ObjectLink<platform::engine::ParticleSystem>> m_collectParticles;
    int32_t m_addedMoney = 200;
    ObjectLink<platform::engine::Transform> m_animatedTransform;
    float m_upAndDownOffset = 0.05f;
    platform::tween::Ease m_upAndDownEase = platform::tween::Ease::InBounce;
    float m_rotationDuration = 2;
    int32_t m_waitFrames = 3;

    int32_t AddedMoney() const { return m_addedMoney; }
    // With neither a look nor a label named in its template: a ball (a gain) or a box (a cost), a label with
    // the amount and a burst to collect it with.
    void MakeLookIfNone();
    bool IsCollect() const { return m_isCollect; }

    // Idempotent: the level injects its budget objects again when it initialises.
    void Inject(platform::di::DiContainer& container) override;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(platform::engine::Collider& other) override;
    void OnDestroy() override;

private:
    bool IsEffectAlive();
    void StopIdle();

    platform::di::SignalBus* m_signalBus = nullptr;
    Player* m_player = nullptr;
    platform::tween::SequenceHandle m_sequence;
    bool m_isCollect = false;
};

}  // namespace Content::VaultrunContent
