// The pool finish phase: while the finger is held, money objects are thrown one after another along the
// aimed trajectory into the pool, each costing m_amountMoneyOneThrow; every landing lifts the pool's pile.
// It ends 1.5 s after the money has run out or the pool is full, and the player runs on without steering.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "game/phases/Aiming.h"
#include "game/phases/ComponentPool.h"
#include "game/phases/PhasesFwd.h"
#include "platform/assets/ObjectTemplate.h"

namespace Content::VaultrunContent {

class PoolFinishPhase : public Aiming {
public:
    static constexpr float kThrowPrepareSeconds = 0.1f;
    static constexpr float kEndDelaySeconds = 1.5f;

    // Its params in a template (see ComponentParams.h).
    void ReadParams(ParamReader& p);

    void OnStartPhase(PlatformBase& platformBase, Player& player) override;
    void HandleFingerDown(platform::input::Finger& finger) override;
    void HandleFingerUp(platform::input::Finger& finger) override;

    void StopShotCoroutine();
    bool IsPhaseEnded() const { return m_phaseEnded; }
    MoneyItem* CurrentMoneyItem() const { return m_currentMoneyItem.Get(); }
    // Each loaded money template with the place its objects start from, in the order they loaded.
    const std::vector<std::pair<const platform::assets::ObjectTemplate*, platform::engine::Transform*>>&
    MoneyItemPrefabs() const {
        return m_moneyItemPrefabs;
    }
    ComponentPool<const platform::assets::ObjectTemplate*, MoneyItem>& MoneyPool() { return m_moneyPool; }

    void OnDestroy() override;

protected:
    platform::engine::Routine ShotCoroutine() override;
    void CreateMoney() override;

private:
    // Settings, read by ReadParams. Money paid per throw, and the money one landed throw stands for.
    int32_t m_amountMoneyOneThrow = 100;

    void CountMoney();
    platform::engine::Routine EndLater();

    bool m_phaseEnded = false;
    platform::engine::Ref<MoneyItem> m_currentMoneyItem;
    // A map kept in load order, so the random choice does not depend on where templates lie in memory.
    std::vector<std::pair<const platform::assets::ObjectTemplate*, platform::engine::Transform*>> m_moneyItemPrefabs;
    ComponentPool<const platform::assets::ObjectTemplate*, MoneyItem> m_moneyPool;
};

}  // namespace Content::VaultrunContent
