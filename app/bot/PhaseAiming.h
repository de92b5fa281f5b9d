// The finger in the throwing phases (the gates' aiming and the pool): while the player's phase runs, the
// game's phase play (game/bot/PhasePlay) decides the swipes, the release and the hold. A finger still down
// from the run when a phase begins is lifted first, since a phase takes only a finger that goes down after
// it started.
#pragma once

#include <cstdint>

#include "bot/FingerPhase.h"
#include "game/bot/PhasePlay.h"

namespace Content::VaultrunContent {
class Aiming;
}

namespace app::bot {

class PhaseAiming final : public IFingerPhase {
public:
    explicit PhaseAiming(uint32_t seed = 1) : m_play(seed) {}

    // Active while a sub-level is played and the player's phase runs (started, not ended or lost).
    bool IsActive(const BotContext& bot) const override;
    FingerStep Next(const BotContext& bot, const FingerState& finger) override;
    void OnLeft() override { m_phaseId = 0; }

private:
    Content::VaultrunContent::PhasePlay m_play;
    // The phase the finger was last given to; a new one starts from a lifted finger.
    // By id, not address: a new phase may be made where the last one was freed.
    uint64_t m_phaseId = 0;
};

}  // namespace app::bot
