/*
 * Binds what the Firebase side needs and creates its two persistent objects. Configuration and SDK
 * are settled first, because the components made afterwards resolve them on injection. Bindings
 * the host made earlier are kept.
 */
#include "tolmo/firebase/FirebaseInstaller.h"

#include <stdexcept>

#include "platform/desktop/DesktopFirebase.h"
#include "platform/di/DiContainer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "tolmo/analytics/AnalyticsManager.h"
#include "tolmo/boot/CoreInstaller.h"
#include "tolmo/firebase/FirebaseEventsHandler.h"
#include "tolmo/firebase/FirebaseWaiter.h"

namespace Tolmo::Firebase {

using platform::di::DiContainer;
using platform::engine::GameObject;

namespace {

// One object kept across scenes, as its template would make it.
GameObject& MakeObject(const char* name) {
    GameObject& object = GameObject::Create(name);
    platform::engine::Engine::Require().Scenes().DontDestroyOnLoad(object);
    return object;
}

}  // namespace

void FirebaseInstaller::InstallBindings() {
    DiContainer& c = Container();
    // Read before the fallback SDK is bound below; afterwards the answer would be true in both
    // cases.
    const bool hostSdk = c.HasBinding<platform::sdk::IFirebaseSdk>();
    // A host's configuration is kept whole, including its remote switch, even when the desktop SDK
    // is used.
    if (!c.HasBinding<FirebaseConfig>()) {
        // A copy, so switching remote configuration off leaves the editor-set m_config as it was.
        FirebaseConfig config = m_config;
        // The desktop SDK nobody gave a remote source has nothing to fetch: remote configuration is off, as in a
        // desktop run without --remote-config.
        if (!hostSdk) config.m_isRemoteConfigEnable = false;
        c.BindInstance(std::move(config));
    }
    if (!hostSdk) {
        c.Bind<platform::sdk::IFirebaseSdk>()
            .FromMethod([](DiContainer&) {
                return std::make_unique<platform::desktop::DesktopFirebaseSdk>("", nullptr, false, 10.0);
            })
            .AsSingle();
    }

    GameObject& firebase = MakeObject(FirebaseManager::kTemplateKey);
    auto& manager = firebase.AddComponent<FirebaseManager>();
    auto& handler = firebase.AddComponent<FirebaseEventsHandler>();
    c.Bind<FirebaseManager>().FromInstance(manager).NonLazy();
    // The same component under a second type, so whoever resolves the readiness interface watches
    // this manager's own state.
    c.Bind<Analytics::IFirebaseReadiness>().FromInstance(manager);
    // AddComponent made these objects, not the container, so they must be queued to get their
    // dependencies; both check in Start that this has happened.
    c.QueueForInject(manager);
    c.QueueForInject(handler);

    GameObject& analytics = MakeObject(Analytics::FirebaseAnalyticsManager::kTemplateKey);
    auto& analyticsManager = analytics.AddComponent<Analytics::FirebaseAnalyticsManager>();
    c.Bind<Analytics::FirebaseAnalyticsManager>().FromInstance(analyticsManager).NonLazy();
    c.QueueForInject(analyticsManager);

    // One waiter object answers for both its own type and the boot's interface.
    c.BindInterfacesAndSelfTo<FirebaseWaiter, Boot::IWaiter>().AsSingle();
}

void FirebaseInstaller::Register() {
    Boot::ComponentInstallerRegistry::Register(kClassName, [] { return std::make_unique<FirebaseInstaller>(); });
}

}  // namespace Tolmo::Firebase
