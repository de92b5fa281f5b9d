/*
 * Plays the throwing at the gates one object at a time: place the money, wait for a finger
 * release, let it fly for a fixed time, then settle the cost. ThrowStart opens the phase and loads
 * the template, InitializeMoney places each object, and ShotCoroutine throws it and places the
 * next. m_isShoot blocks throws during the opening and each flight. The gates' own end event
 * merely sets a flag, which ShotCoroutine acts on once the throw is settled.
 */
#include "game/phases/ShooterPhase.h"

#include <algorithm>

#include "game/gates/GatesPlatform.h"
#include "game/gates/PassageItem.h"
#include "game/pickups/MoneyItem.h"
#include "game/player/Player.h"
#include "platform/engine/Check.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Screenshots.h"

namespace Content::VaultrunContent {

using platform::engine::Ref;
using platform::engine::Seconds;

GatesPlatform* ShooterPhase::Gates() const {
    return dynamic_cast<GatesPlatform*>(m_platformBase.Get());
}

void ShooterPhase::OnStartPhase(PlatformBase& platformBase, Player& player) {
    Aiming::OnStartPhase(platformBase, player);
    auto* gates = dynamic_cast<GatesPlatform*>(&platformBase);
    ENGINE_CHECK(gates, "the shooter phase '" + GetGameObject().Name() + "' was started by a platform without gates");
    m_phaseEnded = gates->OnPhaseEnded().Subscribe([this](PlatformBase& ended) { CompletedPhase(ended); });
    // A player who cannot afford the gates loses at once, before any money is loaded or placed.
    if (!gates->GetGatesPlatformConfig().CanPass(player.MoneyCount())) {
        LossPhase();
        return;
    }
    SetPlayerTrigger(m_throwStart);
    // Set before the wait, so that a release during the opening animation throws nothing.
    m_isShoot = true;
    StartRoutine(ThrowStart());
}

platform::engine::Routine ShooterPhase::ThrowStart() {
    co_await Seconds{kThrowStartSeconds};
    // Forgets a press made during the opening; HandleFingerUp ignores its release, and the player
    // has to press anew.
    m_isTap = false;
    m_isShoot = false;
    CreateMoney();
}

void ShooterPhase::CreateMoney() {
    m_itemGenerator.CreateVirtualItem(m_refMoney,
                                      [this](const std::map<int, platform::assets::ObjectTemplate*>& loaded) {
                                          // Only entry 0 is used. If it is absent, the pointer
                                          // becomes null and InitializeMoney fails its check with
                                          // the phase's name.
                                          auto first = loaded.find(0);
                                          m_virtualMoney = first != loaded.end() ? first->second : nullptr;
                                          InitializeMoney();
                                      });
}

// Called once after loading and again after each throw that does not end the phase; the template
// is kept, so later objects need no new load.
void ShooterPhase::InitializeMoney() {
    ENGINE_CHECK(m_virtualMoney, "the shooter phase '" + GetGameObject().Name() + "': its money did not load");
    ENGINE_CHECK(!m_spawnMoneyPosition.empty() && m_spawnMoneyPosition.front(),
                 "the shooter phase '" + GetGameObject().Name() + "' has no place for its money");
    platform::engine::GameObject* money = m_virtualMoney->Instantiate(m_spawnMoneyPosition.front().Get(), false);
    ENGINE_CHECK(money, "the shooter phase '" + GetGameObject().Name() + "': its money could not be made");
    m_money = money;
    if (auto* item = money->GetComponent<MoneyItem>()) item->Initialized();
}

void ShooterPhase::OnTrajectoryCalculation(platform::input::Finger& finger) {
    Aiming::OnTrajectoryCalculation(finger);
    if (!m_isTap || m_screenshotAsked) return;
    // A front end that takes screenshots keeps one of the aim with its trajectory.
    m_screenshotAsked = true;
    platform::engine::Screenshots::Request("aiming");
}

void ShooterPhase::HandleFingerUp(platform::input::Finger& finger) {
    if (!m_isTap) return;
    Aiming::HandleFingerUp(finger);
    if (m_isShoot) return;
    SetPlayerTrigger(m_throwEnd);
    // Between two throws the last routine still waits to place the next money. A tap then has no money to
    // throw, and restarting the routine would cut that placing short and leave the gates without money.
    if (IsShotRunning()) return;
    StartShotCoroutine();
}

platform::engine::Routine ShooterPhase::ShotCoroutine() {
    platform::engine::GameObject* waiting = m_money.Get();
    MoneyItem* item = waiting ? waiting->GetComponent<MoneyItem>() : nullptr;
    // A release before the first object has been placed ends here and costs nothing.
    if (!item) co_return;
    m_moneyItem = item;
    platform::engine::Transform* thrower = m_animatorPlayer ? m_animatorPlayer->GetTransform().Parent() : nullptr;
    item->GetTransform().SetParent(thrower, true);
    // No handler is passed: the result is read from the object after the fixed wait, so a contact
    // later than 1.6 s counts as a miss.
    item->Shooting(TrajectoryCalculation(), nullptr);
    m_isShoot = true;
    co_await Seconds{kFlightSeconds};

    Player* player = m_player.Get();
    if (!player) {
        ENGINE_FAIL("the shooter phase lost its player");
        co_return;
    }
    // The hit and its card have to be read before DeInitialized, which destroys the object that
    // holds them.
    const bool hit = m_moneyItem && m_moneyItem->IsHit();
    PassageItem* card = m_moneyItem ? m_moneyItem->GetPassageItem() : nullptr;
    if (MoneyItem* flown = m_moneyItem.Get()) flown->DeInitialized();
    m_money.Reset();
    m_moneyItem.Reset();
    m_isShoot = false;
    if (hit) {
        player->PayMoney(card ? card->Price() : 0);
    } else if (GatesPlatform* gates = Gates()) {
        player->FineMoney(gates->GetGatesPlatformConfig().AmountFine());
    } else {
        player->PayMoney(0);
    }
    // Tested before completion, so spending the last money on the hit that opens the gates is
    // still a loss: 300 money and a card of 300 leave 0.
    if (player->MoneyCount() <= 0) {
        LossPhase();
        co_return;
    }
    if (m_isCompletedPhase) {
        OnEndPhase();
        co_return;
    }
    // Together with the flight, this puts at least 1.7 s between two throws.
    co_await Seconds{kNextMoneySeconds};
    InitializeMoney();
}

// The event can arrive in the middle of a flight. Ending the phase here would skip the payment, so
// it is left to ShotCoroutine.
void ShooterPhase::CompletedPhase(PlatformBase& /*platformBase*/) {
    m_phaseEnded.Disconnect();
    m_isCompletedPhase = true;
}

}  // namespace Content::VaultrunContent
