// Installers: units that add bindings to a container (plain, configuration-asset and component kinds).
#pragma once

namespace platform::di {

class DiContainer;

// DiContainer::Install sets Container(), runs PreInstall, then InstallBindings.
class InstallerBase {
public:
    virtual ~InstallerBase() = default;

    // A wiring fault before installation: fails the check (a release build throws BindError).
    DiContainer& Container() const;
    bool HasContainer() const { return m_container != nullptr; }

    // Runs before this installer's bindings; Container() is already set.
    virtual void PreInstall() {}
    virtual void InstallBindings() = 0;

private:
    friend class DiContainer;
    DiContainer* m_container = nullptr;
};

// A plain installer created in code.
class Installer : public InstallerBase {};

// An installer that is a configuration asset; the asset layer creates it from content.
class ConfigInstaller : public InstallerBase {};

// An installer that lives on an object; the engine's component wrapper derives from this.
class ComponentInstaller : public InstallerBase {};

}  // namespace platform::di
