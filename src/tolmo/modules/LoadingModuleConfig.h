// The configuration of one module: its name, when it is loaded and unloaded, where it comes from (a
// template or scenes), its project-wide installer and configuration assets, and an optional validator
// that may refuse a show.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/di/DiContainer.h"
#include "platform/engine/Scene.h"
#include "tolmo/modules/BaseModule.h"
#include "tolmo/modules/ScriptableModuleInstaller.h"

namespace Tolmo::Modules {

// Decides whether a module may be shown with given arguments.
class ModuleShowValidator {
public:
    virtual ~ModuleShowValidator() = default;
    // A validator with dependencies takes them here (it is queued for injection with its module config).
    virtual void Inject(platform::di::DiContainer& /*container*/) {}
    virtual bool CanShow(const BaseModule::AbstractArgs* args) = 0;
};

struct SceneLoadingSettings {
    platform::engine::LoadSceneMode m_mode = platform::engine::LoadSceneMode::Additive;
    std::string m_name;
};

class LoadingModuleConfig {
public:
    enum class Mode : uint32_t { LoadOnStart = 2, UnloadOnHide = 4, All = 6 };
    // Registers one configuration asset under its class and interfaces and queues it for injection.
    using ConfigBinding = std::function<void(platform::di::DiContainer&)>;

    ModuleShowValidator* m_validator = nullptr;
    ScriptableModuleInstaller* m_installer = nullptr;
    std::vector<ConfigBinding> m_configs;
    std::string m_name = "ModuleName";
    Mode m_loadMode = Mode::UnloadOnHide;
    std::vector<SceneLoadingSettings> m_scenes;
    // Asset key of the module's object template; empty when the module is made of scenes.
    std::string m_moduleRef;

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
    bool IsAssetRefValid() const;
    const std::string& ModuleRef() const { return m_moduleRef; }

    virtual ~LoadingModuleConfig() = default;

    void InstallConfigs(platform::di::DiContainer& container);
    void InstallBindings(platform::di::DiContainer& container);
    // When the configuration receives its dependencies: the validator is queued for injection.
    void Init(platform::di::DiContainer& container);
    void Inject(platform::di::DiContainer& container) { Init(container); }
    bool IsCanShow(const BaseModule::AbstractArgs* args) const;
};

}  // namespace Tolmo::Modules
