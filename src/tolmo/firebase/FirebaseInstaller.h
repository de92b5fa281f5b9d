// The Firebase installation: the configuration, the manager's object (with the outcome reporter) and the
// Firebase analytics manager's, one instance each, and the boot waiter. A host or test that bound its own
// FirebaseConfig or IFirebaseSdk first keeps it; otherwise the desktop SDK without a remote source, and so
// with remote configuration off.
#pragma once

#include "platform/di/Installer.h"
#include "tolmo/firebase/FirebaseManager.h"

namespace Tolmo::Firebase {

class FirebaseInstaller final : public platform::di::ComponentInstaller {
public:
    static constexpr const char* kClassName = "FirebaseInstaller";
    void InstallBindings() override;

    // Editor-set.
    FirebaseConfig m_config;

    // Names the installer in the component-installer registry. Idempotent.
    static void Register();
};

}  // namespace Tolmo::Firebase
