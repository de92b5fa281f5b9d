// What makes a level playable beyond its form: a track of at least two road positions, look thresholds
// that exist, are positive and ascend, and finish sets that each have a follower area of positive size.
#pragma once

#include <string>
#include <vector>

namespace Content::VaultrunContent {

class VaultrunLevelInfo;

// One line per fault, empty for a good level. The level may be an instance that was never initialised.
std::vector<std::string> CheckLevel(const VaultrunLevelInfo& level);

}  // namespace Content::VaultrunContent
