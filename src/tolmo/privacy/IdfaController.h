// Tracking authorisation on iOS: the request for permission to track, whose outcome is reported to
// analytics, and the boot waiter that holds the loading screen until it has completed. Bound on iPhone only.
#pragma once

#include <string>

#include "platform/di/Installer.h"
#include "platform/engine/Connection.h"
#include "platform/sdk/TrackingAuthorizationSdk.h"
#include "platform/store/IKeyValueStore.h"
#include "tolmo/analytics/Analytics.h"
#include "tolmo/boot/Waiter.h"

namespace Tolmo::Privacy {

class IdfaController {
public:
    static constexpr const char* MIN_IOS_VERSION = "14.5";
    static constexpr const char* SHOWED_KEY = "IDFA_REQUEST_SHOWED";

    void Inject(platform::di::DiContainer& container);

    bool Completed() const { return m_completed; }
    // Asks the plug-in, when there is one, and watches every frame for its outcome; without a plug-in the
    // request completes at once.
    void ShowRequest();

    static bool IsRequestShowed(const platform::store::IKeyValueStore& store);
    static void SetIsRequestShowed(platform::store::IKeyValueStore& store, bool showed);

private:
    void OnStatus(platform::sdk::TrackingAuthorizationStatus status);

    bool m_completed = false;
    Analytics::IAnalytics* m_analytics = nullptr;
    platform::sdk::ITrackingAuthorizationSdk* m_plugin = nullptr;
    Analytics::ParameterTable m_analyticsParams;
    platform::engine::Connection m_disposable;
};

class IdfaWaiter final : public Boot::AbstractWaiter {
public:
    int Order() const override { return -90; }
    void Inject(platform::di::DiContainer& container);

protected:
    void Execute() override;

private:
    IdfaController* m_controller = nullptr;
    platform::engine::Connection m_watcher;
};

class IdfaInstaller final : public platform::di::ComponentInstaller {
public:
    static constexpr const char* kClassName = "IdfaInstaller";
    void InstallBindings() override;
};

// Names IpApiInstaller and IdfaInstaller in the component-installer registry. Idempotent.
void RegisterPrivacyInstallers();

}  // namespace Tolmo::Privacy
