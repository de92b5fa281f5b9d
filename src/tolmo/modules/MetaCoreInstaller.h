// The modules framework's project-wide bindings: the loader configuration (the modules' configurations,
// found among the resources as "LoaderConfigs"), the optional "ConfigsInstaller" of configuration assets,
// and MetaCoreInstaller with the record holders, the modules sub-loader, the record and module commands
// and operations, the module signals and the decorators every caller of ads and analytics gets.
#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "platform/di/DiContainer.h"
#include "platform/di/Installer.h"
#include "tolmo/boot/CoreInstaller.h"
#include "tolmo/boot/Waiter.h"
#include "tolmo/data/DataModel.h"
#include "tolmo/modules/LoadingModuleConfig.h"

namespace Tolmo::Modules {

// Holder classes carrying IAutoBindDataModel add themselves here (C++ cannot scan loaded code):
//   static const bool registered = AutoBindDataModels::Add<GameDataModel>();
class AutoBindDataModels {
public:
    template <class THolder>
    static bool Add() {
        static_assert(std::is_base_of_v<Data::IAutoBindDataModel, THolder>,
                      "auto-bound holders carry IAutoBindDataModel");
        Binders().push_back([](platform::di::DiContainer& c) { Data::DataModel::BindData<THolder>(c); });
        return true;
    }
    static void BindAll(platform::di::DiContainer& container) {
        for (const auto& bind : Binders()) bind(container);
    }

private:
    static std::vector<std::function<void(platform::di::DiContainer&)>>& Binders() {
        static std::vector<std::function<void(platform::di::DiContainer&)>> binders;
        return binders;
    }
};

class MetaCoreInstaller final : public platform::di::Installer {
public:
    void InstallBindings() override;
    // The ads' notifications as the interface's notification pop-up.
    static void BindNotificationPresenter(platform::di::DiContainer& container);
};

// The module loader's configuration installer (Order -50): the modules framework's services, every
// module configuration's assets and project-wide bindings, then MetaCoreInstaller.
//
// As a resource: {"mainModuleConfig": "<module name>", "configs": [<module configuration>, ...]} (see
// LoadingModuleConfig.h). The main module may be one that code adds to the list later.
class LoaderConfigs final : public platform::di::ConfigInstaller, public Boot::IOrder {
public:
    static constexpr const char* kResourceName = "LoaderConfigs";
    static constexpr const char* kConfigType = "LoaderConfigs";

    int Order() const override { return -50; }
    void InstallBindings() override;

    // Not owned unless read from content; the module shown after boot (may be none) and every module's
    // configuration, in order.
    LoadingModuleConfig* m_mainModuleConfig = nullptr;
    std::vector<LoadingModuleConfig*> m_configs;

    const std::vector<LoadingModuleConfig*>& Configs() const { return m_configs; }
    LoadingModuleConfig* MainModuleConfig() const;
    void SetMainModuleConfig(LoadingModuleConfig* config) { m_mainModuleConfig = config; }

    // Throws std::invalid_argument (or a JSON error) naming what is wrong.
    static std::unique_ptr<LoaderConfigs> FromJson(const nlohmann::json& document);
    // Registers the configuration types of this file (LoaderConfigs, ConfigsInstaller). Idempotent.
    static void RegisterConfigTypes();

    // Puts the LoaderConfigs of the resources (or a default one when the build has none) in front of the
    // project's configuration installers, appends the resources' ConfigsInstaller when there is one, and
    // sorts them by order.
    static void AddHookTo(Boot::ProjectContext& context);
    // The one the hook put in the lists; null before it ran.
    static LoaderConfigs* Find(const Boot::InstallerLists& lists);

private:
    MetaCoreInstaller m_metaCore;
    std::string m_mainModuleName;
    std::vector<std::unique_ptr<LoadingModuleConfig>> m_ownedConfigs;
};

// Configuration assets registered project-wide, each under its class and interfaces, queued for injection.
// As a resource ("ConfigsInstaller", optional): {"configs": ["<resource config asset>", ...]}.
class ConfigsInstaller final : public platform::di::ConfigInstaller {
public:
    static constexpr const char* kResourceName = "ConfigsInstaller";
    static constexpr const char* kConfigType = "ConfigsInstaller";

    std::vector<LoadingModuleConfig::ConfigBinding> m_configs;

    void InstallBindings() override;
    static std::unique_ptr<ConfigsInstaller> FromJson(const nlohmann::json& document);
};

}  // namespace Tolmo::Modules
