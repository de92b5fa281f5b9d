// Whether the network counts as reachable, and the plain implementation whose answer is set from outside
// (the desktop build: reachable unless started with --offline; tests flip it).
#pragma once

namespace platform::net {

class IReachability {
public:
    virtual ~IReachability() = default;
    virtual bool IsReachable() const = 0;
};

class SettableReachability final : public IReachability {
public:
    explicit SettableReachability(bool reachable = true) : m_reachable(reachable) {}
    bool IsReachable() const override { return m_reachable; }
    void SetReachable(bool reachable) { m_reachable = reachable; }

private:
    bool m_reachable;
};

}  // namespace platform::net
