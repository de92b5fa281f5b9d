// Watches the screen for a change of size or of device orientation and tells whoever listens. Its state is
// shared by every watcher of a world (the check delay, the size and orientation last seen, whether watching
// goes on, the two events); a watcher checks at once when it starts and then every CheckDelay seconds.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Device.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Routine.h"

namespace Tolmo::Util {

class DeviceChange final : public platform::engine::Component {
public:
    // Seconds between two checks (shared by all watchers).
    static float CheckDelay();
    static void SetCheckDelay(float seconds);

    static platform::engine::EventSink<platform::engine::Vector2> OnResolutionChange();
    static platform::engine::EventSink<platform::engine::DeviceOrientation> OnOrientationChange();

    void Start() override;
    // Ends every watcher's loop at its next round.
    void OnDestroy() override;

private:
    platform::engine::Routine Watch();
};

}  // namespace Tolmo::Util
