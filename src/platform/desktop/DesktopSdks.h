// The desktop build's stand-ins for the mobile services: each writes what it would send to the events
// log. Facebook reports itself initialised on its first frame; AppsFlyer's device id is the stored one;
// there is no install-referrer bridge, so asking for the details fails at once.
#pragma once

#include <functional>

#include "platform/sdk/AnalyticsSdks.h"
#include "platform/sdk/EventsLog.h"
#include "platform/store/IKeyValueStore.h"

namespace platform::desktop {

// Events reported while sending is off are dropped, not held back until it is turned on again.
class LoggedAppMetricaSdk final : public sdk::IAppMetricaSdk {
public:
    explicit LoggedAppMetricaSdk(sdk::EventsLog& log) : m_log(log) {}
    void SetStatisticsSending(bool enabled) override { m_sending = enabled; }
    void ReportEvent(const std::string& name, const sdk::SdkParameters& parameters) override;

private:
    sdk::EventsLog& m_log;
    // On from the start, so events reported before the first SetStatisticsSending call are
    // written.
    bool m_sending = true;
};

// The log and the store are held by reference and must outlive this object. The setup calls do
// nothing, so SendEvent writes whether or not StartSdk was called.
class LoggedAppsFlyerSdk final : public sdk::IAppsFlyerSdk {
public:
    LoggedAppsFlyerSdk(sdk::EventsLog& log, store::IKeyValueStore& store, uint64_t deviceSeed)
        : m_log(log), m_store(store), m_deviceSeed(deviceSeed) {}
    void SetIsDebug(bool) override {}
    void InitSdk(const std::string&, const std::string&) override {}
    void StartSdk() override {}
    void AnonymizeUser(bool) override {}
    void SendEvent(const std::string& name, const sdk::StringParameters& parameters) override;
    std::string GetAppsFlyerId() const override;
    void StartAdRevenue(const std::string&) override {}
    void SetAdRevenueDebug(bool) override {}

private:
    sdk::EventsLog& m_log;
    store::IKeyValueStore& m_store;
    // Handed to StoredDeviceId together with the store each time the id is asked for; the id is
    // not cached here.
    uint64_t m_deviceSeed;
};

// Init only keeps the callback. The next Update sets m_initialized and then calls it, so the
// callback already sees IsInitialized() as true. LogAppEvent does not wait for that, and leaves
// valueToSum out of what it writes.
class LoggedFacebookSdk final : public sdk::IFacebookSdk {
public:
    explicit LoggedFacebookSdk(sdk::EventsLog& log) : m_log(log) {}
    bool IsInitialized() const override { return m_initialized; }
    void Init(std::function<void()> onInit, std::function<void(bool)> onVisibility) override;
    void ActivateApp() override {}
    void SetAutoLogAppEventsEnabled(bool) override {}
    void SetAdvertiserIdCollectionEnabled(bool) override {}
    void LogAppEvent(const std::string& name, float valueToSum, const sdk::SdkParameters& parameters) override;
    void Update() override;

private:
    sdk::EventsLog& m_log;
    bool m_initialized = false;
    // Empty when no init answer is waiting, which makes Update return at once.
    std::function<void()> m_onInit;
};

class LoggedFirebaseAnalyticsSdk final : public sdk::IFirebaseAnalyticsSdk {
public:
    explicit LoggedFirebaseAnalyticsSdk(sdk::EventsLog& log) : m_log(log) {}
    void SetAnalyticsCollectionEnabled(bool) override {}
    void LogEvent(const std::string& name, const sdk::FirebaseParameters& parameters) override {
        m_log.Write("firebase", name, parameters);
    }

private:
    sdk::EventsLog& m_log;
};

class NoInstallReferrerBridge final : public sdk::IInstallReferrerBridge {
public:
    // The callback runs before this call returns, not on a later Update, so the caller's state
    // must be ready beforehand. It must not be empty, since calling an empty std::function throws.
    void GetAttributionDetails(std::function<void(std::optional<std::string>)> callback) override {
        callback(std::nullopt);
    }
};

}  // namespace platform::desktop
