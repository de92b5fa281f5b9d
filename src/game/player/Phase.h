// A throwing phase as the player who starts it sees it: the phases implement it, so the player needs no
// phase type. The player starts one on contact with a phase platform and hears when it ends.
#pragma once

#include <functional>

#include "game/gates/GatesFwd.h"
#include "game/player/PlayerFwd.h"
#include "platform/engine/EngineFwd.h"
#include "platform/engine/Event.h"

namespace Content::VaultrunContent {

class IPhase {
public:
    // The character's animation controller, for the throwing animations.
    virtual void SetupAnimator(platform::engine::Animator* animator) = 0;
    virtual void OnStartPhase(PlatformBase& platformBase, Player& player) = 0;
    // Called when the phase ends normally (the run goes on); the connection unsubscribes when it dies.
    [[nodiscard]] virtual platform::engine::Connection SubscribeEnded(std::function<void()> handler) = 0;

protected:
    ~IPhase() = default;
};

}  // namespace Content::VaultrunContent
