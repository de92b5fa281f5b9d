#include "tolmo/modules/MetaCoreInstaller.h"

#include <algorithm>

#include "platform/assets/Resources.h"
#include "platform/di/SignalBus.h"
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
#include "tolmo/util/AssetsProvider.h"

namespace Tolmo::Modules {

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
    c.Bind<LoadModuleByConfigCommand::Factory>().AsSingle();
    c.Bind<HideModuleOperationFactory>().AsSingle();
    c.Bind<ShowModuleOperationFactory>().AsSingle();
    auto& signals = c.Resolve<platform::di::SignalBus>();
    signals.DeclareSignal<ShowModuleSignal>().OptionalSubscriber();
    signals.DeclareSignal<HideModuleSignal>().OptionalSubscriber();
    c.Bind<PreloadAssetsCommand::Factory>().AsSingle();
    c.Decorate<Ads::IAds>().With<Ads::TolmoAdsProxy>();
    c.Decorate<Analytics::IAnalytics>().With<Analytics::TolmoAnalyticsProxy>();
}

void LoaderConfigs::InstallBindings() {
    DiContainer& c = Container();
    c.BindInstance(*this);
    c.Bind<ModulesController>().AsSingle();
    c.Bind<ModulesContainer>().AsSingle();
    c.Bind<ModulesLoader>().AsSingle();
    if (!c.HasBinding<Util::AssetsProvider>()) c.Bind<Util::AssetsProvider>().AsSingle();
    for (LoadingModuleConfig* config : m_configs) config->InstallConfigs(c);
    for (LoadingModuleConfig* config : m_configs) config->InstallBindings(c);
    for (LoadingModuleConfig* config : m_configs) c.QueueForInject(*config);
    c.Install(m_metaCore);
}

void LoaderConfigs::AddHookTo(Boot::ProjectContext& context) {
    context.AddPreInstallHook([](Boot::InstallerLists& lists) {
        LoaderConfigs* configs = platform::assets::Resources::Load<LoaderConfigs>(kResourceName);
        if (!configs) {
            auto fallback = std::make_unique<LoaderConfigs>();
            configs = fallback.get();
            lists.owned.push_back(std::move(fallback));
        }
        lists.configInstallers.insert(lists.configInstallers.begin(), configs);
        std::stable_sort(lists.configInstallers.begin(), lists.configInstallers.end(),
                         Boot::OrderExtension::Less<platform::di::ConfigInstaller>);
    });
}

LoaderConfigs* LoaderConfigs::Find(const Boot::InstallerLists& lists) {
    for (auto* installer : lists.configInstallers) {
        if (auto* configs = dynamic_cast<LoaderConfigs*>(installer)) return configs;
    }
    return nullptr;
}

}  // namespace Tolmo::Modules
