/*
 * Reads and writes the user record and runs its timed bonus. The stored EndTime compared with the
 * UTC clock decides whether the bonus runs; m_isBonusTimeActive is a copy for observers, brought
 * up to date by RefreshBonus. SetBonusTime and AfterLoad both refresh that copy first and then
 * start the refresher, which reads it.
 */
#include "tolmo/data/user/UserModel.h"

#include <string>
#include <string_view>

#include "platform/engine/Time.h"
#include "platform/rx/FrameStreams.h"

namespace Modules::Core::Modules::Scripts::Model::User {

namespace {
int64_t NowTicks() {
    return platform::engine::Time::UtcNowTicks();
}

// Both limits of int are refused: 2147483646 passes and 2147483647 fails.
void RefuseCounterAtALimit(platform::json::Archive& a, std::string_view name, int value) {
    if (value >= kCounterMin && value <= kCounterMax) return;
    a.Fail(std::string(name) + " is " + std::to_string(value) +
           ", at a limit of the int range, where the game cannot count it by one");
}
}  // namespace

// One method serves both directions, so the field names are the stored format, and renaming one
// loses its value in existing records.
void UserModel::Serialize(platform::json::Archive& a) {
    a.Field("CurrentTimeBonus", m_currentTimeBonus);
    a.Field("IsBonusTimeActive", m_isBonusTimeActive);
    a.Field("CurrentLevelIndex", CurrentLevelIndex);
    a.Field("CurrentSubLevel", CurrentSubLevel);
    a.Field("CurrentLevelNumber", CurrentLevelNumber);
    a.Field("AttemptsLevel", AttemptsLevel);
    a.Field("AttemptsCount", AttemptsCount);
    a.Field("PlayTime", PlayTime);
    // Get-only in the record: written, never read back.
    a.ReadOnly("FailsCount", m_failsCount);
    a.Field("FirstBonusTimeReceived", FirstBonusTimeReceived);
    a.Field("SoundEnabled", SoundEnabled);
    a.Field("VibrationEnabled", VibrationEnabled);
    a.Field("Id", Id);
    a.Field("Items", m_items, Item::ItemTypes());
    a.Field("EquippedItems", m_equippedItems, Item::ItemTypes());
    // The checks need the values just read, so they come after the fields and are skipped when
    // writing.
    if (!a.IsReading()) return;
    RefuseCounterAtALimit(a, "CurrentLevelIndex", CurrentLevelIndex.Value());
    RefuseCounterAtALimit(a, "CurrentSubLevel", CurrentSubLevel.Value());
    RefuseCounterAtALimit(a, "CurrentLevelNumber", CurrentLevelNumber);
    RefuseCounterAtALimit(a, "AttemptsLevel", AttemptsLevel);
    RefuseCounterAtALimit(a, "AttemptsCount", AttemptsCount);
}

bool UserModel::GetIsBonusTimeActive() const {
    return m_currentTimeBonus.EndTime > NowTicks();
}

// Replaces a running bonus instead of extending it. With 150 and 60, AddPercentes becomes 50 and
// EndTime lies 600,000,000 ticks ahead.
void UserModel::SetBonusTime(float multiplierPercents, float durationSeconds) {
    FirstBonusTimeReceived = true;
    m_currentTimeBonus.EndTime = NowTicks() + static_cast<int64_t>(static_cast<double>(durationSeconds) * 1e7);
    m_currentTimeBonus.AddPercentes = multiplierPercents - 100;
    RefreshBonus();
    if (m_isBonusTimeActive.Value()) StartRefresher();
}

void UserModel::RefreshBonus() {
    m_isBonusTimeActive.SetValue(GetIsBonusTimeActive());
    // Also reached from the refresher's own tick, which is how the timer stops once the bonus has
    // run out.
    if (!m_isBonusTimeActive.Value()) m_refresher.Dispose();
}

void UserModel::StartRefresher() {
    if (!m_isBonusTimeActive.Value()) return;
    m_refresher = platform::rx::Interval(1.0).Subscribe([this](int64_t) { RefreshBonus(); });
}

Ticks UserModel::GetBonusTimeLeft() const {
    return GetIsBonusTimeActive() ? Ticks(m_currentTimeBonus.EndTime - NowTicks()) : Ticks(0);
}

// The extra time only: 50 percent on a gameTime of 40 gives 20, and GetTotalBonusTime then gives
// 60.
float UserModel::GetBonusTime(float gameTime) const {
    return GetIsBonusTimeActive() ? m_currentTimeBonus.AddPercentes * gameTime / 100.0f : 0.0f;
}

float UserModel::GetTotalBonusTime(float gameTime) const {
    return GetBonusTime(gameTime) + gameTime;
}

// Gives 1.5 for a 50 percent bonus, but 0 and not 1 when none runs, so check for an active bonus
// before multiplying by it.
float UserModel::GetBonusMultiplier() const {
    return GetIsBonusTimeActive() ? m_currentTimeBonus.AddPercentes / 100.0f + 1.0f : 0.0f;
}

void UserModel::AfterLoad() {
    RefreshBonus();
    StartRefresher();
}

}  // namespace Modules::Core::Modules::Scripts::Model::User
