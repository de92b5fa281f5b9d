// Whether a level can be won at all by the money on its track: the most money a run can bring to each
// gates (every gain ahead of the track's start since the last gates, no cost taken, the least spent at
// the gates before) must pay a row of card hits that opens them and still leaves some, since money
// never goes below 0 and reaching 0 loses the phase even when that throw opens the gates.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/level/LevelFwd.h"

namespace Content::VaultrunContent {

// One gates on the track, in the order the run meets them.
struct GatesOnTrack {
    std::string name;
    int32_t price = 0;
    std::vector<int32_t> cards;
    // The gains a run can collect between the previous gates (or the start) and these.
    int64_t gainsBefore = 0;
};

// The least a row of hits on distinct cards costs that reaches `price` (a price of 0 or less still takes a
// hit); none when the cards cannot reach it.
std::optional<int64_t> CheapestOpening(int64_t price, const std::vector<int32_t>& cards);

// One line per gates that cannot be won, naming them; empty when every gates can.
std::vector<std::string> CheckGatesAffordable(const std::vector<GatesOnTrack>& gates);

// The gates of a built level (never initialised) in track order with what a run can collect before each.
std::vector<GatesOnTrack> GatesAlongTrack(const VaultrunLevelInfo& level);

// Both: one line per gates of the level that no run can win.
std::vector<std::string> CheckLevelAffordable(const VaultrunLevelInfo& level);

}  // namespace Content::VaultrunContent
