// The desktop build's Firebase: dependencies always available (answered on the next Update), a default app,
// a fixed installation token, crash reports written as one log line each, and remote configuration read
// from a source named on the command line: a file holding a JSON object of key -> string, or an http(s) URL
// answering that object through the run's web client.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Connection.h"
#include "platform/net/IWebClient.h"
#include "platform/sdk/FirebaseSdk.h"

namespace platform::desktop {

// Reads a remote configuration answer: a JSON object whose values are strings, numbers or booleans (the last
// two taken as their JSON text). Anything else, a value of another kind included, fails with the reason.
bool ParseRemoteValues(std::string_view text, std::map<std::string, std::string, std::less<>>& values,
                       std::string& error);

// Whether the source is an http:// or https:// URL (else it names a file).
bool IsRemoteConfigUrl(std::string_view source);

class DesktopFirebaseSdk final : public sdk::IFirebaseSdk {
public:
    // `source` empty: every fetch fails. `web` is needed for a URL source; offline, a URL fetch fails at once.
    // A URL fetch gives up after fetchTimeoutSeconds.
    DesktopFirebaseSdk(std::string source, net::IWebClient* web, bool offline, double fetchTimeoutSeconds);
    ~DesktopFirebaseSdk() override;

    void CheckAndFixDependencies(std::function<void(sdk::DependencyStatus)> done) override;
    bool GetDefaultApp(std::string& error) override;
    void SetLogLevel(sdk::FirebaseLogLevel level) override { m_logLevel = level; }
    void SetCrashlyticsCollectionEnabled(bool enabled) override { m_crashlytics = enabled; }
    void GetInstallationToken(bool forceRefresh, std::function<void(bool ok, const std::string& token)> done) override;
    void FetchRemoteConfig(double cacheExpirationSeconds, std::function<void(bool ok)> done) override;
    void ActivateRemoteConfig(std::function<void()> done) override;
    std::string GetRemoteValue(std::string_view key) const override;
    void LogNonFatal(const std::string& message) override;
    void Update() override;

    sdk::FirebaseLogLevel LogLevel() const { return m_logLevel; }
    bool IsCrashlyticsCollectionEnabled() const { return m_crashlytics; }

private:
    // Parses an answer into the fetched values; a failure is one warning naming the source.
    bool TakeAnswer(std::string_view text);
    std::string SourceForLog() const;
    void Later(std::function<void()> action) { m_due.push_back(std::move(action)); }

    std::string m_source;
    net::IWebClient* m_web;
    bool m_offline;
    double m_fetchTimeoutSeconds;
    sdk::FirebaseLogLevel m_logLevel = sdk::FirebaseLogLevel::Info;
    bool m_crashlytics = false;
    std::map<std::string, std::string, std::less<>> m_fetched;
    std::map<std::string, std::string, std::less<>> m_active;
    std::vector<std::function<void()>> m_due;
    net::RequestId m_request = 0;
    engine::Connection m_requestHold;
};

}  // namespace platform::desktop
