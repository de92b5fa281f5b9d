#include "tolmo/modules/MetaCoreInstaller.h"

#include <algorithm>

#include "platform/assets/Resources.h"
#include "tolmo/analytics/Analytics.h"
#include "tolmo/data/user/User.h"
#include "tolmo/modules/ModulesAppSubLoader.h"

namespace Tolmo::Modules {

using platform::di::DiContainer;

void MetaCoreInstaller::InstallBindings() {
    DiContainer& c = Container();
    Data::DataModel::BindData<::Modules::Core::Modules::Scripts::Model::User::User>(c);
    AutoBindDataModels::BindAll(c);
    c.Bind<Boot::IAppSubLoader>().To<ModulesAppSubLoader>().AsSingle();
    c.Bind<Data::LoadDataCommand::Factory>().AsSingle();
    c.Bind<Data::SaveDataCommand::Factory>().AsSingle();
    c.Bind<PreloadAssetsCommand::Factory>().AsSingle();
    c.Decorate<Analytics::IAnalytics>().With<Analytics::TolmoAnalyticsProxy>();
}

void LoaderConfigs::InstallBindings() {
    DiContainer& c = Container();
    c.BindInstance(*this);
    c.Bind<ModulesLoader>().AsSingle();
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

}  // namespace Tolmo::Modules
