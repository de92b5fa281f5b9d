// The game's two identified signals on the bus.
#pragma once

namespace Content::VaultrunContent::GameSignals {

// int: the money amount a budget object adds (negative for a cost).
inline constexpr const char* kOnBudgetObjectCollected = "OnBudgetObjectCollected";
// bool, always true: the end of the track was reached.
inline constexpr const char* kLevelTrackFinished = "level_track_finished";

}  // namespace Content::VaultrunContent::GameSignals
