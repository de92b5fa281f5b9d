// The analytics installation: the dispatcher bound as IAnalytics and the service managers made from their
// object templates (TolmoAdsInstaller, order -100), and the AppsFlyer and Facebook start-up components.
// Content lists them in CoreLoaderConfigs by class name. A service whose SDK nobody bound gets the
// desktop one, writing to the events log.
#pragma once

#include <memory>
#include <vector>

#include "platform/assets/ObjectTemplate.h"
#include "platform/di/Installer.h"
#include "tolmo/analytics/FacebookManager.h"
#include "tolmo/boot/Waiter.h"
#include "tolmo/ua/AppsFlyerManager.h"

namespace Tolmo::Analytics {

class TolmoAdsInstaller final : public platform::di::ComponentInstaller, public Boot::IOrder {
public:
    static constexpr const char* kClassName = "TolmoAdsInstaller";
    TolmoAdsInstaller();
    int Order() const override { return -100; }
    void InstallBindings() override;

    bool m_enableUaEvents = true;
    // Editor-set: the managers' templates (by default the Amplitude, AppMetrica, AppsFlyer and Facebook
    // managers; Firebase's comes with the Firebase installation).
    std::vector<std::shared_ptr<const platform::assets::ObjectTemplate>> m_analyticsPrefabs;
};

class AppsflyerInstaller final : public platform::di::ComponentInstaller {
public:
    static constexpr const char* kClassName = "AppsflyerInstaller";
    void InstallBindings() override;
    AppsFlyerConfig m_config;
};

class FacebookInstaller final : public platform::di::ComponentInstaller {
public:
    static constexpr const char* kClassName = "FacebookInstaller";
    void InstallBindings() override;
};

// A template whose root carries a T, named as the class.
template <class T>
std::shared_ptr<const platform::assets::ObjectTemplate> ComponentTemplate();

// Makes the template's one instance (kept across scenes) and binds its T to it, injected with the roots.
template <class T>
T& BindFromTemplate(platform::di::DiContainer& container, const platform::assets::ObjectTemplate& prefab);

// Names the three installers in the component-installer registry. Idempotent.
void RegisterAnalyticsInstallers();

}  // namespace Tolmo::Analytics
