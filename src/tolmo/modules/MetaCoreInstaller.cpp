/*
 * Puts the modules framework into the project's container and builds its two configuration
 * installers from JSON. AddHookTo registers the configuration types and a pre-install hook, which
 * places the loaded LoaderConfigs, or an empty one, among the project's installers. When that
 * installer runs, it binds the module services, then the modules' own configurations, and last the
 * bindings of MetaCoreInstaller. The hook therefore has to be added before the project's
 * installers are collected.
 */
#include "tolmo/modules/MetaCoreInstaller.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/assets/ConfigAsset.h"
#include "platform/assets/Resources.h"
#include "platform/di/SignalBus.h"
#include "platform/engine/Log.h"
#include "tolmo/ads/Ads.h"
#include "tolmo/ads/TolmoAdsProxy.h"
#include "tolmo/analytics/Analytics.h"
#include "tolmo/data/user/User.h"
#include "tolmo/modules/ModuleCommands.h"
#include "tolmo/modules/ModuleOperations.h"
#include "tolmo/modules/ModulesAppSubLoader.h"
#include "tolmo/modules/ModulesContainer.h"
#include "tolmo/modules/ModulesController.h"
#include "tolmo/modules/ModulesLoader.h"
#include "tolmo/modules/SceneContext.h"
#include "tolmo/rewards/CoinsAwaiter.h"
#include "tolmo/ui/CoreUIConfig.h"
#include "tolmo/ui/UIManager.h"
#include "tolmo/ui/messageboards/Popups.h"
#include "tolmo/util/AssetsProvider.h"

