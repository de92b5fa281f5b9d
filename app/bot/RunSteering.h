// The finger while the player runs: pressed where nothing of the interface is, then moved every frame
// towards the money ahead and away from costs (Steering); lifted and pressed again near the middle when it
// reaches the screen's edge, as a thumb would.
#pragma once

#include "bot/FingerPhase.h"
#include "game/bot/Steering.h"

namespace app::bot {

class RunSteering final : public IFingerPhase {
public:
    // Active while a sub-level is played and the player runs along the track.
    bool IsActive(const BotContext& bot) const override;
    FingerStep Next(const BotContext& bot, const FingerState& finger) override;

    // Where the finger goes down: low in the middle, else the first of a few places no interface covers.
    static platform::engine::Vector2 GripPoint(platform::engine::Vector2 screen);

private:
    Content::VaultrunContent::SteeringLists m_lists;
};

}  // namespace app::bot
