// A world with the Firebase installation on a scripted SDK: remote values, the dependency status, whether the
// fetch answers and whether it succeeds; the analytics recorded, the last good values in the world's store.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdk/AnalyticsSdks.h"
#include "platform/sdk/FirebaseSdk.h"
#include "support/TestWorld.h"
#include "tolmo/analytics/RecordingAnalytics.h"
#include "tolmo/base/Command.h"
#include "tolmo/firebase/FirebaseManager.h"

namespace firebase_testing {

// Requests that take a callback only queue their answer and return; Update delivers the answers in
// the order of the requests. status and fetchOk are read at delivery, so a test can still change
// them after the request was made.
class FakeFirebaseSdk final : public platform::sdk::IFirebaseSdk {
public:
    platform::sdk::DependencyStatus status = platform::sdk::DependencyStatus::Available;
    bool appFails = false;
    // When false, a fetch is counted and recorded but its callback never runs, which is how a test
    // plays a fetch that gets no answer at all, as opposed to one that fails.
    bool fetchAnswers = true;
    bool fetchOk = true;
    // What a fetch would bring. GetRemoteValue doesn't see these until ActivateRemoteConfig has
    // copied them into active.
    std::map<std::string, std::string, std::less<>> remote;
    std::vector<std::string> nonFatals;
    std::vector<std::string> calls;
    int fetches = 0;

    void CheckAndFixDependencies(std::function<void(platform::sdk::DependencyStatus)> done) override {
        calls.push_back("dependencies");
        m_due.push_back([this, done] { done(status); });
    }
    bool GetDefaultApp(std::string& error) override {
        calls.push_back("app");
        if (appFails) error = "no app";
        return !appFails;
    }
    void SetLogLevel(platform::sdk::FirebaseLogLevel level) override { logLevel = level; }
    void SetCrashlyticsCollectionEnabled(bool enabled) override { crashlytics = enabled; }
    void GetInstallationToken(bool forceRefresh, std::function<void(bool, const std::string&)> done) override {
        calls.push_back(forceRefresh ? "token refreshed" : "token");
        m_due.push_back([done] { done(true, "secret-token-1234"); });
    }
    void FetchRemoteConfig(double cacheExpirationSeconds, std::function<void(bool)> done) override {
        ++fetches;
        // The fraction is cut off, so an expiration of 12.9 seconds is recorded as "fetch 12".
        calls.push_back("fetch " + std::to_string(static_cast<int>(cacheExpirationSeconds)));
        if (fetchAnswers) m_due.push_back([this, done] { done(fetchOk); });
    }
    void ActivateRemoteConfig(std::function<void()> done) override {
        calls.push_back("activate");
        m_due.push_back([this, done] {
            // After a failed fetch the callback still comes, but active keeps the values it had
            // before.
            if (fetchOk) active = remote;
            done();
        });
    }
    std::string GetRemoteValue(std::string_view key) const override {
        const auto it = active.find(key);
        // A missing key and a key with an empty value look the same to the caller.
        return it == active.end() ? std::string() : it->second;
    }
    void LogNonFatal(const std::string& message) override { nonFatals.push_back(message); }
    void Update() override {
        // The queue is moved out before the loop, so a callback can queue another request without
        // disturbing the iteration. That request waits for the next Update: a fetch asked for in
        // the dependency callback and an activation asked for in the fetch callback take three
        // Updates in all.
        auto due = std::move(m_due);
        m_due.clear();
        for (auto& action : due) action();
    }

    platform::sdk::FirebaseLogLevel logLevel = platform::sdk::FirebaseLogLevel::Info;
    bool crashlytics = false;
    std::map<std::string, std::string, std::less<>> active;

private:
    std::vector<std::function<void()>> m_due;
};

class FirebaseWorld {
public:
    explicit FirebaseWorld(bool remoteConfigEnabled = true);
    ~FirebaseWorld();

    // Installs (the configuration as set by then), resolves and lets the manager start on the first frame.
    void Install();
    // The waiter's command, started.
    std::shared_ptr<Tolmo::Boot::AbstractCommand> StartWaiter();
    std::vector<std::string> EventNames() const;

    testing_support::TestWorld world;
    FakeFirebaseSdk sdk;
    Tolmo::Analytics::RecordingAnalytics analytics;
    Tolmo::Firebase::FirebaseConfig config;
    // Null until Install has run; points to the manager the container resolved, which this class
    // doesn't own.
    Tolmo::Firebase::FirebaseManager* manager = nullptr;

private:
    class FirebaseAnalyticsSink;
    std::unique_ptr<platform::sdk::IFirebaseAnalyticsSdk> m_analyticsSdk;
};

}  // namespace firebase_testing
