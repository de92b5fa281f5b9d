// Analytics SDKs that record what they were handed, and a Firebase readiness flag the test sets; FakeSdks
// binds one of each.
#pragma once

#include <string>
#include <vector>

#include "platform/di/DiContainer.h"
#include "platform/sdk/AnalyticsSdks.h"
#include "tolmo/analytics/AnalyticsManager.h"

namespace analytics_testing {

// "<service>:<name>" per event handed over, across all the fakes that share it.
using SentLog = std::vector<std::string>;

// The SDK fakes turn calls into plain data a test can read: events become prefixed strings in a
// log they reach by reference, while chosen settings and the latest parameters stay in public
// fields. Because the fakes share that log, its order is the order of the calls across services.
// Facebook's start-up and the readiness flag do not move on by themselves; the test moves them.
// BindTo registers the fakes by interface, so the test reads the same objects that the code under
// test calls.
class FakeAmplitude final : public platform::sdk::IAmplitudeSdk {
public:
    // The log is borrowed, not owned, so it must outlive the fake.
    explicit FakeAmplitude(SentLog& sent) : m_sent(sent) {}
    void SetLogging(bool) override {}
    void SetTrackingOptions(const std::map<std::string, bool>& options) override { trackingOptions = options; }
    void TrackSessionEvents(bool) override {}
    void Init(const std::string& url, const std::string&) override { initUrl = url; }
    void LogEvent(const std::string& name, const platform::sdk::SdkParameters& parameters) override {
        // An event "start" is logged as "amplitude:start"; its parameters stay out of the log and
        // replace those of the event before.
        m_sent.push_back("amplitude:" + name);
        last = parameters;
    }
    std::map<std::string, bool> trackingOptions;
    std::string initUrl;
    platform::sdk::SdkParameters last;

private:
    SentLog& m_sent;
};

class FakeAppMetrica final : public platform::sdk::IAppMetricaSdk {
public:
    explicit FakeAppMetrica(SentLog& sent) : m_sent(sent) {}
    void SetStatisticsSending(bool enabled) override { sending.push_back(enabled); }
    void ReportEvent(const std::string& name, const platform::sdk::SdkParameters&) override {
        m_sent.push_back("appmetrica:" + name);
    }
    // One entry per call, in order, so an empty list means the setting was never touched.
    std::vector<bool> sending;

private:
    SentLog& m_sent;
};

class FakeAppsFlyer final : public platform::sdk::IAppsFlyerSdk {
public:
    explicit FakeAppsFlyer(SentLog& sent) : m_sent(sent) {}
    void SetIsDebug(bool) override {}
    // Init and start go into the same log as events, so a test can check that no event came before
    // them.
    void InitSdk(const std::string&, const std::string&) override { m_sent.push_back("appsflyer:init"); }
    void StartSdk() override { m_sent.push_back("appsflyer:start"); }
    void AnonymizeUser(bool anonymize) override { anonymized = anonymize; }
    void SendEvent(const std::string& name, const platform::sdk::StringParameters& parameters) override {
        m_sent.push_back("appsflyer:" + name);
        last = parameters;
    }
    std::string GetAppsFlyerId() const override { return "af-device"; }
    void StartAdRevenue(const std::string& mediation) override { m_sent.push_back("appsflyer:revenue " + mediation); }
    void SetAdRevenueDebug(bool) override {}
    // Starts false, so a call with false looks the same as no call at all.
    bool anonymized = false;
    platform::sdk::StringParameters last;

private:
    SentLog& m_sent;
};

class FakeFacebook final : public platform::sdk::IFacebookSdk {
public:
    explicit FakeFacebook(SentLog& sent) : m_sent(sent) {}
    bool IsInitialized() const override { return initialized; }
    // Only keeps the callback; nothing completes until FinishInit. A second Init before that
    // replaces the first callback.
    void Init(std::function<void()> onInit, std::function<void(bool)>) override { pendingInit = std::move(onInit); }
    void ActivateApp() override { m_sent.push_back("facebook:activate"); }
    void SetAutoLogAppEventsEnabled(bool enabled) override { autoLog = enabled; }
    void SetAdvertiserIdCollectionEnabled(bool) override {}
    void LogAppEvent(const std::string& name, float, const platform::sdk::SdkParameters&) override {
        m_sent.push_back("facebook:" + name);
    }
    // Finishes the start-up, successfully or not.
    void FinishInit(bool success) {
        // Set before the callback runs, so a callback that asks IsInitialized sees the outcome.
        initialized = success;
        // The callback is moved out and the field cleared before the call, so a callback that
        // calls Init again does not lose its new one. A repeated FinishInit then only updates the
        // flag.
        auto call = std::move(pendingInit);
        pendingInit = nullptr;
        if (call) call();
    }
    bool initialized = false;
    bool autoLog = false;
    std::function<void()> pendingInit;

private:
    SentLog& m_sent;
};

class FakeFirebase final : public platform::sdk::IFirebaseAnalyticsSdk {
public:
    explicit FakeFirebase(SentLog& sent) : m_sent(sent) {}
    void SetAnalyticsCollectionEnabled(bool enabled) override { collection.push_back(enabled); }
    void LogEvent(const std::string& name, const platform::sdk::FirebaseParameters& parameters) override {
        m_sent.push_back("firebase:" + name);
        last = parameters;
    }
    std::vector<bool> collection;
    platform::sdk::FirebaseParameters last;

private:
    SentLog& m_sent;
};

class FakeFirebaseReadiness final : public Tolmo::Analytics::IFirebaseReadiness {
public:
    const platform::rx::IReadOnlyReactiveProperty<bool>& IsReady() const override { return ready; }
    // Handed out by reference, so a change made here later is seen by whoever already holds the
    // property.
    platform::rx::ReactiveProperty<bool> ready{false};
};

// The five services' fakes on one log and the readiness flag, bound as the service managers resolve them.
struct FakeSdks {
    void BindTo(platform::di::DiContainer& container) {
        container.Bind<platform::sdk::IAmplitudeSdk>().FromInstance(amplitude);
        container.Bind<platform::sdk::IAppMetricaSdk>().FromInstance(appMetrica);
        container.Bind<platform::sdk::IAppsFlyerSdk>().FromInstance(appsFlyer);
        container.Bind<platform::sdk::IFacebookSdk>().FromInstance(facebook);
        container.Bind<platform::sdk::IFirebaseAnalyticsSdk>().FromInstance(firebase);
        container.Bind<Tolmo::Analytics::IFirebaseReadiness>().FromInstance(readiness);
    }

    // Declared before the fakes: members are built in declaration order, and each SDK fake takes a
    // reference to this log.
    SentLog sent;
    FakeAmplitude amplitude{sent};
    FakeAppMetrica appMetrica{sent};
    FakeAppsFlyer appsFlyer{sent};
    FakeFacebook facebook{sent};
    FakeFirebase firebase{sent};
    FakeFirebaseReadiness readiness;
};

}  // namespace analytics_testing
