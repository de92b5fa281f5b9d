/*
 * Turns module configurations into load commands and undoes those loads on unload. The boot takes
 * one sequence covering data and all configurations, while a single module is loaded by name
 * through GetModuleLoader or StartModuleLoad. The latter keeps a map of loads in progress, so
 * requests for the same name share one command until it completes. Both wrap the real load in
 * ModuleLoaderCommand, which passes on its result. Inject must run first, and the configurations
 * must outlive the commands made from them.
 */
#include "tolmo/modules/ModulesLoader.h"

#include <stdexcept>

#include "platform/engine/Check.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "tolmo/data/DataModel.h"
#include "tolmo/modules/MetaCoreInstaller.h"

namespace Tolmo::Modules {

void ModulesLoader::Inject(platform::di::DiContainer& container) {
    // Kept because the data models are resolved anew each time the boot sequence is built.
    m_container = &container;
    m_configs = &container.Resolve<LoaderConfigs>();
    m_macroCommandsFactory = &container.Resolve<Boot::MacroCommandsFactory>();
    m_loadByConfigFactory = &container.Resolve<LoadModuleByConfigCommand::Factory>();
}

std::shared_ptr<Boot::MacroCommand> ModulesLoader::GetModulesLoader(bool onStart) {
    auto sequence = m_macroCommandsFactory->Create(Boot::MacroCommandType::Sequence);
    // One step for all records: a broken record must not stop the other loads nor the modules' loading.
    sequence->Add(std::make_shared<Data::LoadAllDataCommand>(m_container->ResolveAll<Data::DataModel>()));
    for (LoadingModuleConfig* config : m_configs->Configs()) {
        // Each configuration gets a step whatever onStart is; the flag is handed on to the
        // command.
        sequence->Add(m_loadByConfigFactory->Create(*config, onStart));
    }
    return sequence;
}

namespace {

// Reports the configuration at the end of the frame its load completed in.
class ModuleLoaderCommand final : public Boot::AbstractCommand,
                                  public std::enable_shared_from_this<ModuleLoaderCommand> {
public:
    ModuleLoaderCommand(std::shared_ptr<Boot::AbstractCommand> load, const LoadingModuleConfig& config,
                        std::function<void(const LoadingModuleConfig*)> callback)
        : m_load(std::move(load)), m_config(config), m_callback(std::move(callback)) {}

    void Execute() override {
        // Subscribed before Execute, so a load that completes at once is not missed.
        m_loaded = m_load->Completed().Subscribe([this](Boot::ICommand&, bool result) { OnLoaded(result); });
        m_load->Execute();
    }
    std::string ToString() const override { return m_load->ToString(); }

private:
    void OnLoaded(bool result) {
        m_loaded.Disconnect();
        // Without a callback there is nothing to put off, so the result is reported in the same
        // call. StartModuleLoad takes this path.
        if (!m_callback) {
            OnCompleted(result);
            return;
        }
        // The pending frame callback shares ownership of this command, so it survives until the
        // end of the frame even if its owner lets go on hearing nothing more.
        auto keep = weak_from_this().lock();
        m_endOfFrame = platform::engine::Engine::Require().AddPhaseCallback(platform::engine::EnginePhase::EndOfFrame,
                                                                            [this, keep, result] {
                                                                                // The phase comes round every frame, so the
                                                                                // connection is cut on the first call to report just
                                                                                // once.
                                                                                m_endOfFrame.Disconnect();
                                                                                if (auto callback = m_callback)
                                                                                    callback(&m_config);
                                                                                // Completion follows the callback, so whoever waits
                                                                                // on the command finds the callback's work done; a
                                                                                // failed load still reports false.
                                                                                OnCompleted(result);
                                                                            });
    }

    std::shared_ptr<Boot::AbstractCommand> m_load;
    const LoadingModuleConfig& m_config;
    std::function<void(const LoadingModuleConfig*)> m_callback;
    platform::engine::Connection m_loaded;
    platform::engine::Connection m_endOfFrame;
};

}  // namespace

std::shared_ptr<Boot::AbstractCommand> ModulesLoader::GetModuleLoader(
    const std::string& moduleName, std::function<void(const LoadingModuleConfig*)> callback) {
    LoadingModuleConfig* config = GetLoadModuleConfig(moduleName);
    if (!config) return nullptr;
    // The false marks a load asked for by name, as opposed to one belonging to the boot's start.
    return std::make_shared<ModuleLoaderCommand>(m_loadByConfigFactory->Create(*config, false), *config,
                                                 std::move(callback));
}

std::shared_ptr<Boot::AbstractCommand> ModulesLoader::StartModuleLoad(const std::string& moduleName) {
    // A joiner gets the command already executing and must not execute it again.
    if (auto it = m_running.find(moduleName); it != m_running.end()) return it->second.command;
    auto command = GetModuleLoader(moduleName, nullptr);
    if (!command) return nullptr;
    RunningLoad& running = m_running[moduleName];
    running.command = command;
    // Subscribed before any joiner: the entry is gone when they hear the report, so a later show loads anew.
    running.completed = command->Completed().Subscribe([this, moduleName](Boot::ICommand&, bool) {
        auto it = m_running.find(moduleName);
        if (it == m_running.end()) return;
        RunningLoad gone = std::move(it->second);  // the handler now running stays alive with the event
        m_running.erase(it);
    });
    // Executed after the entry and its subscription exist. A load that completes at once removes
    // its entry during this call, so the local pointer is returned and the reference into the map
    // is not used again.
    command->Execute();
    return command;
}

LoadingModuleConfig* ModulesLoader::GetLoadModuleConfig(std::string_view moduleName) const {
    ENGINE_CHECK_V(m_configs, nullptr, "module configurations asked for before the loader was injected");
    LoadingModuleConfig* found = nullptr;
    for (LoadingModuleConfig* config : m_configs->Configs()) {
        if (config->Name() != moduleName) continue;
        // The search goes on after a match so that a duplicate is found: two configurations of one
        // name throw, wherever they stand in the list.
        if (found) throw std::logic_error("two module configurations are named " + std::string(moduleName));
        found = config;
    }
    return found;
}

void ModulesLoader::TryUnloadModule(const Module& module) {
    LoadingModuleConfig* config = GetLoadModuleConfig(module.TypeName());
    // A module with no configuration, or one not marked UnloadOnHide, stays loaded.
    if (!config || !config->HasMode(LoadingModuleConfig::Mode::UnloadOnHide)) return;
    if (config->IsAssetRefValid()) {
        // The instance is destroyed before the asset it was made from is released.
        if (Context* context = module.Context()) platform::engine::Object::Destroy(context->GetGameObject());
        if (config->ModuleRef().IsValid()) config->ModuleRef().ReleaseAsset();
    }
    auto& scenes = platform::engine::Engine::Require().Scenes();
    // Runs for template modules too; an empty scene list simply unloads nothing.
    for (const auto& settings : config->Scenes()) scenes.UnloadSceneAsync(settings.m_name);
}

}  // namespace Tolmo::Modules
