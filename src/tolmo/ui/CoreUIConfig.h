// The interface's editor-made settings, registered as one service by the UI installer.
#pragma once

namespace Tolmo::UI {

class CoreUIConfig {
public:
    // How long a notification popup stays.
    float NotificationLifeTimeSeconds = 2.0f;
};

}  // namespace Tolmo::UI
