// A type's identity with its hash worked out once, so hot lookups by type do not rehash the type's name.
#pragma once

#include <cstddef>
#include <typeindex>
#include <typeinfo>

namespace platform::di {

struct TypeKey {
    explicit TypeKey(const std::type_info& info) : type(info), hash(type.hash_code()) {}

    template <class T>
    static const TypeKey& Of() {
        static const TypeKey key(typeid(T));
        return key;
    }

    bool operator==(const TypeKey& other) const { return type == other.type; }

    std::type_index type;
    std::size_t hash;
};

struct TypeKeyHash {
    std::size_t operator()(const TypeKey& key) const noexcept { return key.hash; }
};

}  // namespace platform::di
