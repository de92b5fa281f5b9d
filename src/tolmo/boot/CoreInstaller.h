// The boot's installers and the ordering of every installer before the project-wide container is built.
#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/di/DiContainer.h"
#include "platform/di/Installer.h"
#include "tolmo/boot/Waiter.h"

namespace Tolmo::Boot {

// The project-wide installer lists, as the pre-install hooks may change them.
struct InstallerLists {
    std::vector<platform::di::InstallerBase*> installers;
    std::vector<platform::di::ConfigInstaller*> configInstallers;
    std::vector<platform::di::ComponentInstaller*> componentInstallers;
    // Installers a hook made itself live here.
    std::vector<std::unique_ptr<platform::di::InstallerBase>> owned;
};

// The project-wide container and how it is installed: hooks first, then every installer in list order
// (normal, configuration, component), then the roots are made and initialised.
class ProjectContext {
public:
    ProjectContext() = default;
    ProjectContext(const ProjectContext&) = delete;
    ProjectContext& operator=(const ProjectContext&) = delete;
    ~ProjectContext();

    platform::di::DiContainer& Container() { return m_container; }
    InstallerLists& Lists() { return m_lists; }
    void AddPreInstallHook(std::function<void(InstallerLists&)> hook) { m_hooks.push_back(std::move(hook)); }
    void Install();

private:
    platform::di::DiContainer m_container;
    InstallerLists m_lists;
    std::vector<std::function<void(InstallerLists&)>> m_hooks;
};

// The signal bus, the command factories, the record store and the default ads and analytics.
class CoreInstaller final : public platform::di::Installer {
public:
    void InstallBindings() override;
};

// The waiters and sub-loaders controllers, and the hook that orders the project's installers.
class CoreLoadingInstaller final : public platform::di::Installer {
public:
    void InstallBindings() override;
    // Puts CoreInstaller then CoreLoadingInstaller first and sorts the configuration and component
    // installers by Order (CoreLoaderConfigs and its component installers are added first).
    static void AddHookTo(ProjectContext& context);
};

// The boot's configuration installer (Order -100): component installers to add project-wide.
// As a resource: {"installers": ["<class registered in ComponentInstallerRegistry>", ...]}.
class CoreLoaderConfigs final : public platform::di::ConfigInstaller, public IOrder {
public:
    static constexpr const char* kResourceName = "CoreLoaderConfigs";
    static constexpr const char* kConfigType = "CoreLoaderConfigs";
    int Order() const override { return -100; }
    void InstallBindings() override;

    // Not owned unless read from content.
    std::vector<platform::di::ComponentInstaller*> m_installers;

    // From the resources folder; null when the build has none.
    static CoreLoaderConfigs* Load();
    // Throws std::invalid_argument for an unknown field or installer class.
    static std::unique_ptr<CoreLoaderConfigs> FromJson(const nlohmann::json& document);
    static void RegisterConfigType();

private:
    std::vector<std::unique_ptr<platform::di::ComponentInstaller>> m_owned;
};

// Code, not run state: component installer classes that content may name.
class ComponentInstallerRegistry {
public:
    using Maker = std::function<std::unique_ptr<platform::di::ComponentInstaller>()>;
    static void Register(std::string name, Maker maker);
    // Null for an unknown name.
    static std::unique_ptr<platform::di::ComponentInstaller> Make(std::string_view name);
};

}  // namespace Tolmo::Boot
