/*
 * Flies a money object along a list of points and reports the end of the flight to a handler,
 * whether it touched something or reached the last point. An enabled collider marks a flight that
 * may still make contact: Burst switches it off, and OnEnable switches it on again when a pooled
 * object is reused. Handlers may destroy the object or throw it again, so the code that calls them
 * checks a Ref before going on.
 */
#include "game/pickups/MoneyItem.h"

#include "game/gates/PassageItem.h"
#include "game/template/ComponentParams.h"
#include "platform/engine/GameObject.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/Tweens.h"

namespace Content::VaultrunContent {

using platform::engine::Transform;
using platform::engine::Vector3;

void MoneyItem::Awake() {
    ResolveLink(m_collider, *this, "collider");
    ResolveLink(m_moneyFx, *this, "moneyFx");
    // The object's own collider is used only when the template names none; a named link that
    // cannot be found is not replaced.
    if (!m_collider.Path().empty() || m_collider) return;
    m_collider.Set(GetComponent<platform::engine::Collider>());
}

void MoneyItem::OnEnable() {
    if (m_collider) m_collider->SetEnabled(true);
}

void MoneyItem::Initialized() {
    m_IsHit = false;
    GetTransform().SetLocalPosition({0, 0, 0});
}

void MoneyItem::Shooting(const std::vector<Transform*>& trajectoryPoints, FlyFinished eventFinished) {
    std::vector<Vector3> waypoints;
    waypoints.reserve(trajectoryPoints.size());
    // Positions are copied at launch, so moving the trajectory points afterwards does not bend the
    // flight. Null points are left out.
    for (Transform* point : trajectoryPoints) {
        if (point) waypoints.push_back(point->Position());
    }
    m_eventFlyFinished = std::move(eventFinished);
    TryDisableSequence();
    auto path = platform::tween::TweenPathMove(GetTransform(), std::move(waypoints), m_duration,
                                               platform::tween::PathType::Linear, platform::tween::PathMode::Full3D, 10)
                    .SetEase(m_flyingMoneyCurve);
    // Two turns in 2 s. The sequence lasts as long as its longer part, so a flight shorter than
    // that reports its end only after 2 s unless it touches something.
    auto spin = platform::tween::TweenRotate(GetTransform(), {0, 720, 0}, 2, platform::tween::RotateMode::WorldAxisAdd)
                    .SetEase(platform::tween::Ease::Linear);
    platform::engine::Ref<MoneyItem> self(this);
    m_sequence = platform::tween::Tweens::Sequence().Append(path).Join(spin).OnComplete([self] {
        if (!self) return;
        self->RaiseFlyFinished();
        if (self) self->m_sequence = {};
    });
}

void MoneyItem::RaiseFlyFinished() {
    if (!m_eventFlyFinished) return;
    // The handler may throw this object again, which gives it a new handler: the one running is held
    // aside meanwhile (moved, not copied), and put back unless a new one came.
    FlyFinished callback = std::move(m_eventFlyFinished);
    m_eventFlyFinished = nullptr;
    platform::engine::Ref<MoneyItem> self(this);
    callback(*this);
    if (self && !m_eventFlyFinished) m_eventFlyFinished = std::move(callback);
}

void MoneyItem::DeInitialized() {
    TryDisableSequence();
    Destroy(GetGameObject());
}

void MoneyItem::TryDisableSequence() {
    if (!m_sequence.IsActive()) return;
    // The member is emptied before the kill, so whatever the kill sets off finds no active
    // sequence here.
    auto sequence = m_sequence;
    m_sequence = {};
    sequence.Kill();
}

void MoneyItem::OnTriggerEnter(platform::engine::Collider& other) {
    // A disabled collider has already reported this flight's contact.
    if (m_collider && !m_collider->Enabled()) return;
    platform::engine::Ref<MoneyItem> self(this);
    auto* card = other.GetComponent<PassageItem>();
    if (card) {
        card->HitCardItem();
        // Hitting the card may destroy this object, in which case no member may be touched any
        // more.
        if (!self) return;
        m_passageItem = card;
    }
    // Touching anything but a card also ends the flight, but as a miss.
    m_IsHit = card != nullptr;
    RaiseFlyFinished();
    if (self) Burst();
}

void MoneyItem::Update() {
    // Sinking to the limit height ends the chance of a hit without calling the handler. Later
    // frames come here again, but Burst returns early once the collider is off.
    if (GetGameObject().ActiveInHierarchy() && GetTransform().Position().y <= m_highDestroyMoney) Burst();
}

void MoneyItem::Burst() {
    if (!m_collider || !m_collider->Enabled()) return;
    m_collider->SetEnabled(false);
    if (!m_moneyFx) return;
    // Moved to the object's parent, so that the effect plays on when the object is deactivated or
    // destroyed.
    m_moneyFx->GetTransform().SetParent(GetTransform().Parent(), true);
    m_moneyFx->Play();
}

void MoneyItem::OnDestroy() {
    TryDisableSequence();
}

void MoneyItem::ReadParams(ParamReader& p) {
    ReadLink(p, "collider", m_collider);
    ReadLink(p, "moneyFx", m_moneyFx);
    p.Read("highDestroyMoney", m_highDestroyMoney);
    p.Read("duration", m_duration);
}

}  // namespace Content::VaultrunContent
