// What the game hands the outside analytics and attribution services: one interface per service, with
// parameters in the form that service takes. Desktop builds implement them locally (platform/desktop);
// tests record calls.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace platform::sdk {

// Null stands for a missing value.
using SdkValue = std::variant<std::monostate, bool, int64_t, double, std::string>;
using SdkParameters = std::vector<std::pair<std::string, SdkValue>>;
using StringParameters = std::vector<std::pair<std::string, std::string>>;

class IAmplitudeSdk {
public:
    virtual ~IAmplitudeSdk() = default;
    virtual void SetLogging(bool enabled) = 0;
    // "disableCity", "disableIPAddress", ... → whether that detail is left out.
    virtual void SetTrackingOptions(const std::map<std::string, bool>& options) = 0;
    virtual void TrackSessionEvents(bool enabled) = 0;
    virtual void Init(const std::string& url, const std::string& apiKey) = 0;
    virtual void LogEvent(const std::string& name, const SdkParameters& parameters) = 0;
};

class IAppMetricaSdk {
public:
    virtual ~IAppMetricaSdk() = default;
    virtual void SetStatisticsSending(bool enabled) = 0;
    virtual void ReportEvent(const std::string& name, const SdkParameters& parameters) = 0;
};

class IAppsFlyerSdk {
public:
    virtual ~IAppsFlyerSdk() = default;
    virtual void SetIsDebug(bool debug) = 0;
    virtual void InitSdk(const std::string& devKey, const std::string& appId) = 0;
    virtual void StartSdk() = 0;
    virtual void AnonymizeUser(bool anonymize) = 0;
    // A missing value arrives as the text "NULL", as the service reads it.
    virtual void SendEvent(const std::string& name, const StringParameters& parameters) = 0;
    virtual std::string GetAppsFlyerId() const = 0;
    virtual void StartAdRevenue(const std::string& mediation) = 0;
    virtual void SetAdRevenueDebug(bool debug) = 0;
};

class IFacebookSdk {
public:
    virtual ~IFacebookSdk() = default;
    virtual bool IsInitialized() const = 0;
    // onInit runs once the start-up finished (look at IsInitialized for the outcome); onVisibility says
    // whether the game stays in the foreground while the service shows its own screens.
    virtual void Init(std::function<void()> onInit, std::function<void(bool)> onVisibility) = 0;
    virtual void ActivateApp() = 0;
    virtual void SetAutoLogAppEventsEnabled(bool enabled) = 0;
    virtual void SetAdvertiserIdCollectionEnabled(bool enabled) = 0;
    virtual void LogAppEvent(const std::string& name, float valueToSum, const SdkParameters& parameters) = 0;
    // Called once per frame: the service's callbacks arrive from here.
    virtual void Update() {}
};

// Firebase takes integers, floating-point numbers and texts.
using FirebaseParameter = std::variant<int64_t, double, std::string>;
using FirebaseParameters = std::vector<std::pair<std::string, FirebaseParameter>>;

class IFirebaseAnalyticsSdk {
public:
    virtual ~IFirebaseAnalyticsSdk() = default;
    virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;
    virtual void LogEvent(const std::string& name, const FirebaseParameters& parameters) = 0;
};

// The store's install-referrer details, from the platform's native side.
class IInstallReferrerBridge {
public:
    virtual ~IInstallReferrerBridge() = default;
    // The details as one JSON text, or nullopt when they cannot be had; answered once, maybe at once.
    virtual void GetAttributionDetails(std::function<void(std::optional<std::string>)> callback) = 0;
};

}  // namespace platform::sdk
