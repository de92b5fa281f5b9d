// The iOS tracking-authorisation plug-in: asks the user for permission to track and reports the outcome.
#pragma once

#include <optional>

namespace platform::sdk {

enum class TrackingAuthorizationStatus { NotDetermined, Restricted, Denied, Authorized };

class ITrackingAuthorizationSdk {
public:
    virtual ~ITrackingAuthorizationSdk() = default;
    // Shows the platform's dialog (when the system has it and it was not shown before).
    virtual void RequestAuthorization() = 0;
    // The outcome once the request has completed; empty until then.
    virtual std::optional<TrackingAuthorizationStatus> CompletedStatus() const = 0;
};

}  // namespace platform::sdk
