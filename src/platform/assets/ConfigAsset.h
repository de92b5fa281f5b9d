// A configuration asset: its JSON document and, when the catalogue names a registered config type, the typed
// object made from it (ConfigAsset::As<T>()); ConfigTypeRegistry holds the deserializers by type name.
#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/assets/Asset.h"

namespace platform::assets {

namespace detail {

// Owns a typed config object and hands it out as the registered type or one of the listed bases.
struct IConfigObject {
    virtual ~IConfigObject() = default;
    // The object converted to exactly `type`, or null when `type` is neither T nor a listed base.
    virtual void* As(std::type_index type) = 0;
};

template <class T, class... Bases>
struct ConfigObject final : IConfigObject {
    explicit ConfigObject(std::unique_ptr<T> object) : value(std::move(object)) {}
    void* As(std::type_index type) override {
        if (type == typeid(T)) return value.get();
        void* out = nullptr;
        // Each base gets its own static_cast, so multiple inheritance converts correctly.
        (void)((type == typeid(Bases) ? (out = static_cast<Bases*>(value.get()), true) : false) || ...);
        return out;
    }
    std::unique_ptr<T> value;
};

}  // namespace detail

class ConfigAsset final : public Asset {
public:
    static constexpr AssetType kAssetType = AssetType::Config;

    explicit ConfigAsset(nlohmann::json document, std::string configType = {},
                         std::unique_ptr<detail::IConfigObject> object = nullptr);
    ~ConfigAsset() override;

    // For C++ builders: a config asset around an object made in code (an empty document); As<T>() answers T
    // and each of Bases.
    template <class T, class... Bases>
    static std::unique_ptr<ConfigAsset> FromObject(std::unique_ptr<T> object, std::string configType = {}) {
        static_assert((std::is_base_of_v<Bases, T> && ...), "T must derive from every listed base");
        return WithObject(std::move(configType),
                          std::make_unique<detail::ConfigObject<T, Bases...>>(std::move(object)));
    }

    const nlohmann::json& Json() const { return *m_document; }
    // The registered type name the object was made by; empty for plain JSON.
    const std::string& ConfigType() const { return m_configType; }
    bool HasObject() const { return m_object != nullptr; }

    // The typed object as T (its own type or a base listed at registration); null otherwise.
    template <class T>
    T* As() const {
        return m_object ? static_cast<T*>(m_object->As(typeid(T))) : nullptr;
    }

private:
    static std::unique_ptr<ConfigAsset> WithObject(std::string configType,
                                                   std::unique_ptr<detail::IConfigObject> object);

    // Held by pointer so that this header, which most files include, needs only the JSON declarations.
    std::unique_ptr<const nlohmann::json> m_document;
    std::string m_configType;
    std::unique_ptr<detail::IConfigObject> m_object;
};

// Process-wide: type name → deserializer. Registration is done once at start-up by the code that owns the type.
class ConfigTypeRegistry {
public:
    using Maker = std::function<std::unique_ptr<detail::IConfigObject>(const nlohmann::json&)>;

    // ConfigAsset::As<T>() and As<Base>() for each of Bases answer the object. A second registration of a
    // name replaces the first.
    template <class T, class... Bases>
    static void Register(std::string typeName,
                         std::type_identity_t<std::function<std::unique_ptr<T>(const nlohmann::json&)>> deserialize) {
        static_assert((std::is_base_of_v<Bases, T> && ...), "T must derive from every listed base");
        Maker maker = [deserialize = std::move(deserialize)](
                          const nlohmann::json& doc) -> std::unique_ptr<detail::IConfigObject> {
            std::unique_ptr<T> object = deserialize(doc);
            if (!object) return nullptr;
            return std::make_unique<detail::ConfigObject<T, Bases...>>(std::move(object));
        };
        RegisterRaw(std::move(typeName), std::move(maker), {typeid(T), typeid(Bases)...});
    }
    static bool Unregister(std::string_view typeName);
    static bool Has(std::string_view typeName);
    // True when objects of that registered name answer As<type>().
    static bool Converts(std::string_view typeName, std::type_index type);
    // Runs the deserializer (its exceptions pass through); null for an unknown name or a null result.
    static std::unique_ptr<detail::IConfigObject> Create(std::string_view typeName, const nlohmann::json& doc);

private:
    static void RegisterRaw(std::string typeName, Maker maker, std::vector<std::type_index> types);
};

}  // namespace platform::assets
