// The start-up components of the AppsFlyer and Facebook services: each brings its SDK up at its first
// frame and lives across scenes.
#pragma once

#include <string>

#include "platform/assets/IInjectable.h"
#include "platform/di/SignalBus.h"
#include "platform/engine/Component.h"
#include "platform/rx/ReactiveProperty.h"
#include "platform/sdk/AnalyticsSdks.h"
#include "tolmo/ads/AbstractAdConfig.h"

namespace Tolmo::Analytics {

class FacebookManager final : public platform::engine::Component, public platform::assets::IInjectable {
public:
    static constexpr const char* kTemplateKey = "FacebookManager";

    // Turns true in the Init callback, once the SDK reports itself initialised.
    const platform::rx::ReactiveProperty<bool>& IsInitialized() const { return m_isInitialized; }
    const platform::rx::ReactiveProperty<bool>& IsForeground() const { return m_isForeground; }
    // Call only after Inject, which sets the pointer dereferenced here.
    platform::sdk::IFacebookSdk& Sdk() const { return *m_sdk; }

    void Inject(platform::di::DiContainer& container) override;
    void Awake() override;
    void Start() override { TryInit(); }
    // The service's callbacks arrive here.
    void Update() override;
    void TryInit();

private:
    platform::sdk::IFacebookSdk* m_sdk = nullptr;
    // True from the Init call until its completion callback, which keeps a second Init from
    // overlapping the first.
    bool m_underInitialization = false;
    platform::rx::ReactiveProperty<bool> m_isInitialized{false};
    // Stays true until the SDK's visibility callback first reports otherwise.
    platform::rx::ReactiveProperty<bool> m_isForeground{true};
};

// GetKey hands out a reference to one of these strings, so the struct must outlive any use of the
// result.
struct ApplicationId {
    std::string m_bundleId;
    std::string m_appstoreAppId;
    // The bundle id on Android, the store's application id elsewhere.
    const std::string& GetKey() const;
};

// AppsFlyerManager keeps a pointer to the resolved instance, so that instance must outlive the
// component.
struct AppsFlyerConfig {
    Ads::CrossPlatformKey Key;
    ApplicationId AppId;
    bool m_isDebugging = false;
    bool IsDebugging() const { return m_isDebugging; }
};

// All the work happens once, in Start; there is no per-frame step. Inject must run before it, or
// Start returns without touching the SDK.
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
    // Holds the ads-initialised subscription; its handler captures this component, so it must not
    // stay connected longer than the component lives.
    platform::di::SignalConnection m_adsInited;
};

}  // namespace Tolmo::Analytics
