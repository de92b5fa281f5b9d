/*
 * Runs the closing throw-in: holding the finger starts a routine that takes money objects from a
 * pool, launches them and charges the player. OnStartPhase has to come first, since it hands the
 * player to the platform and starts loading the templates the routine draws from. The routine and
 * CountMoney share m_phaseEnded: once it is set, the loop stops and a delayed OnEndPhase follows.
 * Thrown objects get back to the pool through the handler passed to MoneyItem::Shooting.
 */
#include "game/phases/PoolFinishPhase.h"

#include <algorithm>

#include "game/phases/PoolFinishPlatform.h"
#include "game/pickups/MoneyItem.h"
#include "game/player/Player.h"
#include "game/player/PlayerMovement.h"
#include "game/template/ComponentParams.h"
#include "platform/engine/Check.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "tolmo/util/AssetReferenceExtensions.h"

namespace Content::VaultrunContent {

using platform::assets::ObjectTemplate;
using platform::engine::NextFrame;
using platform::engine::Ref;
using platform::engine::Seconds;

void PoolFinishPhase::OnStartPhase(PlatformBase& platformBase, Player& player) {
    Aiming::OnStartPhase(platformBase, player);
    auto* pool = dynamic_cast<PoolFinishPlatform*>(&platformBase);
    ENGINE_CHECK(pool,
                 "the pool finish phase '" + GetGameObject().Name() + "' was started by a platform without a pool");
    m_phaseEnded = false;
    player.SetPoolFillingDegree(0);
    player.DisableSkinChanges();
    if (player.Movement()) player.Movement()->SetControlAllowed(false);
    CreateMoney();
    SetPlayerTrigger(m_gunPose);
    // This has to precede the first landing: the pool's trigger handler checks for the player it
    // is given here, and its step per landing is worked out from the price of a throw.
    pool->SetupValueMoney(m_amountMoneyOneThrow, player);
    // Arriving with nothing to throw, the money has run out already: without this the phase would wait for
    // a throw that can never come.
    if (player.MoneyCount() <= 0) {
        m_phaseEnded = true;
        StartRoutine(EndLater());
    }
}

void PoolFinishPhase::CreateMoney() {
    m_moneyItemPrefabs.clear();
    // Loading may finish after this phase is gone, so the callback holds a Ref and gives up when
    // that has become empty.
    Ref<PoolFinishPhase> self(this);
    for (size_t i = 0; i < m_refMoney.size(); ++i) {
        Tolmo::Util::AssetReferenceExtension::LoadAssetReferenceAsync(m_refMoney[i], [self, i](ObjectTemplate* loaded) {
            if (!self || !loaded || !loaded->DeclaresRootComponent("MoneyItem")) return;
            auto& prefabs = self->m_moneyItemPrefabs;
            // Two references to one template yield a single entry, with the place of whichever
            // loaded first; a second entry would make that template twice as likely to be drawn.
            if (std::any_of(prefabs.begin(), prefabs.end(),
                            [loaded](const auto& entry) { return entry.first == loaded; }))
                return;
            // The index is that of the reference, not the load order, so reference 2 gets place 2
            // even when it loads first.
            platform::engine::Transform* spawn =
                i < self->m_spawnMoneyPosition.size() ? self->m_spawnMoneyPosition[i].Get() : nullptr;
            ENGINE_CHECK(spawn, "the pool finish phase '" + self->GetGameObject().Name() +
                                    "' has no place for money template " + std::to_string(i));
            prefabs.emplace_back(loaded, spawn);
        });
    }
}

void PoolFinishPhase::HandleFingerDown(platform::input::Finger& finger) {
    Aiming::HandleFingerDown(finger);
    if (m_player && m_player->MoneyCount() != 0) StartShotCoroutine();
}

void PoolFinishPhase::HandleFingerUp(platform::input::Finger& finger) {
    Aiming::HandleFingerUp(finger);
    if (m_player && m_player->MoneyCount() != 0) StopShotCoroutine();
}

// Destroys the object in hand instead of pooling it: while a throw is still being prepared, it has
// no handler yet that would bring it back.
void PoolFinishPhase::StopShotCoroutine() {
    if (!IsShotRunning()) return;
    StopShotRoutine();
    if (MoneyItem* current = m_currentMoneyItem.Get()) {
        current->GetGameObject().SetActive(false);
        Destroy(current->GetGameObject());
    }
    m_currentMoneyItem.Reset();
}

platform::engine::Routine PoolFinishPhase::ShotCoroutine() {
    while (!m_phaseEnded) {
        Player* player = m_player.Get();
        if (!player) {
            ENGINE_FAIL("the pool finish phase lost its player");
            co_return;
        }
        // With the finger up, no money, no template loaded yet or a full pool, the loop has to
        // give up the frame; without a co_await on this path it would spin forever.
        if (!m_isTap || player->MoneyCount() <= 0 || m_moneyItemPrefabs.empty() || player->PoolFillingDegree() >= 1) {
            co_await NextFrame{};
            CountMoney();
            continue;
        }
        // Copied, not referenced: a template that finishes loading during a wait below may grow
        // the vector and move its entries.
        const auto chosen = m_moneyItemPrefabs[static_cast<size_t>(
            platform::engine::Random::Range(0, static_cast<int>(m_moneyItemPrefabs.size())))];
        const ObjectTemplate* key = chosen.first;
        platform::engine::Transform* spawn = chosen.second;
        MoneyItem* item = m_moneyPool.Pop(key, key);
        if (!item) {
            ENGINE_FAIL("the pool finish phase could not take a money object");
            co_return;
        }
        m_currentMoneyItem = item;
        // A pooled object still carries the pose and parent of its last flight, so both are reset
        // before it is shown. Activating it also runs MoneyItem::OnEnable, which switches its
        // collider back on.
        item->GetTransform().SetParent(spawn, false);
        item->GetTransform().SetLocalPosition({0, 0, 0});
        item->GetTransform().SetLocalRotation(platform::engine::Math::Identity());
        item->GetGameObject().SetActive(true);
        co_await Seconds{kThrowPrepareSeconds};

        // Read again through the Ref, because the object may have been destroyed during the wait.
        MoneyItem* thrown = m_currentMoneyItem.Get();
        if (!thrown || !m_animatorPlayer) continue;
        thrown->GetTransform().SetParent(m_animatorPlayer->GetTransform().Parent(), true);
        Ref<PoolFinishPhase> self(this);
        // The handler runs at the path's end or at a contact. It stops the sequence first, so that
        // a flight ended by a contact is not reported again at the path's end and pushed twice.
        // The key files the object under its own template.
        thrown->Shooting(TrajectoryCalculation(), [self, key](MoneyItem& finished) {
            Ref<MoneyItem> alive(finished);
            finished.TryDisableSequence();
            if (!alive) return;
            finished.GetGameObject().SetActive(false);
            if (self) self->m_moneyPool.Push(key, &finished);
        });
        co_await NextFrame{};
        CountMoney();
    }
}

// The flag makes sure the end is scheduled once, however often this is called. With 300 money and
// 100 per throw, the third payment leaves 0 and ends the phase, unless the pool has filled before.
void PoolFinishPhase::CountMoney() {
    if (m_phaseEnded) return;
    Player* player = m_player.Get();
    ENGINE_CHECK(player, "the pool finish phase lost its player");
    player->PayMoney(m_amountMoneyOneThrow);
    if (player->MoneyCount() > 0 && !platform::engine::Math::Approximately(player->PoolFillingDegree(), 1)) return;
    m_phaseEnded = true;
    StartRoutine(EndLater());
}

platform::engine::Routine PoolFinishPhase::EndLater() {
    co_await Seconds{kEndDelaySeconds};
    OnEndPhase();
}

// The object in hand is not in the pool, so DestroyPooled would miss it; StopShotCoroutine takes
// care of it first.
void PoolFinishPhase::OnDestroy() {
    StopShotCoroutine();
    // What was thrown and came back belongs to this phase; it goes with it.
    m_moneyPool.DestroyPooled();
    Aiming::OnDestroy();
}

void PoolFinishPhase::ReadParams(ParamReader& p) {
    Aiming::ReadParams(p);
    p.Read("amountMoneyOneThrow", m_amountMoneyOneThrow);
}

}  // namespace Content::VaultrunContent
