/*
 * Builds a module's configuration from JSON and applies it to a dependency container. FromJson
 * checks the fields one by one and throws on the first it cannot accept, so a caller gets either a
 * complete configuration or none. InstallConfigs and InstallBindings later run the stored binders
 * and the installer, and Init queues the validator for injection, which IsCanShow then consults.
 * Installer and validator are optional, and each of these steps copes with their absence.
 */
#include "tolmo/modules/LoadingModuleConfig.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/assets/AssetSystem.h"

namespace Tolmo::Modules {

using nlohmann::json;

namespace {

// Accepts a mode as flags or as a name. The flags combine bitwise: 6 is 2 | 4, so HasMode answers
// true for both LoadOnStart and UnloadOnHide, while 0 or 3 is refused.
LoadingModuleConfig::Mode ModeFrom(const json& value) {
    using Mode = LoadingModuleConfig::Mode;
    // The JSON parser stores non-negative integers as unsigned, so -2 and 2.0 both fail this test
    // and end at the throw below.
    if (value.is_number_unsigned()) {
        const auto flags = value.get<uint32_t>();
        if (flags == 2 || flags == 4 || flags == 6) return static_cast<Mode>(flags);
    } else if (value.is_string()) {
        const auto name = value.get<std::string>();
        if (name == "LoadOnStart") return Mode::LoadOnStart;
        if (name == "UnloadOnHide") return Mode::UnloadOnHide;
        if (name == "All") return Mode::All;
    }
    throw std::invalid_argument("loadMode " + value.dump() + " is not LoadOnStart, UnloadOnHide or All");
}

platform::engine::LoadSceneMode SceneModeFrom(const std::string& name) {
    if (name == "Additive") return platform::engine::LoadSceneMode::Additive;
    if (name == "Single") return platform::engine::LoadSceneMode::Single;
    throw std::invalid_argument("scene mode \"" + name + "\" is not Additive or Single");
}

}  // namespace

std::unique_ptr<LoadingModuleConfig> LoadingModuleConfig::FromJson(const json& description) {
    if (!description.is_object()) throw std::invalid_argument("a module configuration is a JSON object");
    auto config = std::make_unique<LoadingModuleConfig>();
    for (const auto& [field, value] : description.items()) {
        if (field == "name") {
            config->m_name = value.get<std::string>();
        } else if (field == "loadMode") {
            config->m_loadMode = ModeFrom(value);
        } else if (field == "moduleRef") {
            config->m_moduleRef = ModuleAssetReference(value.get<std::string>());
        } else if (field == "scenes") {
            for (const auto& scene : value) {
                SceneLoadingSettings settings;
                settings.m_name = scene.at("name").get<std::string>();
                // Without a "mode" the scene keeps the Additive default of SceneLoadingSettings.
                if (scene.contains("mode")) settings.m_mode = SceneModeFrom(scene.at("mode").get<std::string>());
                config->m_scenes.push_back(std::move(settings));
            }
        } else if (field == "installer") {
            const auto name = value.get<std::string>();
            // The unique_ptr owns the installer and m_installer only points at it. The rest of the
            // class uses the plain pointer, so an installer set from code and one made here work
            // alike.
            config->m_ownedInstaller = ModuleClassRegistry::MakeInstaller(name);
            if (!config->m_ownedInstaller) throw std::invalid_argument("no module installer class \"" + name + "\"");
            config->m_installer = config->m_ownedInstaller.get();
        } else if (field == "validator") {
            const auto name = value.get<std::string>();
            config->m_ownedValidator = ModuleClassRegistry::MakeValidator(name);
            if (!config->m_ownedValidator) throw std::invalid_argument("no module validator class \"" + name + "\"");
            config->m_validator = config->m_ownedValidator.get();
        } else if (field == "configs") {
            for (const auto& name : value) {
                // The name is copied into the binder because the JSON may be gone when it runs.
                // The asset is not looked up here but when InstallConfigs calls the binder, so a
                // wrong asset name does not show up while parsing.
                config->m_configs.push_back([name = name.get<std::string>()](platform::di::DiContainer& c) {
                    ConfigBinders::BindResource(name, c);
                });
            }
        } else {
            throw std::invalid_argument("unknown module configuration field \"" + field + "\"");
        }
    }
    return config;
}

// False for a configuration that lists only scenes, since its reference has an empty GUID. The
// GUID is tested first, so the runtime key is asked about only when there is one.
bool LoadingModuleConfig::IsAssetRefValid() const {
    return !m_moduleRef.AssetGUID().empty() && m_moduleRef.RuntimeKeyIsValid();
}

void LoadingModuleConfig::InstallConfigs(platform::di::DiContainer& container) {
    for (const auto& bind : m_configs) bind(container);
}

void LoadingModuleConfig::InstallBindings(platform::di::DiContainer& container) {
    if (m_installer) m_installer->InstallBindings(container);
}

void LoadingModuleConfig::Init(platform::di::DiContainer& container) {
    if (m_validator) container.QueueForInject(*m_validator);
}

// A configuration without a validator allows every show.
bool LoadingModuleConfig::IsCanShow(const BaseModule::AbstractArgs* args) const {
    return !m_validator || m_validator->CanShow(args);
}

}  // namespace Tolmo::Modules
