/*
 * Fills the dependency container with the analytics dispatcher, the service managers and whatever
 * SDK services are still unbound. An installer first calls BindMissingSdks, then builds game
 * objects from templates, marks them to survive scene loads and binds the components found on
 * their roots. Those components are queued for injection rather than injected on the spot, so they
 * can depend on things that later installers bind. The SDK fallbacks are mostly factories that
 * resolve their own dependencies when they run. RegisterAnalyticsInstallers makes the installers
 * creatable by class name.
 */
#include "tolmo/ua/AnalyticsInstallers.h"

#include <stdexcept>

#include "platform/desktop/AmplitudeCollectorClient.h"
#include "platform/desktop/DesktopSdks.h"
#include "platform/di/DiContainer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "tolmo/analytics/AnalyticsManager.h"
#include "tolmo/analytics/TolmoAdsAnalytics.h"
#include "tolmo/boot/CoreInstaller.h"
#include "tolmo/ua/UAEventsController.h"

namespace Tolmo::Analytics {

using platform::di::DiContainer;
namespace sdk = platform::sdk;
namespace desktop = platform::desktop;

// Wraps a builder instead of a live object: no game object exists until the template is
// instantiated. T must be a component with a kTemplateKey, which names the object and is also
// listed beside the builder.
template <class T>
std::shared_ptr<const platform::assets::ObjectTemplate> ComponentTemplate() {
    return std::make_shared<platform::assets::ObjectTemplate>(
        [](platform::engine::Transform* parent) -> platform::engine::GameObject& {
            auto& object = platform::engine::GameObject::Create(T::kTemplateKey, parent);
            object.template AddComponent<T>();
            return object;
        },
        std::vector<std::string>{T::kTemplateKey});
}

namespace {

// Binds the template's root components that the installation knows, by their concrete type.
void BindManagerInstance(DiContainer& c, platform::engine::GameObject& root) {
    bool bound = false;
    // The pointer parameter is only a type tag from which T is deduced; it is never dereferenced,
    // so null is fine. A manager type absent from the root is skipped, and a root carrying several
    // gets them all bound.
    auto bind = [&]<class T>(T*) {
        if (T* component = root.GetComponent<T>()) {
            c.Bind<T>().FromInstance(*component).NonLazy();
            // The component already exists, so its dependencies arrive through the injection queue
            // and not through construction.
            c.QueueForInject(*component);
            bound = true;
        }
    };
    bind(static_cast<AmplitudeAnalyticsManager*>(nullptr));
    bind(static_cast<AppMetricaAnalyticsManager*>(nullptr));
    bind(static_cast<AppsflyerAnalyticsManager*>(nullptr));
    bind(static_cast<FacebookAnalyticsManager*>(nullptr));
    bind(static_cast<FirebaseAnalyticsManager*>(nullptr));
    // A new manager type has to be added to the list above, or its template ends here even though
    // the root carries the component.
    if (!bound) throw std::logic_error("an analytics template has no analytics manager on its root");
}

platform::engine::GameObject& MakeInstance(const platform::assets::ObjectTemplate& prefab) {
    // Injected with the roots, once every installer has bound what the managers need.
    platform::engine::GameObject* root = prefab.Instantiate();
    if (!root) throw std::logic_error("an analytics template could not be built");
    // A scene change would otherwise destroy the object while the container still holds the
    // component bound from it.
    platform::engine::Engine::Require().Scenes().DontDestroyOnLoad(*root);
    return *root;
}

// The desktop services for whatever a host or a test did not bind. Their device id comes from a fixed
// seed, so such worlds stay reproducible; the game binds its own with a random one.
void BindMissingSdks(DiContainer& c) {
    // All three installers call this function, possibly on the same container. The HasBinding
    // checks let the first binding win, whether it came from the host or from an earlier call.
    if (!c.HasBinding<sdk::EventsLog>()) c.Bind<sdk::EventsLog>().AsSingle();
    if (!c.HasBinding<sdk::IAppMetricaSdk>()) {
        c.Bind<sdk::IAppMetricaSdk>()
            .FromMethod([](DiContainer& c) {
                return std::make_unique<desktop::LoggedAppMetricaSdk>(c.Resolve<sdk::EventsLog>());
            })
            .AsSingle();
    }
    if (!c.HasBinding<sdk::IAppsFlyerSdk>()) {
        c.Bind<sdk::IAppsFlyerSdk>()
            .FromMethod([](DiContainer& c) {
                // The key-value store is not bound in this function, so it must be available by
                // the time the factory runs.
                return std::make_unique<desktop::LoggedAppsFlyerSdk>(c.Resolve<sdk::EventsLog>(),
                                                                     c.Resolve<platform::store::IKeyValueStore>(), 0);
            })
            .AsSingle();
    }
    if (!c.HasBinding<sdk::IFacebookSdk>()) {
        c.Bind<sdk::IFacebookSdk>()
            .FromMethod([](DiContainer& c) {
                return std::make_unique<desktop::LoggedFacebookSdk>(c.Resolve<sdk::EventsLog>());
            })
            .AsSingle();
    }
    if (!c.HasBinding<sdk::IFirebaseAnalyticsSdk>()) {
        c.Bind<sdk::IFirebaseAnalyticsSdk>()
            .FromMethod([](DiContainer& c) {
                return std::make_unique<desktop::LoggedFirebaseAnalyticsSdk>(c.Resolve<sdk::EventsLog>());
            })
            .AsSingle();
    }
    if (!c.HasBinding<sdk::IInstallReferrerBridge>()) {
        // UAEventsController resolves this bridge unconditionally, so a binding is needed even
        // where there is no install referrer to read.
        c.Bind<sdk::IInstallReferrerBridge>().To<desktop::NoInstallReferrerBridge>().AsSingle();
    }
    if (!c.HasBinding<sdk::IAmplitudeSdk>()) {
        // Without a collector the events reach the log and the outbox only.
        c.Bind<sdk::IAmplitudeSdk>()
            .FromMethod([](DiContainer& c) {
                // Static storage keeps the clock alive until the program exits, so a client
                // holding a reference to it does not outlast it.
                static const platform::engine::SystemClock s_clock;
                return std::make_unique<desktop::AmplitudeCollectorClient>(
                    c.Resolve<sdk::EventsLog>(), c.Resolve<platform::store::IKeyValueStore>(), nullptr, s_clock,
                    desktop::AmplitudeCollectorOptions{});
            })
            .AsSingle();
    }
}

}  // namespace

// Unlike BindManagerInstance, this expects one known type and throws if the root lacks it. The
// returned reference points at the component on the instantiated object.
template <class T>
T& BindFromTemplate(DiContainer& container, const platform::assets::ObjectTemplate& prefab) {
    platform::engine::GameObject& root = MakeInstance(prefab);
    T* component = root.GetComponent<T>();
    if (!component) throw std::logic_error(std::string("the template has no ") + T::kTemplateKey);
    container.Bind<T>().FromInstance(*component).NonLazy();
    container.QueueForInject(*component);
    return *component;
}

// Only the templates are prepared here; their objects are made in InstallBindings, so the list can
// still be changed in between.
TolmoAdsInstaller::TolmoAdsInstaller()
    : m_analyticsPrefabs{
          ComponentTemplate<AmplitudeAnalyticsManager>(), ComponentTemplate<AppMetricaAnalyticsManager>(),
          ComponentTemplate<AppsflyerAnalyticsManager>(), ComponentTemplate<FacebookAnalyticsManager>()} {}

void TolmoAdsInstaller::InstallBindings() {
    DiContainer& c = Container();
    BindMissingSdks(c);
    // The controller and its waiter go together: the waiter resolves the controller, and without
    // the waiter nothing here would start the session count.
    if (m_enableUaEvents) {
        c.BindInterfacesAndSelfTo<UAEventsController, GameCore::Gameplay::ILevelCompleteListener,
                                  platform::di::IInitializable, platform::di::IDisposable>()
            .AsSingle()
            .NonLazy();
        c.BindInterfacesAndSelfTo<UAEventsWaiter, Boot::IWaiter>().AsSingle();
    }
    TolmoAdsAnalytics& dispatcher = TolmoAdsAnalytics::Instance();
    // Rebind replaces an IAnalytics bound earlier, so the managers and the UA controller all
    // resolve this one dispatcher.
    c.Rebind<IAnalytics>().FromInstance(dispatcher);
    c.QueueForInject(dispatcher);
    // Entries must not be null, since each is dereferenced, and each yields its own persistent
    // object.
    for (const auto& prefab : m_analyticsPrefabs) BindManagerInstance(c, MakeInstance(*prefab));
}

void AppsflyerInstaller::InstallBindings() {
    DiContainer& c = Container();
    BindMissingSdks(c);
    // AppsFlyerManager::Inject resolves AppsFlyerConfig, so this binding has to exist before the
    // queued injection runs.
    c.BindInstance(m_config);
    // The temporary template is released when this statement ends; the object built from it stays.
    BindFromTemplate<AppsFlyerManager>(c, *ComponentTemplate<AppsFlyerManager>());
}

void FacebookInstaller::InstallBindings() {
    DiContainer& c = Container();
    BindMissingSdks(c);
    BindFromTemplate<FacebookManager>(c, *ComponentTemplate<FacebookManager>());
}

// The factories capture nothing and make a fresh installer per call, so no installer state is
// shared between uses.
void RegisterAnalyticsInstallers() {
    using Boot::ComponentInstallerRegistry;
    ComponentInstallerRegistry::Register(TolmoAdsInstaller::kClassName,
                                         [] { return std::make_unique<TolmoAdsInstaller>(); });
    ComponentInstallerRegistry::Register(AppsflyerInstaller::kClassName,
                                         [] { return std::make_unique<AppsflyerInstaller>(); });
    ComponentInstallerRegistry::Register(FacebookInstaller::kClassName,
                                         [] { return std::make_unique<FacebookInstaller>(); });
}

}  // namespace Tolmo::Analytics
