/*
 * Turns the player's money into a follower's mood, and the mood into animation, effects and
 * events. SetPersonForDecision starts the watching; each change of mood goes through MakeDecision,
 * which stops the old effect, plays the reaction and tells the listeners. Joining and the finish
 * walk are passed on to the mover, while this class relays its arrival and feeds the animator a
 * speed measured from the actual movement. Effects load asynchronously, and a serial number shared
 * by the loading steps discards those overtaken by a later decision. Awake must have found the
 * mover and the animator before the other calls, as most of the code uses them without a check.
 */
#include "game/followers/Follower.h"

#include <cmath>

#include "game/followers/FollowByTarget.h"
#include "game/followers/FollowerAnimator.h"
#include "game/model/GameConfig.h"
#include "game/player/Player.h"
#include "game/player/PlayerMovement.h"
#include "game/template/ComponentParams.h"
#include "platform/di/DiContainer.h"
#include "platform/engine/Check.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Physics.h"
#include "platform/engine/Random.h"
#include "platform/tween/Shortcuts.h"
#include "tolmo/util/AssetReferenceExtensions.h"

namespace Content::VaultrunContent {

using platform::engine::GameObject;
using platform::engine::ParticleSystem;
using platform::engine::Ref;
using platform::engine::Transform;
using platform::engine::Vector2;
using platform::engine::Vector3;

// A missing config is reported here, and Regards then answers false.
void Follower::Inject(platform::di::DiContainer& container) {
    m_gameConfig = container.TryResolve<GameConfig>();
    ENGINE_CHECK(m_gameConfig, "follower '" + GetGameObject().Name() + "': no game config to inject");
}

void Follower::Awake() {
    ResolveLink(m_followByTarget, *this, "followByTarget");
    ResolveLink(m_followerAnimator, *this, "followerAnimator");
    ResolveLink(m_parentRegardIdleFx, *this, "parentRegardIdleFx");
    ResolveLink(m_parentDisregardIdleFx, *this, "parentDisregardIdleFx");
    // The fallback to a component on the same object applies only when no path was given. A path
    // that leads nowhere stays unresolved, so a content mistake is not hidden by another
    // component.
    if (!m_followByTarget && m_followByTarget.Path().empty()) m_followByTarget.Set(GetComponent<FollowByTarget>());
    if (!m_followerAnimator && m_followerAnimator.Path().empty()) {
        m_followerAnimator.Set(GetComponent<FollowerAnimator>());
    }
    if (!m_followByTarget || !m_followerAnimator) {
        // Content: reported as such (a broken link was named above), and the follower stays out of play.
        if (!m_followByTarget && m_followByTarget.Path().empty()) {
            platform::engine::Log::Error("'" + GetGameObject().Name() + "': the follower has no FollowByTarget");
        }
        if (!m_followerAnimator && m_followerAnimator.Path().empty()) {
            platform::engine::Log::Error("'" + GetGameObject().Name() + "': the follower has no FollowerAnimator");
        }
        GetGameObject().SetActive(false);
        return;
    }
    // The starting point for the speed measured in LateUpdate.
    m_lastPosition = GetTransform().Position();
    StopDecisionFx();
}

bool Follower::IsFollowing() const {
    return m_followByTarget && m_followByTarget->PlayerTransform() != nullptr;
}

// The comparison is strict: with a threshold of 100, money of 100 still disregards and 101
// regards.
bool Follower::Regards(int32_t money) const {
    ENGINE_CHECK_V(m_gameConfig, false, "follower '" + GetGameObject().Name() + "' was not injected");
    return m_gameConfig->FollowerRegardMoneyMinCount() < static_cast<double>(money);
}

// ---- decision ----

void Follower::SetPersonForDecision(Player& player) {
    m_player = player;
    m_cachedPlayerTransform = player.GetTransform();
    // CheckTargetDistance compares squared distances and uses this value, so a distance of 3 is
    // kept as 9.
    m_decisionMakingMaxDistanceSqr = m_decisionMakingMaxDistance * m_decisionMakingMaxDistance;
    // Without this, a second call would leave the earlier subscription in place and each money
    // change would be handled twice.
    m_subscribersContainer.FreeSubscribers(Listening::Money);
    m_subscribersContainer.Subscribe(
        player.ReactiveMoneyCount(), [this](const int32_t& money) { OnPlayerMoneyChanged(money); }, Listening::Money);
    // Set directly, without comparing to the old mood, so the first decision is played even when
    // it equals the initial false.
    m_isPositiveDecision = Regards(player.MoneyCount());
    MakeDecision();
}

void Follower::OnPlayerMoneyChanged(int32_t moneyCount) {
    // Standing (before the run, in a phase) the followers keep their minds.
    if (m_player && m_player->Movement() && !m_player->Movement()->IsMovementAllowed()) return;
    const bool regards = Regards(moneyCount);
    // Only crossing the threshold counts: at a threshold of 100, going from 120 to 150 does
    // nothing, while going from 150 to 90 replays the decision.
    if (regards == m_isPositiveDecision) return;
    m_isPositiveDecision = regards;
    MakeDecision();
}

void Follower::MakeDecision() {
    StopDecisionFx();
    // Tells after the calls below whether this follower still exists, before its members are used
    // again for the event.
    Ref<Follower> self(this);
    if (m_isPositiveDecision) {
        m_followerAnimator->PlayPositiveAnimation();
        PlayFx(FxKind::Regard);
        if (m_player) m_eventRegard.Invoke(*this, *m_player);
        return;
    }
    // From the start of the pool finish on, joined followers stay.
    if (m_player && !m_player->IsAvailableSkinChanges()) return;
    // Cleared before the event is raised, so listeners already find IsFollowing false.
    if (IsFollowing()) m_followByTarget->ClearTarget();
    m_followerAnimator->PlayNegativeAnimation();
    PlayFx(FxKind::Disregard);
    if (self && m_player) m_eventDisregard.Invoke(*this, *m_player);
}

// ---- effects ----

void Follower::StopDecisionFx() {
    // Every load started earlier carries an older number and gives up when it compares, whether it
    // is still in its delay or already loading.
    ++m_fxSerial;
    for (Ref<ParticleSystem>* live : {&m_regardIdleFx, &m_disregardIdleFx}) {
        if (ParticleSystem* fx = live->Get()) {
            fx->GetGameObject().SetActive(false);
            Destroy(fx->GetGameObject());
        }
        live->Reset();
    }
}

void Follower::PlayFx(FxKind kind) {
    Ref<ParticleSystem>& live = kind == FxKind::Regard ? m_regardIdleFx : m_disregardIdleFx;
    if (live) {
        live->Play();
        return;
    }
    auto& candidates = kind == FxKind::Regard ? m_regardIdleFxAssetReferences : m_disregardIdleFxAssetReferences;
    if (candidates.empty()) return;  // a follower without effects of this kind
    const auto candidate = static_cast<size_t>(platform::engine::Random::Range(0, static_cast<int>(candidates.size())));
    // The random wait of up to a second spreads out the effects of followers that decide in the
    // same moment.
    const float delay = platform::engine::Random::Range(0.0f, 1.0f);
    // After the draws, so a faulty effect leaves the random sequence as it was.
    if (m_fxFaulty || !GetGameObject().ActiveInHierarchy()) return;
    // The serial is passed by value, so the routine keeps the number that was current when it
    // started.
    StartRoutine(LoadFx(kind, candidate, delay, m_fxSerial));
}

// Waits twice, for the delay and for the asset, and checks the serial after each wait, since a new
// decision may have come in between.
platform::engine::Routine Follower::LoadFx(FxKind kind, size_t candidate, float delay, uint64_t serial) {
    co_await platform::engine::Seconds{delay};
    if (serial != m_fxSerial) co_return;
    auto& candidates = kind == FxKind::Regard ? m_regardIdleFxAssetReferences : m_disregardIdleFxAssetReferences;
    // The load may finish after the follower is destroyed, so the callback holds a Ref and tests
    // it instead of relying on this.
    Ref<Follower> self(this);
    Tolmo::Util::AssetReferenceExtension::LoadAssetReferenceAsync(
        candidates[candidate],
        [self, kind, serial, key = candidates[candidate].RuntimeKey()](platform::assets::ObjectTemplate* loaded) {
            if (!self || !loaded) return;
            Follower& follower = *self.Get();
            Ref<ParticleSystem>& live = kind == FxKind::Regard ? follower.m_regardIdleFx : follower.m_disregardIdleFx;
            // A follower that joined the formation while the asset was loading shows no effect,
            // nor does one that already has a live effect of this kind.
            if (serial != follower.m_fxSerial || follower.IsFollowing() || live) return;
            Transform* parent =
                (kind == FxKind::Regard ? follower.m_parentRegardIdleFx : follower.m_parentDisregardIdleFx).Get();
            // Content faults, each named: the follower then shows no effect of this kind.
            const std::string name = "'" + follower.GetGameObject().Name() + "': ";
            // Assumed faulty until the end: each early return below leaves the flag set, and only
            // a complete effect clears it. The flag is shared by both kinds, so PlayFx then starts
            // no further loads of either.
            follower.m_fxFaulty = true;
            if (!parent) {
                platform::engine::Log::Error(name + "the follower names no parent for its effect '" + key + "'");
                return;
            }
            GameObject* fx = loaded->Instantiate(parent, false, nullptr);
            if (!fx) {
                platform::engine::Log::Error(name + "the follower's effect '" + key + "' could not be made");
                return;
            }
            fx->GetTransform().SetLocalPosition({0, 0, 0});
            fx->GetTransform().SetLocalRotation(platform::engine::Math::Identity());
            auto* particles = fx->GetComponentInChildren<ParticleSystem>();
            if (!particles) {
                platform::engine::Log::Error(name + "the follower's effect '" + key + "' has no particle system");
                // The instance is already attached to the parent, so it has to be removed again.
                platform::engine::Object::Destroy(*fx);
                return;
            }
            follower.m_fxFaulty = false;
            live = particles;
            particles->SetLoop(true);
            particles->Play();
        });
}

// ---- joining and walking ----

void Follower::CheckTargetDistance() {
    Transform* player = m_cachedPlayerTransform.Get();
    if (!player || !m_player) return;
    const Vector3 between = player->Position() - GetTransform().Position();
    // Raised on every call while the player is in range, not just on the first. With a limit of 1,
    // a distance of 0.8 gives 0.64 and counts; exactly 1 does not.
    if (glm::dot(between, between) < m_decisionMakingMaxDistanceSqr) m_eventTargetReached.Invoke(*this, *m_player);
}

void Follower::FollowPerson(Player& player, Vector2 positionOffset) {
    m_player = player;
    m_cachedPlayerTransform = player.GetTransform();
    // Following the carrier keeps the formation on the track object rather than on the player's
    // own movement within it. A player without a parent is followed directly.
    Transform* carrier = player.GetTransform().Parent();
    m_followByTarget->SetTarget(carrier ? carrier : &player.GetTransform());
    m_followByTarget->SetPositionOffset(positionOffset);
    // Also cancels effects still loading, so none appears on a follower that is already running.
    StopDecisionFx();
}

// One frame's step of the formation run. FixedUpdate and LateUpdate do not call it, so whoever
// runs the formation must do so every frame.
void Follower::Following() {
    m_followByTarget->MoveToPlayer();
}

// Relays the mover's arrival as the follower's own event, once per call. The old subscription goes
// first, so setting a new position does not report one arrival twice.
void Follower::SetFinishPosition(Vector3 finishPosition) {
    m_subscribersContainer.FreeSubscribers(Listening::Finish);
    m_subscribersContainer.Subscribe(
        m_followByTarget->EventFinishPositionReached(),
        [this](FollowByTarget&) {
            // Released before the event is passed on; the other way round, a listener that sets a
            // new finish position would lose its fresh subscription.
            m_subscribersContainer.FreeSubscribers(Listening::Finish);
            m_eventFinishPositionReached.Invoke(*this);
        },
        Listening::Finish);
    m_followByTarget->SetFinishPosition(finishPosition);
}

void Follower::MoveToFinishPosition() {
    m_followByTarget->MoveToFinishPosition();
}

void Follower::RotateTo(Vector3 position, float duration) {
    Vector3 direction = position - GetTransform().Position();
    // Flattened, so the follower stays upright when the point is higher or lower than itself.
    direction.y = 0;
    const platform::engine::Quaternion target = platform::engine::Math::LookRotation(direction, {0, 1, 0});
    // Killed even for an instant turn, or a running tween would go on and overwrite the new
    // rotation.
    m_rotation.Kill();
    if (duration <= 0) {
        GetTransform().SetRotation(target);
        return;
    }
    m_rotation = platform::tween::TweenRotateQuaternion(GetTransform(), target, duration);
}

void Follower::PlayDance() {
    m_followerAnimator->PlayDance();
}

// ---- every frame ----

void Follower::FixedUpdate() {
    m_untilRaycast -= platform::engine::Engine::Require().FixedDeltaTime();
    if (m_untilRaycast > 0) return;
    // Added rather than assigned, so the overshoot carries over and the average rate holds. With
    // an interval of 0.1 and a step of 0.03, the first cast happens at -0.03 and leaves 0.07; the
    // next comes three steps later at -0.02 and leaves 0.08.
    m_untilRaycast += m_terrainRaycastInterval;
    CastDown();
}

void Follower::CastDown() {
    Transform& self = GetTransform();
    platform::engine::RaycastHit hit;
    // The ray starts 5 units above the follower and is 10 long, so it finds ground from 5 above to
    // 5 below. A miss leaves the height as it is.
    if (!platform::engine::Physics::Raycast(self.Position() + Vector3(0, 5, 0), {0, -1, 0}, 10, m_terrainLayerMask,
                                            &hit)) {
        return;
    }
    // The tween moves the local height, so the world hit point is first brought into the parent's
    // space.
    const float height = self.Parent() ? self.Parent()->InverseTransformPoint(hit.point).y : hit.point.y;
    // On level ground no tween is started or interrupted.
    if (platform::engine::Math::Approximately(self.LocalPosition().y, height)) return;
    m_raycastDownSequence.Kill();
    m_raycastDownSequence = platform::tween::TweenLocalMoveY(self, height, m_terrainChangeHeightDuration);
}

void Follower::LateUpdate() {
    if (m_player && m_player->Movement()) {
        const bool allowed = m_player->Movement()->IsMovementAllowed();
        // Acts only when the permission changes. On a stop the effects go away. On a start,
        // followers that have not joined decide afresh, because OnPlayerMoneyChanged ignored the
        // money while the player stood still. The stored value begins as false, so the first start
        // counts as a change too.
        if (allowed != m_prevIsMovementAllowed) {
            if (!allowed) {
                StopDecisionFx();
            } else if (!IsFollowing()) {
                m_isPositiveDecision = Regards(m_player->MoneyCount());
                MakeDecision();
            }
            m_prevIsMovementAllowed = allowed;
        }
    }
    const Vector3 position = GetTransform().Position();
    const float dt = platform::engine::Engine::Require().DeltaTime();
    float moveSpeed = 0;
    if (m_lastPosition != Vector3(0, 0, 0) && IsFollowing() && dt > 0 && m_followByTarget->MoveSpeed() > 0) {
        // The speed is a share of the mover's full speed: 0.06 units in 0.02 s is 3 units per
        // second, which at a move speed of 6 gives 0.5. Without a followed target it stays 0.
        moveSpeed = glm::distance(position, m_lastPosition) / dt / m_followByTarget->MoveSpeed();
    }
    m_followerAnimator->SetMoveSpeed(moveSpeed);
    m_lastPosition = position;
}

// The subscriptions and tweens refer to this follower and its transform, so they must end with it.
void Follower::OnDestroy() {
    m_subscribersContainer.FreeAllSubscribers();
    m_raycastDownSequence.Kill();
    m_rotation.Kill();
}

// Links are only read here; Awake resolves them, so the params have to be read before it runs.
void Follower::ReadParams(ParamReader& p) {
    p.Read("decisionMakingMaxDistance", m_decisionMakingMaxDistance);
    ReadLink(p, "followByTarget", m_followByTarget);
    ReadLink(p, "followerAnimator", m_followerAnimator);
    p.Read("terrainLayerMask", m_terrainLayerMask);
    p.Read("terrainRaycastInterval", m_terrainRaycastInterval);
    p.Read("terrainChangeHeightDuration", m_terrainChangeHeightDuration);
    ReadLink(p, "parentRegardIdleFx", m_parentRegardIdleFx);
    ReadLink(p, "parentDisregardIdleFx", m_parentDisregardIdleFx);
    ReadReferences(p, "regardIdleFxAssetReferences", m_regardIdleFxAssetReferences);
    ReadReferences(p, "disregardIdleFxAssetReferences", m_disregardIdleFxAssetReferences);
}

}  // namespace Content::VaultrunContent
