// Starts the result screen for a finished level: the configured sequence of screens for its outcome.
#pragma once

#include "platform/di/DiFwd.h"
#include "tolmo/flow/FlowFwd.h"

namespace Tolmo::ResultScreen {

class IResultScreenController {
public:
    virtual ~IResultScreenController() = default;
    // `container` gives the panels of the sequence their dependencies (the game core module's).
    virtual void Show(platform::di::DiContainer& container, GameCore::Main::SessionArgs& args) = 0;
};

}  // namespace Tolmo::ResultScreen
