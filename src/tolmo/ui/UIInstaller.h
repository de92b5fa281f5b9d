// The interface's project-wide bindings: the panel signals and the one UIManager, on an object that
// outlives every scene.
#pragma once

#include <map>
#include <string>

#include "platform/di/Installer.h"

namespace Tolmo::UI {

class UIInstaller final : public platform::di::Installer {
public:
    // Class full name → asset key rows handed to the manager's registry.
    std::map<std::string, std::string> m_panels;

    void InstallBindings() override;
};

}  // namespace Tolmo::UI
