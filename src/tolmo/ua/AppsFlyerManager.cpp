/*
 * Starts the AppsFlyer SDK from a scene component. Inject must run before Start, which configures
 * debugging, subscribes to the ad signal, then initialises and starts the SDK.
 */
#include "tolmo/ua/AppsFlyerManager.h"

#include "platform/di/DiContainer.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "tolmo/ads/Ads.h"

namespace Tolmo::Analytics {

using platform::engine::Log;

// ---- AppsFlyer ----

const std::string& ApplicationId::GetKey() const {
    using platform::engine::Application;
    return Application::Platform() == platform::engine::RuntimePlatform::Android ? m_bundleId : m_appstoreAppId;
}

void AppsFlyerManager::Inject(platform::di::DiContainer& container) {
    m_sdk = &container.Resolve<platform::sdk::IAppsFlyerSdk>();
    m_config = &container.Resolve<AppsFlyerConfig>();
    m_signals = &container.Resolve<platform::di::SignalBus>();
}

void AppsFlyerManager::Awake() {
    // Only a parentless object is marked; a child shares the lifetime of its parent.
    if (!GetTransform().Parent()) platform::engine::Engine::Require().Scenes().DontDestroyOnLoad(GetGameObject());
}

void AppsFlyerManager::Start() {
    // Without injection all three pointers are null, so the component stays idle.
    if (!m_sdk) return;
    if (m_config->IsDebugging()) m_sdk->SetIsDebug(true);
    // Subscribed before the SDK starts, so a signal raised from then on is heard. Other ad systems
    // are ignored.
    m_adsInited = m_signals->Subscribe<Ads::AdsInitedSignal>([this](const Ads::AdsInitedSignal& signal) {
        if (signal.AdName != "MoPub") return;
        Log::Info("AppsFlyerAdRevenueStart");
        m_sdk->StartAdRevenue("MoPub");
        if (m_config->IsDebugging()) m_sdk->SetAdRevenueDebug(true);
    });
    m_sdk->InitSdk(m_config->Key.GetKey(), m_config->AppId.GetKey());
    m_sdk->StartSdk();
    Log::Info("AppsFlyer.startSDK");
}

}  // namespace Tolmo::Analytics
