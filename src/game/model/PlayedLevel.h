// The level being played, as the folders below the level see it: the game's record hands it out, so the
// player, the phases and the followers need no level type.
#pragma once

#include <cstdint>

#include "platform/engine/EngineFwd.h"

namespace Content::VaultrunContent {

class IPlayedLevel {
public:
    // The number the next "game_complete_step" carries; the level counts it from the player's phase steps.
    virtual int32_t StepNumber() const = 0;
    // Reports the result two seconds from now, timed by a routine of `host` (a phase object), which stops it
    // when it goes.
    virtual void ApplyLevelResult(bool isWin, platform::engine::Component& host) = 0;

protected:
    ~IPlayedLevel() = default;
};

}  // namespace Content::VaultrunContent
