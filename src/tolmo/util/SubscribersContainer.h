// Reactive subscriptions grouped by an owner key, so a panel or module can end all it made in one phase.
#pragma once

#include <compare>
#include <concepts>
#include <cstdint>
#include <map>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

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
    // Ends whatever is still subscribed.
    ~SubscribersContainer() = default;

    // The callback takes the value (const T&) or nothing. A reactive property delivers its current value
    // at once, before this returns.
    template <class T, class F>
    void Subscribe(const platform::rx::IObservable<T>& reactProp, F&& callback, SubscriptionKey subscriptionKey = {}) {
        // Subscribe first: the immediate delivery may itself touch the container.
        platform::rx::Disposable handle = reactProp.Subscribe(std::forward<F>(callback));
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

    std::map<SubscriptionKey, std::vector<platform::rx::Disposable>> m_subscribeMap;
};

}  // namespace Tolmo::Util
