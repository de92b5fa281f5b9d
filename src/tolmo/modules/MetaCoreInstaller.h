// The modules framework's project-wide bindings: the record holders, the modules sub-loader, the record
// and module commands, and the decorators every caller of ads and analytics gets.
#pragma once

#include <functional>
#include <vector>

#include "platform/di/DiContainer.h"
#include "platform/di/Installer.h"
#include "tolmo/boot/CoreInstaller.h"
#include "tolmo/boot/Waiter.h"
#include "tolmo/data/DataModel.h"

namespace Tolmo::Modules {

// Holder classes carrying IAutoBindDataModel add themselves here (C++ cannot scan loaded code):
//   static const bool registered = AutoBindDataModels::Add<GameDataModel>();
class AutoBindDataModels {
public:
    template <class THolder>
    static bool Add() {
        static_assert(std::is_base_of_v<Data::IAutoBindDataModel, THolder>, "auto-bound holders carry IAutoBindDataModel");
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

// The module loader's configuration installer (Order -50). Module configurations join it with the
// modules framework; today it installs the services and MetaCoreInstaller.
class LoaderConfigs final : public platform::di::ConfigInstaller, public Boot::IOrder {
public:
    static constexpr const char* kResourceName = "LoaderConfigs";
    int Order() const override { return -50; }
    void InstallBindings() override;

    // Puts the LoaderConfigs of the resources (or a default one when the build has none) in front of the
    // project's configuration installers.
    static void AddHookTo(Boot::ProjectContext& context);

private:
    MetaCoreInstaller m_metaCore;
};

}  // namespace Tolmo::Modules
