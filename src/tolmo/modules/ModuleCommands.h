// The commands that load modules: a scene through the container-aware loader, a module's scene (whose
// parts are bound in the scene's container), a module's template (instantiated as an object context), and
// a module by its configuration.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/assets/AsyncOperationHandle.h"
#include "platform/assets/ObjectTemplate.h"
#include "platform/di/DiContainer.h"
#include "platform/engine/Event.h"
#include "tolmo/base/Command.h"
#include "tolmo/modules/LoadingModuleConfig.h"
#include "tolmo/modules/SceneContext.h"

namespace Tolmo::Modules {

// Loads one scene and completes once that scene (not just any) has been loaded; false when the build
// has no such scene.
class LoadSceneCommand : public Boot::AbstractCommand {
public:
    LoadSceneCommand(SceneContextLoader& loader, SceneLoadingSettings settings)
        : m_loader(loader), m_settings(std::move(settings)) {}
    void Execute() override;
    std::string ToString() const override { return "LoadSceneCommand"; }

    class Factory {
    public:
        void Inject(platform::di::DiContainer& container) { m_loader = &container.Resolve<SceneContextLoader>(); }
        std::shared_ptr<LoadSceneCommand> Create(SceneLoadingSettings settings) const {
            return std::make_shared<LoadSceneCommand>(*m_loader, std::move(settings));
        }

    private:
        SceneContextLoader* m_loader = nullptr;
    };

protected:
    // Handed to the scene's context; none for a plain scene.
    virtual SceneBindings ExtraBindings() const { return {}; }

private:
    SceneContextLoader& m_loader;
    SceneLoadingSettings m_settings;
    platform::engine::Connection m_loaded;
};

// A module's scene: the state behaviours and module parts found under its roots are bound in its container.
class LoadModuleSceneCommand final : public LoadSceneCommand {
public:
    using LoadSceneCommand::LoadSceneCommand;
    std::string ToString() const override { return "LoadModuleSceneCommand"; }

    class Factory {
    public:
        void Inject(platform::di::DiContainer& container) { m_loader = &container.Resolve<SceneContextLoader>(); }
        std::shared_ptr<LoadModuleSceneCommand> Create(SceneLoadingSettings settings) const {
            return std::make_shared<LoadModuleSceneCommand>(*m_loader, std::move(settings));
        }

    private:
        SceneContextLoader* m_loader = nullptr;
    };

protected:
    SceneBindings ExtraBindings() const override;
};

// Loads a module's template through its reference and instantiates it as an object context in a child
// container of the project's; completes with false when the template cannot be loaded or built.
class LoadModulePrefabCommand final : public Boot::AbstractCommand,
                                      public std::enable_shared_from_this<LoadModulePrefabCommand> {
public:
    LoadModulePrefabCommand(ModuleAssetReference& moduleRef, platform::di::DiContainer& project)
        : m_moduleRef(moduleRef), m_project(project) {}
    void Execute() override;
    std::string ToString() const override { return "LoadModulePrefabCommand"; }

    // The module's instance once loaded.
    platform::engine::GameObject* Instance() const { return m_instance.Get(); }

    class Factory {
    public:
        void Inject(platform::di::DiContainer& container) { m_project = &container; }
        std::shared_ptr<LoadModulePrefabCommand> Create(ModuleAssetReference& moduleRef) const {
            return std::make_shared<LoadModulePrefabCommand>(moduleRef, *m_project);
        }

    private:
        platform::di::DiContainer* m_project = nullptr;
    };

private:
    void OnLoaded(const platform::assets::AsyncOperationHandle<platform::assets::ObjectTemplate>& handle);

    ModuleAssetReference& m_moduleRef;
    platform::di::DiContainer& m_project;
    platform::engine::Ref<platform::engine::GameObject> m_instance;
    platform::engine::Connection m_loaded;
};

// Loads a module from its configuration: its template, else its scenes in order. At start, a module not
// marked LoadOnStart completes with true at once.
class LoadModuleByConfigCommand final : public Boot::AbstractCommand {
public:
    LoadModuleByConfigCommand(LoadingModuleConfig& config, bool onStart, Boot::MacroCommandsFactory& macros,
                              const LoadModuleSceneCommand::Factory& scenes,
                              const LoadModulePrefabCommand::Factory& prefabs)
        : m_config(config), m_onStart(onStart), m_macros(macros), m_scenes(scenes), m_prefabs(prefabs) {}
    void Execute() override;
    std::string ToString() const override { return "LoadModuleByConfigCommand"; }
    const LoadingModuleConfig& Config() const { return m_config; }

    class Factory {
    public:
        void Inject(platform::di::DiContainer& container) {
            m_macros = &container.Resolve<Boot::MacroCommandsFactory>();
            m_scenes = &container.Resolve<LoadModuleSceneCommand::Factory>();
            m_prefabs = &container.Resolve<LoadModulePrefabCommand::Factory>();
        }
        std::shared_ptr<LoadModuleByConfigCommand> Create(LoadingModuleConfig& config, bool onStart) const {
            return std::make_shared<LoadModuleByConfigCommand>(config, onStart, *m_macros, *m_scenes, *m_prefabs);
        }

    private:
        Boot::MacroCommandsFactory* m_macros = nullptr;
        LoadModuleSceneCommand::Factory* m_scenes = nullptr;
        LoadModulePrefabCommand::Factory* m_prefabs = nullptr;
    };

private:
    LoadingModuleConfig& m_config;
    bool m_onStart;
    Boot::MacroCommandsFactory& m_macros;
    const LoadModuleSceneCommand::Factory& m_scenes;
    const LoadModulePrefabCommand::Factory& m_prefabs;
    std::shared_ptr<Boot::MacroCommand> m_sequence;
    platform::engine::Connection m_completed;
};

// Binds the parts found under a module's roots in the module's container: every state behaviour of every
// animator, then the module parts by kind (module, view, interface; any other part is logged as "Unknown
// base type for " and left out), then the Registrator that announces the module to the controller once the
// container is initialised.
void BindModuleParts(platform::di::DiContainer& container, const std::vector<platform::engine::GameObject*>& roots);

}  // namespace Tolmo::Modules
