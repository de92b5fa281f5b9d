// The records of configuration issues: one remote value that did not parse and what was applied instead,
// and the report of all of them with the application's version.
#pragma once

#include <string>
#include <vector>

namespace Tolmo::RemoteConfig {

struct AffectedParameter {
    std::string ParameterName;
    std::string ReceivedValue;
    std::string AppliedValue;

    friend bool operator==(const AffectedParameter&, const AffectedParameter&) = default;
};

struct RemoteConfigIssue {
    std::string applicationVersion;
    std::vector<AffectedParameter> affectedParameters;

    // {"applicationVersion": ..., "affectedParameters": [{"ParameterName": ..., "ReceivedValue": ...,
    // "AppliedValue": ...}, ...]} on one line, in that order.
    std::string ToJson() const;
};

}  // namespace Tolmo::RemoteConfig
