// What makes a level playable beyond its form: a track of at least two road positions that ends in a
// finish, look thresholds that exist, are positive and ascend, cards that belong to gates, and finish sets
// that each have a follower area of positive size.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/gates/PlatformBase.h"
#include "game/level/LevelFwd.h"

namespace Content::VaultrunContent {

// Why a track of these segment kinds, in track order, could never end; none when its last kind is Finish.
std::optional<std::string> CheckTrackKinds(const std::vector<TypePlatform>& kinds);

// One line per fault, empty for a good level. The level may be an instance that was never initialised.
std::vector<std::string> CheckLevel(const VaultrunLevelInfo& level);

}  // namespace Content::VaultrunContent
