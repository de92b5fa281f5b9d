/*
 * Keeps process-wide tables that turn names found in content into code: makers for installers and
 * validators, and binders for configuration assets. Registration fills the tables, and the Make
 * functions and BindResource look names up in them, so a class must be registered before content
 * that names it is processed. It also guards an installer's access to the container it was given
 * by InstallBindings.
 */
#include "tolmo/modules/ScriptableModuleInstaller.h"

#include <cstdlib>
#include <map>

#include "platform/assets/Resources.h"
#include "platform/engine/Log.h"
#include "tolmo/modules/ModuleShowValidator.h"

namespace Tolmo::Modules {

platform::di::DiContainer& ScriptableModuleInstaller::Container() const {
    if (!m_container) {
        ENGINE_FAIL("the module installer has not been installed yet; call Container() from InstallBindings on");
        // No container to hand out: going on would write through a null reference.
        std::abort();
    }
    return *m_container;
}

namespace {

// The transparent std::less<> lets find take a string_view without building a std::string for each
// lookup.
struct Classes {
    std::map<std::string, ModuleClassRegistry::InstallerMaker, std::less<>> installers;
    std::map<std::string, ModuleClassRegistry::ValidatorMaker, std::less<>> validators;
    std::map<std::string, ConfigBinders::Binder, std::less<>> binders;
};

// A function-local static is constructed on first use, so registrations made during static
// initialisation work whatever order the source files are initialised in.
Classes& Registry() {
    static Classes classes;
    return classes;
}

}  // namespace

// Registering a name again replaces the earlier maker.
void ModuleClassRegistry::RegisterInstaller(std::string name, InstallerMaker maker) {
    Registry().installers[std::move(name)] = std::move(maker);
}

void ModuleClassRegistry::RegisterValidator(std::string name, ValidatorMaker maker) {
    Registry().validators[std::move(name)] = std::move(maker);
}

std::unique_ptr<ScriptableModuleInstaller> ModuleClassRegistry::MakeInstaller(std::string_view name) {
    auto it = Registry().installers.find(name);
    // An empty maker counts as unknown: calling an empty std::function would throw instead of
    // giving null.
    return it != Registry().installers.end() && it->second ? it->second() : nullptr;
}

std::unique_ptr<ModuleShowValidator> ModuleClassRegistry::MakeValidator(std::string_view name) {
    auto it = Registry().validators.find(name);
    return it != Registry().validators.end() && it->second ? it->second() : nullptr;
}

void ConfigBinders::Add(std::string configType, Binder binder) {
    Registry().binders[std::move(configType)] = std::move(binder);
}

bool ConfigBinders::BindResource(std::string_view name, platform::di::DiContainer& container) {
    auto* asset = platform::assets::Resources::Load<platform::assets::ConfigAsset>(name);
    if (!asset) {
        platform::engine::Log::Error("The configuration asset '" + std::string(name) + "' is not among the resources");
        return false;
    }
    // The binder is chosen by the type the asset reports, not by its resource name, so several
    // assets of one type share a binder.
    auto it = Registry().binders.find(asset->ConfigType());
    if (it == Registry().binders.end()) {
        platform::engine::Log::Error("The configuration asset '" + std::string(name) + "' is of type '" +
                                     asset->ConfigType() + "', which has no project-wide binding");
        return false;
    }
    it->second(*asset, container);
    return true;
}

}  // namespace Tolmo::Modules
