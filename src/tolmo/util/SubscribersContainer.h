// Subscriptions of every kind (reactive streams, engine events, signals on the bus) grouped by an owner key,
// so a panel, module or component keeps them in one member and ends all it made in one phase.
#pragma once

#include <compare>
#include <concepts>
#include <cstdint>
#include <map>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/engine/Connection.h"
#include "platform/engine/Event.h"
#include "platform/rx/Disposable.h"
#include "platform/rx/Observable.h"

namespace Tolmo::Util {

// What a group of subscriptions is filed under: an object (by address) or an enum / integer value (by
// type and value, so two equal `SubscriptionStage` values name the same group). The empty key stands
// for "no key" and is filed under the container itself.
class SubscriptionKey {
public:
    SubscriptionKey() = default;
    SubscriptionKey(std::nullptr_t) {}
    // Objects compare by address; reach one object through the same base so the address agrees.
    template <class T>
    SubscriptionKey(const T* object)
        : m_type(typeid(const void*)), m_value(reinterpret_cast<std::uintptr_t>(object)), m_set(object != nullptr) {}
    template <class E>
    requires std::is_enum_v<E> || std::is_integral_v<E> SubscriptionKey(E value)
        : m_type(typeid(E)), m_value(static_cast<std::uint64_t>(value)), m_set(true) {}

    bool IsNone() const { return !m_set; }

    friend bool operator==(const SubscriptionKey& a, const SubscriptionKey& b) {
        return a.m_set == b.m_set && (!a.m_set || (a.m_type == b.m_type && a.m_value == b.m_value));
    }
    friend bool operator<(const SubscriptionKey& a, const SubscriptionKey& b);

private:
    std::type_index m_type = typeid(void);
    std::uint64_t m_value = 0;
    bool m_set = false;
};

class SubscribersContainer {
public:
    SubscribersContainer() = default;
    SubscribersContainer(const SubscribersContainer&) = delete;
    SubscribersContainer& operator=(const SubscribersContainer&) = delete;
    // Ends whatever is still subscribed, while the lists are whole: an ending may reach back into them.
    ~SubscribersContainer() { FreeAllSubscribers(); }

    // The callback takes the value (const T&) or nothing. A reactive property delivers its current value
    // at once, before this returns.
    template <class T, class F>
    void Subscribe(const platform::rx::IObservable<T>& reactProp, F&& callback, SubscriptionKey subscriptionKey = {}) {
        // Subscribe first: the immediate delivery may itself touch the container.
        platform::engine::Connection handle = reactProp.Subscribe(std::forward<F>(callback));
        Add(std::move(handle), subscriptionKey);
    }
    // The callback takes the event's arguments or nothing.
    template <class... Args, class F>
    void Subscribe(platform::engine::EventSink<Args...> event, F&& callback, SubscriptionKey subscriptionKey = {}) {
        if constexpr (std::is_invocable_v<F&, const Args&...>) {
            Add(event.Subscribe(std::forward<F>(callback)), subscriptionKey);
        } else {
            Add(event.Subscribe([callback = std::forward<F>(callback)](const Args&...) mutable { callback(); }),
                subscriptionKey);
        }
    }
    // Keeps a subscription made elsewhere: an rx Disposable or a bus SignalConnection moves in as a Connection.
    void Add(platform::engine::Connection handle, SubscriptionKey subscriptionKey = {}) {
        m_subscribeMap[KeyOf(subscriptionKey)].push_back(std::move(handle));
    }

    // Ends the subscriptions kept under the key and empties its list; an unknown key does nothing.
    void FreeSubscribers(SubscriptionKey subscriptionKey = {});
    // Ends every subscription; the keys stay, with empty lists.
    void FreeAllSubscribers();
    // No key, or every list empty.
    bool IsEmpty() const;

private:
    SubscriptionKey KeyOf(SubscriptionKey key) const { return key.IsNone() ? SubscriptionKey(this) : key; }

    std::map<SubscriptionKey, std::vector<platform::engine::Connection>> m_subscribeMap;
};

}  // namespace Tolmo::Util
