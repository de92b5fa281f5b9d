// The game-core module's installer: its record holders, the level resource loader factory, the flow
// proxy, the SessionArgs signal and the result screen's controller, session filler and record.
#pragma once

#include "tolmo/modules/ScriptableModuleInstaller.h"

namespace Tolmo::GameCore::Main {

class Installer : public Modules::ScriptableModuleInstaller {
public:
    void InstallBindings(platform::di::DiContainer& container) override;
};

}  // namespace Tolmo::GameCore::Main
