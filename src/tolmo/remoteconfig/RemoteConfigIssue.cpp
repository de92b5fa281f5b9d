#include "tolmo/remoteconfig/RemoteConfigIssue.h"

#include <nlohmann/json.hpp>

namespace Tolmo::RemoteConfig {

std::string RemoteConfigIssue::ToJson() const {
    nlohmann::ordered_json parameters = nlohmann::ordered_json::array();
    for (const AffectedParameter& p : affectedParameters) {
        parameters.push_back(
            {{"ParameterName", p.ParameterName}, {"ReceivedValue", p.ReceivedValue}, {"AppliedValue", p.AppliedValue}});
    }
    nlohmann::ordered_json root;
    root["applicationVersion"] = applicationVersion;
    root["affectedParameters"] = std::move(parameters);
    // A received text that is not UTF-8 is written escaped rather than failing the report.
    return root.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace Tolmo::RemoteConfig
