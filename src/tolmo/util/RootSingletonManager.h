// Base of components that exist once per world: the first one of T becomes a root object named after T
// that survives scene loads; any later one in the same world removes its object as soon as it is created.
// Each world has its own instance, forgotten with the world.
//
// Use: `class AudioManager : public RootSingletonManager<AudioManager> { ... };`. The object takes T's
// class name without namespaces, or T::kTypeName when T declares one. A subclass that extends Awake calls
// RootSingletonManager<T>::Awake() first and goes on only when Instance() is itself.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/WorldValue.h"

namespace Tolmo::Util {

namespace detail {
// "Game::Audio::AudioManager" → "AudioManager"; template arguments keep their own qualification.
std::string ShortTypeName(const std::type_info& type);
// Detaches the object, names it and keeps it across scene loads.
void MakePersistentRoot(platform::engine::Component& component, std::string name);
// Takes a duplicate out of the game at once (see the .cpp for why it is not gone at once).
void RemoveDuplicate(platform::engine::Component& component);
}  // namespace detail

template <class T>
class RootSingletonManager : public platform::engine::Component {
public:
    void Awake() override {
        static_assert(std::is_base_of_v<RootSingletonManager<T>, T>, "T derives from RootSingletonManager<T>");
        platform::engine::Ref<T>& instance = s_instance.Value();
        if (instance) {
            detail::RemoveDuplicate(*this);
            return;
        }
        detail::MakePersistentRoot(*this, TypeName());
        instance = static_cast<T*>(this);
    }

    // Once per T: the object's name.
    static std::string TypeName() {
        if constexpr (requires { T::kTypeName; }) {
            return std::string(T::kTypeName);
        } else {
            return detail::ShortTypeName(typeid(T));
        }
    }

protected:
    // The current world's registered instance; null before the first one is created and after it is
    // destroyed.
    static T* Instance() {
        const platform::engine::Ref<T>* instance = s_instance.Find();
        return instance ? instance->Get() : nullptr;
    }

private:
    inline static platform::engine::WorldValue<platform::engine::Ref<T>, RootSingletonManager> s_instance;
};

}  // namespace Tolmo::Util
