// The modules framework's project-wide bindings: the record holders, the modules sub-loader, the record
// and module commands and operations, the module signals, and the decorators every caller of ads and
// analytics gets.
#pragma once

#include <functional>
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
};

// The module loader's configuration installer (Order -50): the modules framework's services, every
// module configuration's assets and project-wide bindings, then MetaCoreInstaller.
class LoaderConfigs final : public platform::di::ConfigInstaller, public Boot::IOrder {
public:
    static constexpr const char* kResourceName = "LoaderConfigs";
    int Order() const override { return -50; }
    void InstallBindings() override;

    // Not owned; the module shown after boot (may be none) and every module's configuration, in order.
    LoadingModuleConfig* m_mainModuleConfig = nullptr;
    std::vector<LoadingModuleConfig*> m_configs;

    const std::vector<LoadingModuleConfig*>& Configs() const { return m_configs; }
    LoadingModuleConfig* MainModuleConfig() const { return m_mainModuleConfig; }
    void SetMainModuleConfig(LoadingModuleConfig* config) { m_mainModuleConfig = config; }

    // Puts the LoaderConfigs of the resources (or a default one when the build has none) in front of the
    // project's configuration installers.
    static void AddHookTo(Boot::ProjectContext& context);
    // The one the hook put in the lists; null before it ran.
    static LoaderConfigs* Find(const Boot::InstallerLists& lists);

private:
    MetaCoreInstaller m_metaCore;
};

}  // namespace Tolmo::Modules
