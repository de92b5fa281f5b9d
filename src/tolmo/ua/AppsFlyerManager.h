// The AppsFlyer service's start-up component: brings the SDK up at its first frame, lives across scenes and
// starts ad-revenue tracking once the MoPub ad system is up.
#pragma once

#include <string>

#include "platform/assets/IInjectable.h"
#include "platform/di/SignalBus.h"
#include "platform/engine/Component.h"
#include "platform/sdk/AnalyticsSdks.h"
#include "tolmo/analytics/CrossPlatformKey.h"

namespace Tolmo::Analytics {

struct ApplicationId {
    std::string m_bundleId;
    std::string m_appstoreAppId;
    // The bundle id on Android, the store's application id elsewhere.
    const std::string& GetKey() const;
};

struct AppsFlyerConfig {
    CrossPlatformKey Key;
    ApplicationId AppId;
    bool m_isDebugging = false;
    bool IsDebugging() const { return m_isDebugging; }
};

class AppsFlyerManager final : public platform::engine::Component, public platform::assets::IInjectable {
public:
    static constexpr const char* kTemplateKey = "AppsFlyerManager";

    void Inject(platform::di::DiContainer& container) override;
    void Awake() override;
    void Start() override;

private:
    platform::sdk::IAppsFlyerSdk* m_sdk = nullptr;
    const AppsFlyerConfig* m_config = nullptr;
    platform::di::SignalBus* m_signals = nullptr;
    platform::di::SignalConnection m_adsInited;
};

}  // namespace Tolmo::Analytics
