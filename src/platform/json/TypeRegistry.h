// Maps the "$type" tags of stored polymorphic entries to the classes that read them.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace platform::json {

// Base must declare `virtual std::string_view TypeTag() const` and `virtual void Serialize(Archive&)`.
template <class Base>
class TypeRegistry {
public:
    template <class T>
    void Register() {
        Register(std::string(T::kTypeTag), [] { return std::make_unique<T>(); });
    }
    void Register(std::string tag, std::function<std::unique_ptr<Base>()> factory) {
        m_factories[std::move(tag)] = std::move(factory);
    }
    std::unique_ptr<Base> Create(std::string_view tag) const {
        auto it = m_factories.find(std::string(tag));
        return it == m_factories.end() ? nullptr : it->second();
    }
    bool Has(std::string_view tag) const { return m_factories.count(std::string(tag)) > 0; }

private:
    std::map<std::string, std::function<std::unique_ptr<Base>()>> m_factories;
};

}  // namespace platform::json
