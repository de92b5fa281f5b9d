// What the game asks of the Firebase SDK beyond analytics: the dependency check, the default application, its
// log level, crash reports, the installation token and remote configuration. Answers come from Update(), on
// a later call than the request, never from inside it.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace platform::sdk {

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdaterequired,
    UnavailableUpdating,
    UnavailableOther,
};
std::string_view DependencyStatusName(DependencyStatus status);

enum class FirebaseLogLevel { Verbose, Debug, Info, Warning, Error, Assert };

class IFirebaseSdk {
public:
    virtual ~IFirebaseSdk() = default;

    virtual void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) = 0;
    // Obtains the default application object; false, with the reason, when it cannot be had.
    virtual bool GetDefaultApp(std::string& error) = 0;
    virtual void SetLogLevel(FirebaseLogLevel level) = 0;
    virtual void SetCrashlyticsCollectionEnabled(bool enabled) = 0;
    // ok false when the token could not be had.
    virtual void GetInstallationToken(bool forceRefresh,
                                      std::function<void(bool ok, const std::string& token)> done) = 0;
    // Fetches the remote configuration, taking cached values younger than cacheExpirationSeconds; ok false
    // when the fetch failed.
    virtual void FetchRemoteConfig(double cacheExpirationSeconds, std::function<void(bool ok)> done) = 0;
    // Makes the fetched values the active ones.
    virtual void ActivateRemoteConfig(std::function<void()> done) = 0;
    // The active value of key as text; empty when the service has none.
    virtual std::string GetRemoteValue(std::string_view key) const = 0;
    // A non-fatal exception report to the crash-report service.
    virtual void LogNonFatal(const std::string& message) = 0;
    // Delivers the answers that are due.
    virtual void Update() = 0;
};

}  // namespace platform::sdk
