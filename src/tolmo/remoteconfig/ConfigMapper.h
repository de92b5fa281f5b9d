// Applies remote values to the remote fields of one configuration, falling back to the last good values.
#pragma once

#include <string>
#include <string_view>

#include "tolmo/remoteconfig/RemoteConfig.h"

namespace Tolmo::RemoteConfig {

// What applying needs of the remote-value source (the fetch cycle implements it).
class IRemoteValueSource {
public:
    virtual ~IRemoteValueSource() = default;
    virtual bool IsReady() const = 0;
    // Empty when the service has no value for the key.
    virtual std::string RemoteText(std::string_view key) const = 0;
    // Empty when none is stored.
    virtual std::string LastGoodText(std::string_view key) const = 0;
    virtual void StoreLastGoodText(std::string_view key, std::string_view text) = 0;
    virtual void ReportIssue(std::string_view key, std::string_view receivedText, std::string_view appliedText) = 0;
};

class ConfigMapper {
public:
    // For each remote field: the remote text when it parses (kept as the last good text); else the last good
    // text when it parses (re-stored as the field's JSON, and reported as an issue); else the field stays.
    // Nothing happens while the source is not ready.
    static void SetRemappedData(RemoteConfig& origin, IRemoteValueSource& source);
};

}  // namespace Tolmo::RemoteConfig
