// A character standing on the track. It watches the player's money: above the game's threshold it regards
// the player (positive reaction and effect), otherwise it disregards it. Met while regarding, it joins the
// player's formation and runs after it; a later disregard makes it leave and stand. At the finish it walks
// to the position a finish set gives it and dances. It keeps to the ground under it.
#pragma once

#include <cstdint>
#include <vector>

#include "game/followers/FollowersFwd.h"
#include "game/model/ModelFwd.h"
#include "game/player/PlayerFwd.h"
#include "game/template/TemplateParams.h"
#include "platform/assets/AssetReference.h"
#include "platform/assets/IInjectable.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Routine.h"
#include "platform/tween/TweenHandle.h"
#include "tolmo/util/SubscribersContainer.h"

namespace Content::VaultrunContent {

class Follower : public platform::engine::Component, public platform::assets::IInjectable {
public:
    // Its params in a template (see ComponentParams.h).
    void ReadParams(ParamReader& p);

    void Inject(platform::di::DiContainer& container) override;
    GameConfig* GetGameConfig() const { return m_gameConfig; }
    void SetGameConfig(GameConfig* config) { m_gameConfig = config; }

    bool IsPositiveDecision() const { return m_isPositiveDecision; }
    // Runs after a player (a followed transform is set).
    bool IsFollowing() const;
    FollowByTarget* Mover() const { return m_followByTarget.Get(); }
    FollowerAnimator* Animator() const { return m_followerAnimator.Get(); }
    Player* Person() const { return m_player.Get(); }
    // The decision effects alive now (null when none).
    platform::engine::ParticleSystem* RegardIdleFx() const { return m_regardIdleFx.Get(); }
    platform::engine::ParticleSystem* DisregardIdleFx() const { return m_disregardIdleFx.Get(); }

    platform::engine::EventSink<Follower&, Player&> EventRegard() { return m_eventRegard.Sink(); }
    platform::engine::EventSink<Follower&, Player&> EventDisregard() { return m_eventDisregard.Sink(); }
    platform::engine::EventSink<Follower&, Player&> EventTargetReached() { return m_eventTargetReached.Sink(); }
    platform::engine::EventSink<Follower&> EventFinishPositionReached() { return m_eventFinishPositionReached.Sink(); }

    // Watches this player's money from now on and decides at once.
    void SetPersonForDecision(Player& player);
    // Joins: runs after the object that carries the player along the track, at this offset (x sideways,
    // y forward) from it.
    void FollowPerson(Player& player, platform::engine::Vector2 positionOffset);
    // Raises EventTargetReached when the player is within the decision distance.
    void CheckTargetDistance();
    void Following();
    void SetFinishPosition(platform::engine::Vector3 finishPosition);
    void MoveToFinishPosition();
    // Turns about the vertical axis to face the point, over `duration` seconds (0: at once).
    void RotateTo(platform::engine::Vector3 position, float duration);
    void PlayDance();

    void Awake() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    // Settings, read by ReadParams.
    float m_decisionMakingMaxDistance = 1;
    ObjectLink<FollowByTarget> m_followByTarget;
    ObjectLink<FollowerAnimator> m_followerAnimator;
    int m_terrainLayerMask = 0;
    float m_terrainRaycastInterval = 0.1f;
    float m_terrainChangeHeightDuration = 0.1f;
    ObjectLink<platform::engine::Transform> m_parentRegardIdleFx;
    ObjectLink<platform::engine::Transform> m_parentDisregardIdleFx;
    std::vector<platform::assets::AssetReference> m_regardIdleFxAssetReferences;
    std::vector<platform::assets::AssetReference> m_disregardIdleFxAssetReferences;

    enum class FxKind { Regard, Disregard };

    void OnPlayerMoneyChanged(int32_t moneyCount);
    bool Regards(int32_t money) const;
    void MakeDecision();
    void StopDecisionFx();
    void PlayFx(FxKind kind);
    platform::engine::Routine LoadFx(FxKind kind, size_t candidate, float delay, uint64_t serial);
    void CastDown();

    GameConfig* m_gameConfig = nullptr;
    platform::engine::Ref<Player> m_player;
    platform::engine::Ref<platform::engine::Transform> m_cachedPlayerTransform;
    float m_decisionMakingMaxDistanceSqr = 1;
    platform::engine::Vector3 m_lastPosition{0, 0, 0};
    bool m_isPositiveDecision = false;
    // The followed player's money, and the mover's arrival at the finish.
    enum class Listening { Money, Finish };
    Tolmo::Util::SubscribersContainer m_subscribersContainer;
    platform::tween::TweenHandle m_raycastDownSequence;
    platform::tween::TweenHandle m_rotation;
    float m_untilRaycast = 0;
    platform::engine::Ref<platform::engine::ParticleSystem> m_regardIdleFx;
    platform::engine::Ref<platform::engine::ParticleSystem> m_disregardIdleFx;
    // Bumped when the effects are stopped, so an effect still loading from before is not shown.
    uint64_t m_fxSerial = 0;
    // An effect of its content could not be shown (and was reported): no more are tried.
    bool m_fxFaulty = false;
    bool m_prevIsMovementAllowed = false;

    platform::engine::Event<Follower&, Player&> m_eventRegard;
    platform::engine::Event<Follower&, Player&> m_eventDisregard;
    platform::engine::Event<Follower&, Player&> m_eventTargetReached;
    platform::engine::Event<Follower&> m_eventFinishPositionReached;
};

}  // namespace Content::VaultrunContent
