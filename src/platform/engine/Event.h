// Multicast events: the owner keeps the Event and raises it; others subscribe through its Sink and hold
// the returned Connection, which disconnects when it dies.
//
//   class Door {
//   public:
//       EventSink<bool> Opened() { return m_opened.Sink(); }   // subscribe-only view
//   private:
//       Event<bool> m_opened;                                  // only Door calls m_opened.Invoke(...)
//   };
//   Connection c = door.Opened().Subscribe([](bool open) { ... });
//
// During an Invoke, a handler disconnected by an earlier handler is not called, and a handler added is
// not called until the next Invoke. An Invoke from inside a handler runs the list as it is then.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/engine/Connection.h"

namespace platform::engine {

namespace detail {
// Identity of an (object, member function) pair, so the same pair subscribed twice compares equal: for
// listener lists whose listeners unsubscribe by value (the flow's state-entry listeners).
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

// The handler list of one event, shared with the connections so either may die first.
template <class... Args>
struct EventState {
    struct Entry {
        uint64_t id;
        // Empty once disconnected; shared so a running handler outlives its own disconnection.
        std::shared_ptr<std::function<void(Args...)>> handler;
    };
    std::vector<Entry> entries;
    uint64_t nextId = 1;
    int invoking = 0;
    bool holes = false;

    void Remove(uint64_t id) {
        std::shared_ptr<std::function<void(Args...)>> dropped;  // dies last: what it owns may disconnect more
        for (auto& e : entries) {
            if (e.id != id) continue;
            dropped = std::move(e.handler);
            holes = true;
            break;
        }
        Compact();
    }
    void Compact() {
        if (invoking > 0 || !holes) return;
        std::erase_if(entries, [](const Entry& e) { return !e.handler; });
        holes = false;
    }
};
}  // namespace detail

template <class... Args>
class Event;

// What an owner hands out: subscribing only. Copyable; it must not outlive its event.
template <class... Args>
class EventSink {
public:
    using Handler = std::function<void(Args...)>;

    // The returned connection unsubscribes the handler when it dies.
    [[nodiscard]] Connection Subscribe(Handler handler) const { return m_event->Subscribe(std::move(handler)); }

private:
    friend class Event<Args...>;
    explicit EventSink(Event<Args...>& event) : m_event(&event) {}
    Event<Args...>* m_event;
};

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() : m_state(std::make_shared<State>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    EventSink<Args...> Sink() { return EventSink<Args...>(*this); }

    [[nodiscard]] Connection Subscribe(Handler handler) {
        const uint64_t id = m_state->nextId++;
        m_state->entries.push_back({id, std::make_shared<Handler>(std::move(handler))});
        std::weak_ptr<State> weak = m_state;
        return Connection([weak, id] {
            if (auto state = weak.lock()) state->Remove(id);
        });
    }

    void Invoke(Args... args) const {
        if (m_state->entries.empty()) return;
        auto state = m_state;  // a handler may destroy the event's owner
        ++state->invoking;
        const size_t count = state->entries.size();
        for (size_t i = 0; i < count; ++i) {
            // Held while it runs: the handler may disconnect itself or add handlers (moving the list).
            if (auto handler = state->entries[i].handler) (*handler)(args...);
        }
        --state->invoking;
        state->Compact();
    }

    bool Empty() const { return Count() == 0; }
    size_t Count() const {
        size_t n = 0;
        for (const auto& e : m_state->entries) n += e.handler ? 1 : 0;
        return n;
    }
    // Disconnects every handler (the owner's reset, e.g. when a world ends).
    void Clear() {
        // The handlers die once the list is whole again: what they own may disconnect or subscribe here.
        std::vector<std::shared_ptr<Handler>> dropped;
        for (auto& e : m_state->entries) {
            if (e.handler) dropped.push_back(std::move(e.handler));
        }
        m_state->holes = true;
        m_state->Compact();
    }

private:
    using State = detail::EventState<Args...>;
    std::shared_ptr<State> m_state;
};

}  // namespace platform::engine
