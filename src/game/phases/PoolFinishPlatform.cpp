/*
 * Turns money landing in the pool's trigger into a rising pile and reports the pile's height to
 * the player as a filling degree from 0 to 1. Awake records the empty and full heights,
 * SetupValueMoney derives the lift per landing from them, and OnTriggerEnter applies it, so they
 * have to run in that order. The target height is kept apart from the height the tween has reached
 * so far.
 */
#include "game/phases/PoolFinishPlatform.h"

#include "game/pickups/MoneyItem.h"
#include "game/player/Player.h"
#include "game/template/ComponentParams.h"
#include "platform/engine/Check.h"
#include "platform/engine/Collider.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Screenshots.h"
#include "platform/tween/Shortcuts.h"

namespace Content::VaultrunContent {

using platform::engine::Vector3;
namespace Math = platform::engine::Math;

void PoolFinishPlatform::Awake() {
    ResolveLink(m_bunchMoney, *this, "bunchMoney");
    if (!m_bunchMoney) {
        // Content: a broken link was named above; a pool without a pile keeps no money.
        if (m_bunchMoney.Path().empty()) {
            platform::engine::Log::Error("the pool '" + GetGameObject().Name() + "' names no money pile (bunchMoney)");
        }
        return;
    }
    // The pile's height in the template counts as empty.
    m_minBunchPositionY = m_bunchMoney->LocalPosition().y;
    m_maxBunchPositionY = m_fullBunchMoney.y;
    m_targetBunchMoneyLocalPosition = m_bunchMoney->LocalPosition();
    m_emptyBunchMoneyLocalPosition = m_targetBunchMoneyLocalPosition;
}

void PoolFinishPlatform::SetupValueMoney(int32_t amountMoneyOneThrow, Player& player) {
    // Divided as floats, so a remainder is kept: 500 to fill at 200 a throw is 2.5 landings, which
    // over a height of 1 gives a step of 0.4.
    const float landings = static_cast<float>(m_amountMoneyComplete) / static_cast<float>(amountMoneyOneThrow);
    m_step = {0, (m_maxBunchPositionY - m_minBunchPositionY) / landings, 0};
    m_player = player;
}

void PoolFinishPlatform::OnTriggerEnter(platform::engine::Collider& other) {
    auto* money = other.GetComponent<MoneyItem>();
    if (!money || !m_bunchMoney) return;
    Player* player = m_player.Get();
    ENGINE_CHECK(player, "money landed in the pool '" + GetGameObject().Name() + "' before a phase set it up");
    // The target may overshoot: steps of 0.4 give 0.4, 0.8 and 1.2, and the landing after that
    // finds 1.2 above 1 and reports a full pool.
    if (m_targetBunchMoneyLocalPosition.y > m_maxBunchPositionY) {
        player->SetPoolFillingDegree(1);
        return;
    }
    // A front end that takes screenshots keeps one of the pool filling up.
    if (m_targetBunchMoneyLocalPosition == m_emptyBunchMoneyLocalPosition)
        platform::engine::Screenshots::Request("pool");
    // The step is added to the target, not to the current height, so a landing during a running
    // lift loses nothing. The old tween is killed so that two do not move the pile at once.
    m_targetBunchMoneyLocalPosition += m_step;
    m_pileTween.Kill();
    m_pileTween =
        platform::tween::TweenLocalMove(*m_bunchMoney.Get(), m_targetBunchMoneyLocalPosition, kPileTweenSeconds);
    // As a child of the pile, the money rises with it.
    money->GetTransform().SetParent(m_bunchMoney.Get(), true);
    if (player->PoolFillingDegree() >= 1) return;
    // The pile's height now: the lift just started has not moved it yet.
    player->SetPoolFillingDegree(
        Math::Clamp01(Math::InverseLerp(m_minBunchPositionY, m_maxBunchPositionY, m_bunchMoney->LocalPosition().y)));
}

void PoolFinishPlatform::OnDestroy() {
    m_pileTween.Kill();
}

void PoolFinishPlatform::ReadParams(ParamReader& p) {
    ReadLink(p, "bunchMoney", m_bunchMoney);
    p.Read("fullBunchMoney", m_fullBunchMoney);
    p.Read("amountMoneyComplete", m_amountMoneyComplete);
}

}  // namespace Content::VaultrunContent