namespace Tolmo::Modules {

using nlohmann::json;
using platform::di::DiContainer;

void MetaCoreInstaller::InstallBindings() {
    DiContainer& c = Container();
    Data::DataModel::BindData<::Modules::Core::Modules::Scripts::Model::User::User>(c);
    AutoBindDataModels::BindAll(c);
    c.Bind<Boot::IAppSubLoader>().To<ModulesAppSubLoader>().AsSingle();
    c.Bind<Data::LoadDataCommand::Factory>().AsSingle();
    c.Bind<Data::SaveDataCommand::Factory>().AsSingle();
    c.Bind<SceneContextLoader>().AsSingle();
    c.Bind<LoadSceneCommand::Factory>().AsSingle();
    c.Bind<LoadModuleSceneCommand::Factory>().AsSingle();
    c.Bind<LoadModulePrefabCommand::Factory>().AsSingle();
    c.Bind<LoadModuleByConfigCommand::Factory>().AsSingle();
    c.Bind<HideModuleOperationFactory>().AsSingle();
    c.Bind<ShowModuleOperationFactory>().AsSingle();
    c.Bind<HideLoadingOperation::Factory>().AsSingle();
    // Resolved during installation, not merely bound, so the SignalBus has to be available to this
    // container before this installer runs.
    auto& signals = c.Resolve<platform::di::SignalBus>();
    signals.DeclareSignal<ShowModuleSignal>().OptionalSubscriber();
    signals.DeclareSignal<HideModuleSignal>().OptionalSubscriber();
    c.Bind<PreloadAssetsCommand::Factory>().AsSingle();
    c.Decorate<Ads::IAds>().With<Ads::TolmoAdsProxy>();
    BindNotificationPresenter(c);
    c.Decorate<Analytics::IAnalytics>().With<Analytics::TolmoAnalyticsProxy>();
    signals.DeclareSignal<Rewards::CoinsAwaiter>().OptionalSubscriber();
}

void MetaCoreInstaller::BindNotificationPresenter(DiContainer& container) {
    // The manager and the UI configuration are resolved when a message is presented, so neither
    // has to be bound yet when this runs. The lambda keeps a reference to the container, which
    // must outlive the presenter.
    container.BindInstance(Ads::NotificationPresenter{[&container](const std::string& message) {
        using Core::UI::MessageBoards::NotificationPopupPanel;
        using Core::UI::MessageBoards::NotificationPopupPanelData;
        container.Resolve<UI::UIManager>().ShowPanel<NotificationPopupPanel>(
            std::make_shared<NotificationPopupPanelData>(message, container.Resolve<UI::CoreUIConfig>()));
    }});
}

// ---- LoaderConfigs ----

LoadingModuleConfig* LoaderConfigs::MainModuleConfig() const {
    // A configuration set directly wins over the name read from content. The name is looked up on
    // each call, so a module that code adds to m_configs after parsing is still found. The first
    // match counts, and a name without a match gives null.
    if (m_mainModuleConfig || m_mainModuleName.empty()) return m_mainModuleConfig;
    for (LoadingModuleConfig* config : m_configs) {
        if (config->Name() == m_mainModuleName) return config;
    }
    return nullptr;
}

void LoaderConfigs::InstallBindings() {
    DiContainer& c = Container();
    c.BindInstance(*this);
    c.Bind<ModulesController>().AsSingle();
    c.Bind<ModulesContainer>().AsSingle();
    c.Bind<ModulesLoader>().AsSingle();
    // An AssetsProvider bound earlier is kept; this one only fills the gap.
    if (!c.HasBinding<Util::AssetsProvider>()) c.Bind<Util::AssetsProvider>().AsSingle();
    // Separate passes, so InstallConfigs has run for every module before the first module's
    // InstallBindings. With modules A and B the order is A's configs, B's configs, A's bindings,
    // B's bindings, and then both are queued for injection.
    for (LoadingModuleConfig* config : m_configs) config->InstallConfigs(c);
    for (LoadingModuleConfig* config : m_configs) config->InstallBindings(c);
    for (LoadingModuleConfig* config : m_configs) c.QueueForInject(*config);
    c.Install(m_metaCore);
}

// Both fields may be absent, which leaves no main module and an empty list; an unknown field is
// refused, so a misspelt one does not pass unnoticed.
std::unique_ptr<LoaderConfigs> LoaderConfigs::FromJson(const json& document) {
    if (!document.is_object()) throw std::invalid_argument("LoaderConfigs is a JSON object");
    auto loader = std::make_unique<LoaderConfigs>();
    for (const auto& [field, value] : document.items()) {
        if (field == "mainModuleConfig") {
            if (!value.is_null()) loader->m_mainModuleName = value.get<std::string>();
        } else if (field == "configs") {
            for (const auto& description : value) {
                // The unique_ptr keeps each configuration at a fixed address, so the raw pointers
                // in m_configs stay valid while m_ownedConfigs grows. They live as long as this
                // LoaderConfigs.
                loader->m_ownedConfigs.push_back(LoadingModuleConfig::FromJson(description));
                loader->m_configs.push_back(loader->m_ownedConfigs.back().get());
            }
        } else {
            throw std::invalid_argument("unknown LoaderConfigs field \"" + field + "\"");
        }
    }
    return loader;
}

void LoaderConfigs::RegisterConfigTypes() {
    platform::assets::ConfigTypeRegistry::Register<LoaderConfigs>(kConfigType, &LoaderConfigs::FromJson);
    platform::assets::ConfigTypeRegistry::Register<ConfigsInstaller>(ConfigsInstaller::kConfigType,
                                                                     &ConfigsInstaller::FromJson);
}

void LoaderConfigs::AddHookTo(Boot::ProjectContext& context) {
    // Registered ahead of the hook, which loads a resource of each of these two types.
    RegisterConfigTypes();
    context.AddPreInstallHook([](Boot::InstallerLists& lists) {
        LoaderConfigs* configs = platform::assets::Resources::Load<LoaderConfigs>(kResourceName);
        if (!configs) {
            platform::engine::Log::Warning(std::string("The resource \"") + kResourceName +
                                           "\" is missing: the modules load with an empty default configuration");
            auto fallback = std::make_unique<LoaderConfigs>();
            // The raw pointer is taken before the move; lists.owned then keeps the fallback alive
            // for the installer list.
            configs = fallback.get();
            lists.owned.push_back(std::move(fallback));
        }
        lists.configInstallers.insert(lists.configInstallers.begin(), configs);
        if (auto* extra = platform::assets::Resources::Load<ConfigsInstaller>(ConfigsInstaller::kResourceName)) {
            lists.configInstallers.push_back(extra);
        }
        // Stable, so among installers that compare equal LoaderConfigs stays ahead of those
        // already listed and ConfigsInstaller stays behind them.
        std::stable_sort(lists.configInstallers.begin(), lists.configInstallers.end(),
                         Boot::OrderExtension::Less<platform::di::ConfigInstaller>);
    });
}

LoaderConfigs* LoaderConfigs::Find(const Boot::InstallerLists& lists) {
    for (auto* installer : lists.configInstallers) {
        // The list holds installers of several classes, so the cast picks out the first
        // LoaderConfigs, whatever position sorting gave it.
        if (auto* configs = dynamic_cast<LoaderConfigs*>(installer)) return configs;
    }
    return nullptr;
}

// ---- ConfigsInstaller ----

void ConfigsInstaller::InstallBindings() {
    for (const auto& bind : m_configs) bind(Container());
}

std::unique_ptr<ConfigsInstaller> ConfigsInstaller::FromJson(const json& document) {
    if (!document.is_object()) throw std::invalid_argument("ConfigsInstaller is a JSON object");
    auto installer = std::make_unique<ConfigsInstaller>();
    for (const auto& [field, value] : document.items()) {
        if (field != "configs") throw std::invalid_argument("unknown ConfigsInstaller field \"" + field + "\"");
        for (const auto& name : value) {
            // The name is read as a string here, so a value of another type throws while parsing.
            // BindResource gets it only when the installer runs, which is why the lambda holds its
            // own copy and does not refer to the document.
            installer->m_configs.push_back(
                [name = name.get<std::string>()](DiContainer& c) { ConfigBinders::BindResource(name, c); });
        }
    }
    return installer;
}

}  // namespace Tolmo::Modules
