// The analytics service managers, one component per outside service: each takes the events whose routing
// mask holds its own bit, queues them until its service is ready, drops them (and its queue) while consent
// is refused, converts the parameters to what its SDK takes and logs "[event_<service>] <event>" for every
// event sent.
#pragma once

#include <string>
#include <vector>

#include "platform/assets/IInjectable.h"
#include "platform/di/SignalBus.h"
#include "platform/engine/Component.h"
#include "platform/rx/Disposable.h"
#include "platform/rx/ReactiveProperty.h"
#include "platform/sdk/AnalyticsSdks.h"
#include "tolmo/analytics/Analytics.h"
#include "tolmo/analytics/CrossPlatformKey.h"

namespace Tolmo::Analytics {

class AnalyticsManager : public platform::engine::Component, public platform::assets::IInjectable {
public:
    virtual Analytics::AnalyticsType AnalyticsType() const = 0;
    virtual bool IsInitialized() const = 0;

    // The routing entry point: ignored unless the mask holds the manager's bit, dropped while Disabled,
    // sent when ready, queued otherwise.
    void CustomEvent(const AnalyticsEvent& analyticsEvent, Analytics::AnalyticsType mask);
    virtual void OnShareAnalyticsDataValueSet(AnalyticsStatus status);
    // The service became ready: the queue goes out, when consent allows.
    virtual void OnInitialized();

    AnalyticsStatus SendStatus() const { return m_sendStatus; }
    const std::vector<AnalyticsEvent>& AwaitingAnalyticsEvents() const { return m_awaitingAnalyticsEvents; }

    // The lower-case name in log lines: "appmetrica", ...
    static std::string ServiceName(Analytics::AnalyticsType type);

    void Inject(platform::di::DiContainer& container) final;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    // After injection, once: the service's start-up ("when created").
    virtual void Injected(platform::di::DiContainer& container) = 0;
    virtual void SendEvent(const std::string& customEvent, const ParameterTable& customEventParams) = 0;
    bool IsStatusEnabled() const { return AnalyticsStatusExtension::IsEnabled(m_sendStatus); }

private:
    void Flush();

    AnalyticsStatus m_sendStatus = AnalyticsStatus::Enabled;
    std::vector<AnalyticsEvent> m_awaitingAnalyticsEvents;
};

// The table as the services that keep kinds take it.
platform::sdk::SdkParameters ToSdkParameters(const ParameterTable& table);

class AmplitudeAnalyticsManager final : public AnalyticsManager {
public:
    static constexpr const char* kTemplateKey = "AmplitudeAnalyticsManager";

    // Editor-set. The production endpoint is the collector's, path "/events".
    CrossPlatformKey AmplitudeKey;
    std::string ProdUrl = "http://127.0.0.1/events";
    std::string DevUrl = "http://127.0.0.1/dev/events";
    const std::string& Url() const { return ProdUrl; }

    Analytics::AnalyticsType AnalyticsType() const override { return Analytics::AnalyticsType::Amplitude; }
    bool IsInitialized() const override { return true; }
    void OnShareAnalyticsDataValueSet(AnalyticsStatus status) override;

protected:
    void Injected(platform::di::DiContainer& container) override;
    void SendEvent(const std::string& customEvent, const ParameterTable& customEventParams) override;

private:
    void ApplySharing();
    platform::sdk::IAmplitudeSdk* m_sdk = nullptr;
};

class AppMetricaAnalyticsManager final : public AnalyticsManager {
public:
    static constexpr const char* kTemplateKey = "AppMetricaAnalyticsManager";
    Analytics::AnalyticsType AnalyticsType() const override { return Analytics::AnalyticsType::AppMetrica; }
    bool IsInitialized() const override { return true; }
    void OnShareAnalyticsDataValueSet(AnalyticsStatus status) override;

protected:
    void Injected(platform::di::DiContainer& container) override;
    void SendEvent(const std::string& customEvent, const ParameterTable& customEventParams) override;

private:
    platform::sdk::IAppMetricaSdk* m_sdk = nullptr;
};

class AppsflyerAnalyticsManager final : public AnalyticsManager {
public:
    static constexpr const char* kTemplateKey = "AppsflyerAnalyticsManager";
    Analytics::AnalyticsType AnalyticsType() const override { return Analytics::AnalyticsType::Appsflyer; }
    bool IsInitialized() const override { return true; }
    void OnShareAnalyticsDataValueSet(AnalyticsStatus status) override;

    // Every value's text, "NULL" for a missing one.
    static platform::sdk::StringParameters ToStringParameters(const ParameterTable& table);

protected:
    void Injected(platform::di::DiContainer& container) override;
    void SendEvent(const std::string& customEvent, const ParameterTable& customEventParams) override;

private:
    platform::sdk::IAppsFlyerSdk* m_sdk = nullptr;
};

class FacebookManager;

class FacebookAnalyticsManager final : public AnalyticsManager {
public:
    static constexpr const char* kTemplateKey = "FacebookAnalyticsManager";
    Analytics::AnalyticsType AnalyticsType() const override { return Analytics::AnalyticsType::Facebook; }
    bool IsInitialized() const override;
    void OnShareAnalyticsDataValueSet(AnalyticsStatus status) override;
    void OnDestroy() override;

protected:
    void Injected(platform::di::DiContainer& container) override;
    void SendEvent(const std::string& customEvent, const ParameterTable& customEventParams) override;

private:
    void ApplySwitches();
    platform::sdk::IFacebookSdk* m_sdk = nullptr;
    FacebookManager* m_facebook = nullptr;
    platform::rx::Disposable m_initialized;
};

// Whether Firebase is ready; the remote-configuration side owns it.
class IFirebaseReadiness {
public:
    virtual ~IFirebaseReadiness() = default;
    virtual const platform::rx::IReadOnlyReactiveProperty<bool>& IsReady() const = 0;
};

class FirebaseAnalyticsManager final : public AnalyticsManager {
public:
    static constexpr const char* kTemplateKey = "FirebaseAnalyticsManager";
    Analytics::AnalyticsType AnalyticsType() const override { return Analytics::AnalyticsType::Firebase; }
    bool IsInitialized() const override;
    void OnShareAnalyticsDataValueSet(AnalyticsStatus status) override;
    void OnInitialized() override;
    void Start() override;

    // Whole numbers as integers, floating-point numbers as such, a missing value as "NULL", the rest as text.
    static platform::sdk::FirebaseParameters ToFirebaseParameters(const ParameterTable& table);

protected:
    void Injected(platform::di::DiContainer& container) override;
    void SendEvent(const std::string& customEvent, const ParameterTable& customEventParams) override;

private:
    platform::sdk::IFirebaseAnalyticsSdk* m_sdk = nullptr;
    IFirebaseReadiness* m_readiness = nullptr;
    platform::rx::Disposable m_readyChanged;
};

}  // namespace Tolmo::Analytics
