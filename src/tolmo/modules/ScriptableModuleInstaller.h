// Base of a module's own installer (the project-wide bindings a module brings), and the registries that let
// content name installers, validators and configuration assets by class.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/assets/AssetsFwd.h"
#include "platform/di/DiContainer.h"
#include "platform/engine/Check.h"
#include "tolmo/data/DataModel.h"

namespace Tolmo::Modules {

class ModuleShowValidator;

class ScriptableModuleInstaller {
public:
    virtual ~ScriptableModuleInstaller() = default;

    // Subclasses call this first, then add their bindings.
    virtual void InstallBindings(platform::di::DiContainer& container) { m_container = &container; }

    // Only valid from InstallBindings on.
    platform::di::DiContainer& Container() const;

    // Registers the record holder THolder in the container being installed.
    template <class THolder>
    THolder& BindData() {
        return Data::DataModel::BindData<THolder>(Container());
    }

private:
    platform::di::DiContainer* m_container = nullptr;
};

// Code, not run state: classes that content may name in module configurations.
class ModuleClassRegistry {
public:
    using InstallerMaker = std::function<std::unique_ptr<ScriptableModuleInstaller>()>;
    using ValidatorMaker = std::function<std::unique_ptr<ModuleShowValidator>()>;

    static void RegisterInstaller(std::string name, InstallerMaker maker);
    static void RegisterValidator(std::string name, ValidatorMaker maker);
    // Null for an unknown name.
    static std::unique_ptr<ScriptableModuleInstaller> MakeInstaller(std::string_view name);
    static std::unique_ptr<ModuleShowValidator> MakeValidator(std::string_view name);
};

// Code, not run state: how a configuration asset of a registered config type is registered project-wide
// (under its class and interfaces, queued for injection).
class ConfigBinders {
public:
    using Binder = std::function<void(platform::assets::ConfigAsset& asset, platform::di::DiContainer& container)>;

    template <class T, class... Interfaces>
    static void Register(std::string configType) {
        Add(std::move(configType), [](platform::assets::ConfigAsset& asset, platform::di::DiContainer& c) {
            T* config = AsConfig<T>(asset);
            if (!config) return;
            c.BindInterfacesAndSelfTo<T, Interfaces...>().FromInstance(*config);
            c.QueueForInject(*config);
        });
    }
    // Binds the resource config asset `name`; false (with an error line) when it is missing or its type has
    // no binder.
    static bool BindResource(std::string_view name, platform::di::DiContainer& container);

private:
    template <class T>
    static T* AsConfig(platform::assets::ConfigAsset& asset);
    static void Add(std::string configType, Binder binder);
};

}  // namespace Tolmo::Modules

#include "platform/assets/ConfigAsset.h"

template <class T>
T* Tolmo::Modules::ConfigBinders::AsConfig(platform::assets::ConfigAsset& asset) {
    return asset.As<T>();
}
