// What the boot waits for outside the game: web answers and wall-clock time-outs. Each wait holds the
// world's NetworkWaits while it lasts, so a headless run can tell that the boot is waiting on the network
// and, instead of stepping the game, pump its web client and sleep until the answer or the time-out comes.
// The frames and game time of a run then never depend on how fast the network answers.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/engine/Connection.h"
#include "platform/engine/Engine.h"

namespace platform::net {

class NetworkWaits final : public engine::WorldService {
public:
    explicit NetworkWaits(engine::Engine& world);
    ~NetworkWaits() override;

    // The current world's.
    static NetworkWaits& Current();

    // Holds until the handle is disposed.
    [[nodiscard]] engine::Connection Hold();
    // Calls back once `seconds` of the world's wall clock have passed, holding meanwhile; disposing the handle
    // cancels it. Checked every frame and by Pump().
    [[nodiscard]] engine::Connection After(double seconds, std::function<void()> callback);

    // Runs `pump` (an outside service's delivery of its answers) every frame and whenever the boot waits.
    [[nodiscard]] engine::Connection AddPump(std::function<void()> pump);

    bool IsHolding() const;
    // Runs the pumps, then fires the time-outs that are due; a callback may add or cancel others.
    void Pump();

private:
    struct State;
    std::shared_ptr<State> m_state;
    engine::Connection m_everyFrame;
};

}  // namespace platform::net
