// A static-looking variable whose value each world keeps for itself: a singleton reached by name, a list
// of live components. Every world starts from T{} and the value dies with its world, so two worlds in one
// process never see each other's, and a new world never sees a dead one's.
//
//   class CoreLoader { static WorldValue<CoreLoader*, CoreLoader> s_instance; };
//   if (!s_instance) s_instance = this;    // reads and writes reach Engine::Current()
//
// Owner tells apart two values of the same type; the object itself holds nothing.
#pragma once

#include <utility>

#include "platform/engine/Engine.h"

namespace platform::engine {

template <class T, class Owner>
class WorldValue {
public:
    // The current world's value, made on first use; needs a world.
    static T& Value() { return Engine::Require().Service<Slot>().value; }
    // The current world's value if it was made, else null (also when there is no world).
    static T* Find() {
        Engine* world = Engine::Current();
        Slot* slot = world ? world->FindService<Slot>() : nullptr;
        return slot ? &slot->value : nullptr;
    }
    // Of a given world, e.g. while setting up or inspecting one of several.
    static T& In(Engine& world) { return world.Service<Slot>().value; }

    // Read like the variable it stands for: T{} where the current world has none yet.
    operator T() const {
        const T* value = Find();
        return value ? *value : T{};
    }
    WorldValue& operator=(T value) {
        Value() = std::move(value);
        return *this;
    }

private:
    struct Slot final : WorldService {
        T value{};
    };
};

}  // namespace platform::engine
