/*
 * Connects the Facebook and AppsFlyer SDKs to the component lifecycle. Both managers resolve their
 * dependencies in Inject, mark a root object to survive scene loads in Awake and begin their SDK
 * in Start. The Facebook side then waits for callbacks that update its reactive properties, while
 * the AppsFlyer side starts at once and leaves a signal handler to turn on ad revenue later.
 */
#include "tolmo/analytics/SdkStartup.h"

#include "platform/di/DiContainer.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "tolmo/ads/Ads.h"

namespace Tolmo::Analytics {

using platform::engine::Log;

namespace {
void KeepAcrossScenes(platform::engine::Component& component) {
    if (!component.GetTransform().Parent()) {
        platform::engine::Engine::Require().Scenes().DontDestroyOnLoad(component.GetGameObject());
    }
}
}  // namespace

// ---- Facebook ----

void FacebookManager::Inject(platform::di::DiContainer& container) {
    m_sdk = &container.Resolve<platform::sdk::IFacebookSdk>();
}

void FacebookManager::Awake() {
    KeepAcrossScenes(*this);
}

void FacebookManager::Update() {
    if (m_sdk) m_sdk->Update();
}

void FacebookManager::TryInit() {
    // A call during a pending attempt does nothing; a failed attempt clears the flag, so a later
    // call can try again.
    if (m_underInitialization || !m_sdk) return;
    if (m_sdk->IsInitialized()) {
        m_sdk->ActivateApp();
        return;
    }
    m_underInitialization = true;
    m_sdk->Init(
        [this] {
            m_underInitialization = false;
            if (!m_sdk->IsInitialized()) {
                Log::Warning("Failed to Initialize the Facebook SDK");
                return;
            }
            m_sdk->ActivateApp();
            m_isInitialized.SetValue(true);
        },
        [this](bool isForeground) { m_isForeground.SetValue(isForeground); });
}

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
    KeepAcrossScenes(*this);
}

void AppsFlyerManager::Start() {
    // One check covers all three pointers, since Inject sets them together.
    if (!m_sdk) return;
    if (m_config->IsDebugging()) m_sdk->SetIsDebug(true);
    // Subscribed before the SDK is started, so a signal fired during the calls below still reaches
    // the handler. Signals carrying another ad name are ignored.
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
