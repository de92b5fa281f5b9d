// Listeners of state entries (or exits) by state type: a listener filed under K hears every state that is
// a K or derives from K. Keys keep the order in which they were first used and are never removed.
#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/engine/Event.h"

namespace Tolmo::GameCore::Gameplay {

class BaseGameState;
class StateManagerProxy;

class BaseGameStateEvent {
public:
    // A callback taking the state. Made from (object, member function) it equals every other listener
    // made from the same pair; made from a callable it equals only its own copies.
    class Listener {
    public:
        template <class T>
        Listener(T* object, void (T::*method)(BaseGameState&))
            : m_call(
                  std::make_shared<const Call>([object, method](BaseGameState& state) { (object->*method)(state); })),
              m_key(platform::engine::detail::ListenerKey::Of(object, method)) {}
        Listener(std::function<void(BaseGameState&)> callback);

        void operator()(BaseGameState& state) const { (*m_call)(state); }
        friend bool operator==(const Listener& a, const Listener& b);

    private:
        using Call = std::function<void(BaseGameState&)>;
        // Shared by the copies of a listener: a callable listener is identified by it.
        std::shared_ptr<const Call> m_call;
        platform::engine::detail::ListenerKey m_key;
    };

    // K = BaseGameState hears every state.
    template <class K = BaseGameState>
    void Subscribe(Listener listener) {
        ListFor(typeid(K), &Matches<K>).push_back(std::move(listener));
    }
    // Removes the first equal listener of K's list; false when the key is unknown or the listener absent.
    template <class K = BaseGameState>
    bool Unsubscribe(const Listener& listener) {
        return Remove(typeid(K), listener);
    }

    size_t KeyCount() const { return m_keys.size(); }

private:
    // Only the proxy dispatches: others subscribe and unsubscribe.
    friend class StateManagerProxy;

    // The lists are taken as they are when the dispatch starts.
    void CallEvent(BaseGameState& state);

    struct Key {
        std::type_index type;
        bool (*matches)(const BaseGameState&);
        std::vector<Listener> listeners;
    };

    template <class K>
    static bool Matches(const BaseGameState& state) {
        if constexpr (std::is_same_v<K, BaseGameState>) {
            return true;
        } else {
            return dynamic_cast<const K*>(&state) != nullptr;
        }
    }

    std::vector<Listener>& ListFor(std::type_index type, bool (*matches)(const BaseGameState&));
    bool Remove(std::type_index type, const Listener& listener);

    std::vector<Key> m_keys;
};

}  // namespace Tolmo::GameCore::Gameplay
