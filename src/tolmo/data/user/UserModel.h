// The user record: owned and equipped items, level progress, attempts, settings switches and a timed bonus.
#pragma once

#include <chrono>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/rx/Disposable.h"
#include "platform/rx/ReactiveProperty.h"
#include "tolmo/data/Record.h"
#include "tolmo/data/user/Item.h"

namespace Modules::Core::Modules::Scripts::Model::User {

using Item::IItem;
// Durations in 100-ns ticks, like the stored EndTime.
using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;

// The user's counters stay strictly inside the int range: the flow counts them up and down by one, so
// counting stops one short of either limit, and a stored value at a limit is refused as a record fault.
inline constexpr int kCounterMin = std::numeric_limits<int>::min() + 1;
inline constexpr int kCounterMax = std::numeric_limits<int>::max() - 1;
inline int CountUp(int value) {
    return value < kCounterMax ? value + 1 : kCounterMax;
}
inline int CountDown(int value) {
    return value > kCounterMin ? value - 1 : kCounterMin;
}

struct BonusTime {
    // The bonus in percent above 100.
    float AddPercentes = 0;
    // When the bonus ends: UTC, 100-ns ticks since the start of year 1.
    int64_t EndTime = 0;
    void Serialize(platform::json::Archive& a) {
        a.Field("AddPercentes", AddPercentes);
        a.Field("EndTime", EndTime);
    }
};

class UserModel final : public Tolmo::Data::RecordOf<UserModel> {
public:
    std::vector<std::shared_ptr<IItem>>& Items() { return m_items; }
    std::vector<std::shared_ptr<IItem>>& EquippedItems() { return m_equippedItems; }
    int FailsCount() const { return m_failsCount; }
    const platform::rx::IReadOnlyReactiveProperty<bool>& IsBonusTimeActive() const { return m_isBonusTimeActive; }

    int CurrentLevelNumber = 1;
    platform::rx::ReactiveProperty<int> CurrentLevelIndex{0};
    platform::rx::ReactiveProperty<int> CurrentSubLevel{0};
    int AttemptsLevel = -1;
    int AttemptsCount = 0;
    std::optional<std::string> Id;
    float PlayTime = 0;
    bool FirstBonusTimeReceived = false;
    bool SoundEnabled = true;
    bool VibrationEnabled = true;

    void SetBonusTime(float multiplierPercents, float durationSeconds);
    bool GetIsBonusTimeActive() const;
    Ticks GetBonusTimeLeft() const;
    float GetBonusTime(float gameTime) const;
    float GetTotalBonusTime(float gameTime) const;
    float GetBonusMultiplier() const;
    // Refreshes the bonus state and starts the once-a-second refresher while the bonus runs.
    void AfterLoad();

    const BonusTime& CurrentTimeBonus() const { return m_currentTimeBonus; }

    void Serialize(platform::json::Archive& a) override;

private:
    void RefreshBonus();
    void StartRefresher();

    std::vector<std::shared_ptr<IItem>> m_items;
    std::vector<std::shared_ptr<IItem>> m_equippedItems;
    int m_failsCount = 0;
    BonusTime m_currentTimeBonus;
    platform::rx::ReactiveProperty<bool> m_isBonusTimeActive{false};
    platform::rx::Disposable m_refresher;  // not stored
};

}  // namespace Modules::Core::Modules::Scripts::Model::User
