// The one scoped subscription handle: whatever a class listens to (an engine event, an rx stream, a
// signal on the bus), the handle moves into a Connection, so the class keeps its subscriptions in one
// place and ends them by dropping it.
#pragma once

#include <functional>
#include <utility>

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

}  // namespace platform::engine
