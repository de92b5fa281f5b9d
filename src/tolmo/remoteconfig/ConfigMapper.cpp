#include "tolmo/remoteconfig/ConfigMapper.h"

namespace Tolmo::RemoteConfig {

void ConfigMapper::SetRemappedData(RemoteConfig& origin, IRemoteValueSource& source) {
    if (!source.IsReady()) return;
    for (const RemoteConfig::FieldBinding& field : origin.RemoteFields()) {
        const std::string received = source.RemoteText(field.Name);
        if (field.TrySet(origin, received)) {
            // The raw text, not a re-serialisation, so the next fallback sees exactly what was sent.
            source.StoreLastGoodText(field.Name, received);
            continue;
        }
        const std::string lastGood = source.LastGoodText(field.Name);
        if (!field.TrySet(origin, lastGood)) continue;
        const std::string applied = field.ToJson(origin);
        source.StoreLastGoodText(field.Name, applied);
        source.ReportIssue(field.Name, received, applied);
    }
}

}  // namespace Tolmo::RemoteConfig
