// The configuration of one module: its name, when it is loaded and unloaded, where it comes from (a
// template or scenes), its project-wide installer and configuration assets, and an optional validator
// that may refuse a show.
//
// Content describes one as JSON (inside the loader configuration's "configs"):
//   { "name": "ShopModule",                                 the module class's TypeName
//     "loadMode": "UnloadOnHide",                           "LoadOnStart" | "UnloadOnHide" | "All" or flags 2/4/6
//     "moduleRef": "<32 hex digits>",                       the module template, or
//     "scenes": [{"name": "Shop", "mode": "Additive"}],     the scenes that make it up
//     "installer": "ShopInstaller",                         a class registered in ModuleClassRegistry
//     "validator": "ShopValidator",                         likewise
//     "configs": ["ShopConfig"] }                           resource config assets, bound by ConfigBinders
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/di/DiContainer.h"
#include "platform/engine/Scene.h"
#include "tolmo/modules/BaseModule.h"
#include "tolmo/modules/ModuleShowValidator.h"
#include "tolmo/modules/PrefabModuleInstaller.h"
#include "tolmo/modules/ScriptableModuleInstaller.h"

namespace Tolmo::Modules {

struct SceneLoadingSettings {
    platform::engine::LoadSceneMode m_mode = platform::engine::LoadSceneMode::Additive;
    std::string m_name;
};

class LoadingModuleConfig {
public:
    enum class Mode : uint32_t { LoadOnStart = 2, UnloadOnHide = 4, All = 6 };
    // Registers one configuration asset under its class and interfaces and queues it for injection.
    using ConfigBinding = std::function<void(platform::di::DiContainer&)>;

    LoadingModuleConfig() = default;
    LoadingModuleConfig(const LoadingModuleConfig&) = delete;
    LoadingModuleConfig& operator=(const LoadingModuleConfig&) = delete;
    virtual ~LoadingModuleConfig() = default;

    // Not owned unless made from content (then the config keeps them).
    ModuleShowValidator* m_validator = nullptr;
    ScriptableModuleInstaller* m_installer = nullptr;
    std::vector<ConfigBinding> m_configs;
    std::string m_name = "ModuleName";
    Mode m_loadMode = Mode::UnloadOnHide;
    std::vector<SceneLoadingSettings> m_scenes;
    ModuleAssetReference m_moduleRef;

    // Throws std::invalid_argument naming what is wrong.
    static std::unique_ptr<LoadingModuleConfig> FromJson(const nlohmann::json& description);

    // A configuration asset of class T (not owned), found project-wide as T and as each of Interfaces.
    template <class T, class... Interfaces>
    void AddConfig(T& config) {
        m_configs.push_back([&config](platform::di::DiContainer& c) {
            c.BindInterfacesAndSelfTo<T, Interfaces...>().FromInstance(config);
            c.QueueForInject(config);
        });
    }

    bool HasMode(Mode mode) const { return (static_cast<uint32_t>(m_loadMode) & static_cast<uint32_t>(mode)) != 0; }
    bool LoadOnStart() const { return HasMode(Mode::LoadOnStart); }
    const std::string& Name() const { return m_name; }
    Mode LoadMode() const { return m_loadMode; }
    virtual const std::vector<SceneLoadingSettings>& Scenes() const { return m_scenes; }
    // A template reference is present and names an entry of the catalogue.
    bool IsAssetRefValid() const;
    const ModuleAssetReference& ModuleRef() const { return m_moduleRef; }
    ModuleAssetReference& ModuleRef() { return m_moduleRef; }

    void InstallConfigs(platform::di::DiContainer& container);
    void InstallBindings(platform::di::DiContainer& container);
    // When the configuration receives its dependencies: the validator is queued for injection.
    void Init(platform::di::DiContainer& container);
    void Inject(platform::di::DiContainer& container) { Init(container); }
    bool IsCanShow(const BaseModule::AbstractArgs* args) const;

private:
    std::unique_ptr<ModuleShowValidator> m_ownedValidator;
    std::unique_ptr<ScriptableModuleInstaller> m_ownedInstaller;
};

}  // namespace Tolmo::Modules
