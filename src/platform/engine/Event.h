// Multicast events: ordered callbacks, raised in subscription order over a snapshot of the list.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace platform::engine {

// Disconnects on destruction; movable, not copyable. Release() keeps the subscription for good.
class Connection {
public:
    Connection() = default;
    explicit Connection(std::function<void()> disconnect) : m_disconnect(std::move(disconnect)) {}
    Connection(Connection&& other) noexcept : m_disconnect(std::exchange(other.m_disconnect, {})) {}
    Connection& operator=(Connection&& other) noexcept {
        if (this != &other) {
            Disconnect();
            m_disconnect = std::exchange(other.m_disconnect, {});
        }
        return *this;
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { Disconnect(); }

    void Disconnect() {
        if (auto d = std::exchange(m_disconnect, {})) d();
    }
    void Release() { m_disconnect = {}; }
    bool Connected() const { return static_cast<bool>(m_disconnect); }

private:
    std::function<void()> m_disconnect;
};

namespace detail {
// Identity of an (object, member function) pair, so the same pair subscribed twice compares equal.
struct ListenerKey {
    const void* object = nullptr;
    std::array<unsigned char, 2 * sizeof(void*)> method{};
    bool valid = false;

    template <class T, class M>
    static ListenerKey Of(const T* object, M method) {
        static_assert(sizeof(M) <= 2 * sizeof(void*));
        ListenerKey key;
        key.object = object;
        std::memcpy(key.method.data(), &method, sizeof(M));
        key.valid = true;
        return key;
    }
    friend bool operator==(const ListenerKey& a, const ListenerKey& b) {
        return a.valid && b.valid && a.object == b.object && a.method == b.method;
    }
};
}  // namespace detail

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() : m_state(std::make_shared<State>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // Subscribes a callable; the returned connection unsubscribes it when it dies.
    [[nodiscard]] Connection Subscribe(Handler handler) {
        const uint64_t id = Add(std::move(handler), {});
        std::weak_ptr<State> weak = m_state;
        return Connection([weak, id] {
            if (auto state = weak.lock()) state->Remove(id);
        });
    }

    // Subscribes object->method; Unsubscribe(object, method) removes the first equal entry.
    template <class T>
    void Subscribe(T* object, void (T::*method)(Args...)) {
        Add([object, method](Args... args) { (object->*method)(args...); }, detail::ListenerKey::Of(object, method));
    }
    template <class T>
    bool Unsubscribe(T* object, void (T::*method)(Args...)) {
        return m_state->RemoveKey(detail::ListenerKey::Of(object, method));
    }

    // Adds a callback that lives as long as the event (no handle).
    void AddListener(Handler handler) { Add(std::move(handler), {}); }

    void Invoke(Args... args) const {
        if (m_state->entries.empty()) return;
        const auto snapshot = m_state->entries;
        for (const auto& entry : snapshot) entry.handler(args...);
    }

    bool Empty() const { return m_state->entries.empty(); }
    size_t Count() const { return m_state->entries.size(); }
    void Clear() { m_state->entries.clear(); }

private:
    struct Entry {
        uint64_t id;
        detail::ListenerKey key;
        Handler handler;
    };
    struct State {
        std::vector<Entry> entries;
        uint64_t nextId = 1;
        void Remove(uint64_t id) {
            auto it = std::find_if(entries.begin(), entries.end(), [id](const Entry& e) { return e.id == id; });
            if (it != entries.end()) entries.erase(it);
        }
        bool RemoveKey(const detail::ListenerKey& key) {
            auto it = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.key == key; });
            if (it == entries.end()) return false;
            entries.erase(it);
            return true;
        }
    };

    uint64_t Add(Handler handler, detail::ListenerKey key) {
        const uint64_t id = m_state->nextId++;
        m_state->entries.push_back({id, key, std::move(handler)});
        return id;
    }

    std::shared_ptr<State> m_state;
};

}  // namespace platform::engine
