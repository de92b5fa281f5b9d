/*
 * Reads and writes a configuration through its declared field bindings, without knowing the
 * concrete subclass. Each binding receives this object as an argument and converts between the
 * member and text.
 */
#include "tolmo/remoteconfig/RemoteConfig.h"

namespace Tolmo::RemoteConfig {

bool RemoteConfig::HasRemoteField(std::string_view key) const {
    for (const FieldBinding& field : m_remoteFields) {
        if (field.Name == key) return true;
    }
    return false;
}

std::string RemoteConfig::GetConfigJson() const {
    std::string text;
    for (const FieldBinding& field : m_remoteFields) {
        text += field.Name;
        text += " - ";
        text += field.ToJson(*this);
        text += " \n";
    }
    return text;
}

std::map<std::string, std::string, std::less<>> RemoteConfig::GetRemappedData() const {
    std::map<std::string, std::string, std::less<>> data;
    // If two fields share a key, the later declaration overwrites the earlier one here, while
    // GetConfigJson lists both.
    for (const FieldBinding& field : m_remoteFields) data[field.Name] = field.ToJson(*this);
    return data;
}

bool RemoteConfig::SetJsonToConfig(std::string_view fieldName, std::string_view value) {
    bool any = false;
    for (const FieldBinding& field : m_remoteFields) {
        // No early exit, because several fields may be bound to one key.
        if (field.Name == fieldName && field.TrySet(*this, value)) any = true;
    }
    return any;
}

}  // namespace Tolmo::RemoteConfig
