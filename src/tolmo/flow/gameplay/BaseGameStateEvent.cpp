/*
 * Files listeners under state types and calls those whose type fits a given state. Subscribing
 * goes through ListFor and unsubscribing through Remove, both matching the exact key type.
 * CallEvent instead asks each key's type test, so a LevelFailState also reaches listeners filed
 * under LevelEndState.
 */
#include "tolmo/flow/gameplay/BaseGameStateEvent.h"

#include <algorithm>

#include "tolmo/flow/gameplay/BaseGameState.h"

namespace Tolmo::GameCore::Gameplay {

BaseGameStateEvent::Listener::Listener(std::function<void(BaseGameState&)> callback)
    : m_call(std::make_shared<const Call>(std::move(callback))) {}

bool operator==(const BaseGameStateEvent::Listener& a, const BaseGameStateEvent::Listener& b) {
    if (a.m_key.valid || b.m_key.valid) return a.m_key == b.m_key;
    return a.m_call == b.m_call;
}

// The reference points into m_keys and holds only until another key is added, so it must be used
// at once.
std::vector<BaseGameStateEvent::Listener>& BaseGameStateEvent::ListFor(std::type_index type,
                                                                       bool (*matches)(const BaseGameState&)) {
    for (auto& key : m_keys) {
        if (key.type == type) return key.listeners;
    }
    m_keys.push_back({type, matches, {}});
    return m_keys.back().listeners;
}

bool BaseGameStateEvent::Remove(std::type_index type, const Listener& listener) {
    for (auto& key : m_keys) {
        if (key.type != type) continue;
        auto it = std::find(key.listeners.begin(), key.listeners.end(), listener);
        if (it == key.listeners.end()) return false;
        key.listeners.erase(it);
        return true;
    }
    return false;
}

void BaseGameStateEvent::CallEvent(BaseGameState& state) {
    // Copied first, so a callback may subscribe or unsubscribe without upsetting the loop; one
    // removed meanwhile is still called.
    std::vector<Listener> toCall;
    for (const auto& key : m_keys) {
        if (key.matches(state)) toCall.insert(toCall.end(), key.listeners.begin(), key.listeners.end());
    }
    for (const auto& listener : toCall) listener(state);
}

}  // namespace Tolmo::GameCore::Gameplay
