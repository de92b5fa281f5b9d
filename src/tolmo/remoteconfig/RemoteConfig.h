// Base of the configuration assets whose marked fields may be overridden by remote values: each subclass
// declares its remote fields (remote key, how the remote text parses, the member) in its constructor.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tolmo/remoteconfig/RemoteField.h"

namespace Tolmo::RemoteConfig {

class RemoteConfig {
public:
    // One declared remote field. The accessors take the configuration they act on, so a copied configuration
    // keeps working fields (nothing points into a particular object).
    struct FieldBinding {
        std::string Name;  // the remote key
        RemoteFieldKind Kind = RemoteFieldKind::Json;
        // Parses the text with the field's marker and, when it parses, sets the field; false leaves it alone.
        std::function<bool(RemoteConfig& self, std::string_view text)> TrySet;
        // The field's current value as JSON text.
        std::function<std::string(const RemoteConfig& self)> ToJson;
    };

    virtual ~RemoteConfig();

    // Every remote configuration alive in the current world (made while it was current), loaded from
    // content or made in code, in the order made. Empty without a world.
    static std::vector<RemoteConfig*> LiveConfigs();
    // Whether `config` is still one of them (a walk over LiveConfigs() may end some).
    static bool IsLive(const RemoteConfig* config);

    // Declaration order, base classes first (their constructors run first).
    const std::vector<FieldBinding>& RemoteFields() const { return m_remoteFields; }
    bool HasRemoteField(std::string_view key) const;

    // One line per remote field: key, " - ", the current value as JSON, " \n".
    std::string GetConfigJson() const;
    // Remote key → the field's current value as JSON.
    std::map<std::string, std::string, std::less<>> GetRemappedData() const;
    // Every field bound to `fieldName` whose marker parses `value` takes the parsed value; true when one did.
    bool SetJsonToConfig(std::string_view fieldName, std::string_view value);
    // The same as SetJsonToConfig: the name the apply cycle uses.
    bool ApplyRemoteValue(std::string_view key, std::string_view text) { return SetJsonToConfig(key, text); }

protected:
    RemoteConfig();
    // A copy is a configuration of its own, alive in the world current when it is made.
    RemoteConfig(const RemoteConfig& other);
    RemoteConfig& operator=(const RemoteConfig& other);
    RemoteConfig(RemoteConfig&& other) noexcept;
    RemoteConfig& operator=(RemoteConfig&& other) noexcept;

    // Told after a remote or fallback value has been set into the field bound to `key`.
    virtual void OnRemoteValueApplied(std::string_view /*key*/) {}

    // For subclass constructors: `member` is a data member of Self (the declaring class).
    template <class Self>
    void DeclareRemoteBoolField(std::string key, bool Self::*member) {
        Declare<Self, bool>(std::move(key), RemoteFieldKind::Bool, member, &RemoteBoolField::TryParse);
    }
    template <class Self>
    void DeclareRemoteIntField(std::string key, int Self::*member) {
        Declare<Self, int>(std::move(key), RemoteFieldKind::Int, member, &RemoteIntField::TryParse);
    }
    template <class Self>
    void DeclareRemoteFloatField(std::string key, float Self::*member) {
        Declare<Self, float>(std::move(key), RemoteFieldKind::Float, member, &RemoteFloatField::TryParse);
    }
    // A bool marker on a member that is not a bool (a list, say): a text that parses as a boolean still
    // cannot be stored there, so the field never changes and the other fields are applied as usual.
    template <class Self, class T>
    void DeclareRemoteBoolMarker(std::string key, T Self::*member) {
        FieldBinding binding;
        binding.Name = std::move(key);
        binding.Kind = RemoteFieldKind::Bool;
        binding.TrySet = [](RemoteConfig&, std::string_view) { return false; };
        binding.ToJson = [member](const RemoteConfig& self) {
            return typename detail::JsonOf<T>::type(static_cast<const Self&>(self).*member).dump();
        };
        m_remoteFields.push_back(std::move(binding));
    }
    // T must be readable and writable by nlohmann::json (from_json / to_json). The file that declares remote
    // fields includes <nlohmann/json.hpp>.
    template <class Self, class T>
    void DeclareRemoteJsonField(std::string key, T Self::*member) {
        Declare<Self, T>(std::move(key), RemoteFieldKind::Json, member, &RemoteJSONField::TryParse<T>);
    }

private:
    template <class Self, class T>
    void Declare(std::string key, RemoteFieldKind kind, T Self::*member, bool (*parse)(std::string_view, T&)) {
        FieldBinding binding;
        binding.Name = std::move(key);
        binding.Kind = kind;
        binding.TrySet = [member, parse, key = binding.Name](RemoteConfig& self, std::string_view text) {
            T parsed{};
            if (!parse(text, parsed)) return false;
            static_cast<Self&>(self).*member = std::move(parsed);
            self.OnRemoteValueApplied(key);
            return true;
        };
        binding.ToJson = [member](const RemoteConfig& self) {
            return typename detail::JsonOf<T>::type(static_cast<const Self&>(self).*member).dump();
        };
        m_remoteFields.push_back(std::move(binding));
    }

    void Register();
    void Unregister();

    std::vector<FieldBinding> m_remoteFields;
    // The list of the world it was made in; gone with that world.
    std::weak_ptr<std::vector<RemoteConfig*>> m_registry;
};

}  // namespace Tolmo::RemoteConfig
