/*
 * Ends subscriptions by destroying their Connection handles, for one key or for the whole
 * container. Each list is emptied before its handles go, so an ending that calls back into the
 * container finds it in a usable state.
 */
#include "tolmo/util/SubscribersContainer.h"

#include <tuple>

namespace Tolmo::Util {

bool operator<(const SubscriptionKey& a, const SubscriptionKey& b) {
    return std::tie(a.m_set, a.m_type, a.m_value) < std::tie(b.m_set, b.m_type, b.m_value);
}

void SubscribersContainer::FreeSubscribers(SubscriptionKey subscriptionKey) {
    const auto it = m_subscribeMap.find(KeyOf(subscriptionKey));
    if (it == m_subscribeMap.end()) return;
    // Moved out first: a disposal may subscribe again under the same key.
    std::vector<platform::engine::Connection> handles = std::move(it->second);
    it->second.clear();
    handles.clear();
}

void SubscribersContainer::FreeAllSubscribers() {
    // An ending may file a subscription under a new key here: inserting into a std::map leaves the
    // loop's iterators valid.
    for (auto& [key, list] : m_subscribeMap) {
        std::vector<platform::engine::Connection> handles = std::move(list);
        list.clear();
        handles.clear();
    }
}

bool SubscribersContainer::IsEmpty() const {
    for (const auto& [key, list] : m_subscribeMap) {
        if (!list.empty()) return false;
    }
    return true;
}

}  // namespace Tolmo::Util
