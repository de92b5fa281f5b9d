// The modules sub-loader of the boot: sets up localisation and the display, preloads the assets labelled
// for it, loads every stored record and the modules marked for loading at start, waits for the modules
// that hold the loading screen, shows the main module and finishes.
#pragma once

#include <functional>
#include <memory>

#include "platform/di/DiFwd.h"
#include "platform/engine/EngineFwd.h"
#include "platform/engine/Event.h"
#include "platform/rx/ReactiveProperty.h"
#include "tolmo/base/Command.h"
#include "tolmo/boot/CoreLoader.h"
#include "tolmo/modules/ModulesFwd.h"
#include "tolmo/util/AssetsProvider.h"

namespace Tolmo::Modules {

// Asks the asset provider to preload and completes once it reports that preloading has finished.
class PreloadAssetsCommand final : public Boot::AbstractCommand {
public:
    explicit PreloadAssetsCommand(Util::AssetsProvider& provider) : m_provider(provider) {}
    void Execute() override;
    std::string ToString() const override { return "PreloadAssetsCommand"; }

    class Factory {
    public:
        void Inject(platform::di::DiContainer& container);
        std::shared_ptr<PreloadAssetsCommand> Create() const {
            return std::make_shared<PreloadAssetsCommand>(*m_provider);
        }

    private:
        Util::AssetsProvider* m_provider = nullptr;
    };

private:
    Util::AssetsProvider& m_provider;
    platform::engine::Connection m_connection;
};

class ModulesAppSubLoader final : public Boot::IAppSubLoader {
public:
    // The language source holding the texts' parameters; the boot makes sure the localisation has it.
    static constexpr const char* kLanguageParamsSource = "LanguageParams";
    // The language chosen when the device's language is not among the supported ones.
    static constexpr const char* kFallbackLanguage = "English";

    void Inject(platform::di::DiContainer& container);
    const platform::rx::IReadOnlyReactiveProperty<float>& LoadingProgress() const override { return m_loadingProgress; }
    std::shared_ptr<Boot::AbstractCommand> GetLoader() override;

    // Adds the parameters source when missing, refreshes the sources and makes the supported language that
    // matches the device's current (else English).
    static void InitLocalization();

private:
    void Load(std::function<void(bool)> callback);
    platform::engine::Routine LoadRoutine();

    ModulesController* m_modulesController = nullptr;
    PreloadAssetsCommand::Factory* m_preloadFactory = nullptr;
    Boot::ActionCommand::Factory* m_actionFactory = nullptr;
    platform::rx::ReactiveProperty<float> m_loadingProgress{0.0f};
    std::function<void(bool)> m_callback;
    platform::engine::Ref<platform::engine::GameObject> m_host;
};

}  // namespace Tolmo::Modules
