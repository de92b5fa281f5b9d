/*
 * Assembles the project-wide container and the bindings the boot relies on. The hook added by
 * AddHookTo runs at the start of ProjectContext::Install, creates the two boot installers, reads
 * the optional configuration resource and sorts the lists that Install then walks. That resource
 * names component installers as text, and FromJson turns the names into objects through a
 * process-wide registry. The hook must therefore be added before Install, and the named classes
 * registered before the resource is read.
 */
#include "tolmo/boot/CoreInstaller.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/assets/ConfigAsset.h"
#include "platform/assets/Resources.h"
#include "platform/di/SignalBus.h"
#include "platform/store/IKeyValueStore.h"
#include "tolmo/ads/Ads.h"
#include "tolmo/ads/TolmoAdsSimulator.h"
#include "tolmo/analytics/Analytics.h"
#include "tolmo/boot/CoreLoader.h"
#include "tolmo/data/Storage.h"

namespace Tolmo::Boot {

using platform::di::DiContainer;

ProjectContext::~ProjectContext() {
    // Members are destroyed in reverse order, which would free the owned installers before the
    // container. Disposing here tears the container down while they still exist.
    m_container.Dispose();
}

void ProjectContext::Install() {
    // Hooks finish before any list is read, because they may insert and reorder entries.
    for (auto& hook : m_hooks) hook(m_lists);
    for (auto* installer : m_lists.installers) m_container.Install(*installer);
    for (auto* installer : m_lists.configInstallers) m_container.Install(*installer);
    for (auto* installer : m_lists.componentInstallers) m_container.Install(*installer);
    // Roots wait until every installer has run, so they can depend on bindings made by the last
    // one.
    m_container.ResolveRoots();
    m_container.Initialize();
}

void CoreInstaller::InstallBindings() {
    DiContainer& c = Container();
    c.BindSignalBus();
    c.Bind<ActionCommand::Factory>().AsSingle();
    c.Bind<SequenceCommand::Factory>().AsSingle();
    c.Bind<ParallelCommand::Factory>().AsSingle();
    // The composite factory keeps references to both resolved factories, so those singletons must
    // live as long as it does.
    c.Bind<MacroCommandsFactory>()
        .FromMethod([](DiContainer& c) {
            return std::make_unique<CustomMacroCommandsFactory>(c.Resolve<SequenceCommand::Factory>(),
                                                                c.Resolve<ParallelCommand::Factory>());
        })
        .AsSingle();
    c.Bind<Data::IStorage>()
        .FromMethod([](DiContainer& c) {
            // The key-value store is not bound in this installer; it has to be bound elsewhere
            // before the storage is first resolved.
            return std::make_unique<Data::Storage>(c.Resolve<platform::store::IKeyValueStore>());
        })
        .AsSingle();
    // Until an SDK adapter replaces it, rewarded videos are simulated.
    c.Bind<Ads::TolmoAdsSimulationConfig>().AsSingle();
    c.Bind<Ads::IAds>().To<Ads::TolmoAdsSimulator>().AsSingle();
    // The bus is resolved during installation, so BindSignalBus has to come earlier in this
    // method.
    c.Resolve<platform::di::SignalBus>().DeclareSignal<Ads::AdsInitedSignal>().OptionalSubscriber();
    c.Bind<Analytics::IAnalytics>().To<Analytics::TolmoAnalitycsDummy>().AsSingle();
}

void CoreLoadingInstaller::InstallBindings() {
    DiContainer& c = Container();
    c.Bind<IWaitersController>().To<WaitersController>().AsSingle().NonLazy();
    c.Bind<AppSubLoadersController>().AsSingle().NonLazy();
    c.BindInstance(false).WithId(WaitersController::AUTO_START_WAITERS_ID);
}

void CoreLoadingInstaller::AddHookTo(ProjectContext& context) {
    // The type has to be known before the hook calls Load.
    CoreLoaderConfigs::RegisterConfigType();
    context.AddPreInstallHook([](InstallerLists& lists) {
        auto core = std::make_unique<CoreInstaller>();
        auto loading = std::make_unique<CoreLoadingInstaller>();
        // A list holding {X} becomes {CoreInstaller, CoreLoadingInstaller, X}. The raw pointers
        // stay valid when the unique_ptrs move into the owned list, since the objects themselves
        // do not move.
        lists.installers.insert(lists.installers.begin(), {core.get(), loading.get()});
        lists.owned.push_back(std::move(core));
        lists.owned.push_back(std::move(loading));

        if (CoreLoaderConfigs* configs = CoreLoaderConfigs::Load()) {
            lists.configInstallers.push_back(configs);
            lists.componentInstallers.insert(lists.componentInstallers.end(), configs->m_installers.begin(),
                                             configs->m_installers.end());
        }
        // A stable sort keeps installers that compare equal in their listed order, so component
        // installers from the resource stay behind equal ones that were already there.
        std::stable_sort(lists.configInstallers.begin(), lists.configInstallers.end(),
                         OrderExtension::Less<platform::di::ConfigInstaller>);
        std::stable_sort(lists.componentInstallers.begin(), lists.componentInstallers.end(),
                         OrderExtension::Less<platform::di::ComponentInstaller>);
    });
}

void CoreLoaderConfigs::InstallBindings() {
    Container().BindInstance(*this);
}

CoreLoaderConfigs* CoreLoaderConfigs::Load() {
    return platform::assets::Resources::Load<CoreLoaderConfigs>(kResourceName);
}

// An empty object gives a configuration without installers. Names keep their order, a name listed
// twice makes two installers, and a name that is not a string makes the JSON library throw its own
// type error.
std::unique_ptr<CoreLoaderConfigs> CoreLoaderConfigs::FromJson(const nlohmann::json& document) {
    if (!document.is_object()) throw std::invalid_argument("CoreLoaderConfigs is a JSON object");
    auto configs = std::make_unique<CoreLoaderConfigs>();
    for (const auto& [field, value] : document.items()) {
        if (field != "installers") throw std::invalid_argument("unknown CoreLoaderConfigs field \"" + field + "\"");
        for (const auto& name : value) {
            auto installer = ComponentInstallerRegistry::Make(name.get<std::string>());
            if (!installer) {
                throw std::invalid_argument("no component installer class \"" + name.get<std::string>() + "\"");
            }
            // The raw pointer is taken before the move empties the unique_ptr; m_owned then keeps
            // the object alive for it.
            configs->m_installers.push_back(installer.get());
            configs->m_owned.push_back(std::move(installer));
        }
    }
    return configs;
}

void CoreLoaderConfigs::RegisterConfigType() {
    platform::assets::ConfigTypeRegistry::Register<CoreLoaderConfigs>(kConfigType, &CoreLoaderConfigs::FromJson);
}

namespace {
// A function-local static is built on first use, so classes can register during static
// initialisation in any order. The transparent comparator lets Make search with a string_view
// without building a string.
std::map<std::string, ComponentInstallerRegistry::Maker, std::less<>>& InstallerMakers() {
    static std::map<std::string, ComponentInstallerRegistry::Maker, std::less<>> makers;
    return makers;
}
}  // namespace

void ComponentInstallerRegistry::Register(std::string name, Maker maker) {
    // Registering a name again replaces its earlier maker.
    InstallerMakers()[std::move(name)] = std::move(maker);
}

std::unique_ptr<platform::di::ComponentInstaller> ComponentInstallerRegistry::Make(std::string_view name) {
    auto it = InstallerMakers().find(name);
    // An empty maker counts as an unknown name, since calling it would throw.
    return it != InstallerMakers().end() && it->second ? it->second() : nullptr;
}

}  // namespace Tolmo::Boot
