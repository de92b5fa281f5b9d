// Subscription handles: Disposable (ends one subscription when it dies) and CompositeDisposable (many).
// Both are plain owning values, never used through an interface; the one disposable interface is the
// container's hook, platform::di::IDisposable (di/Lifecycle.h), for objects a container ends.
#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include "platform/engine/Connection.h"

namespace platform::rx {

class CompositeDisposable;

// Owns one subscription; movable, not copyable. An empty Disposable is already disposed; ending twice
// does nothing.
class Disposable final {
public:
    Disposable() noexcept = default;
    explicit Disposable(std::function<void()> dispose) noexcept : m_dispose(std::move(dispose)) {}
    Disposable(Disposable&& other) noexcept;
    Disposable& operator=(Disposable&& other) noexcept;
    Disposable(const Disposable&) = delete;
    Disposable& operator=(const Disposable&) = delete;
    ~Disposable() { Dispose(); }

    void Dispose();
    // Lets the subscription run for good (until its source ends); the handle becomes empty.
    void Release() noexcept { m_dispose = nullptr; }
    bool IsDisposed() const noexcept { return !m_dispose; }

    // Hands the subscription to a group: `source.Subscribe(f).AddTo(m_subscriptions);`
    void AddTo(CompositeDisposable& group) &&;
    // Moves the subscription into the engine's one handle type, for a class that holds every kind in one place.
    operator engine::Connection() && noexcept { return engine::Connection(std::exchange(m_dispose, nullptr)); }

private:
    std::function<void()> m_dispose;
};

// A group of subscriptions ended together. After Dispose() anything added is disposed at once;
// Clear() ends the current ones and keeps the group usable.
class CompositeDisposable final {
public:
    CompositeDisposable() = default;
    CompositeDisposable(CompositeDisposable&&) noexcept = default;
    CompositeDisposable& operator=(CompositeDisposable&& other) noexcept;
    CompositeDisposable(const CompositeDisposable&) = delete;
    CompositeDisposable& operator=(const CompositeDisposable&) = delete;
    ~CompositeDisposable() { Dispose(); }

    void Add(Disposable item);
    void Clear();
    void Dispose();

    bool IsDisposed() const { return m_disposed; }
    size_t Count() const { return m_items.size(); }

private:
    std::vector<Disposable> m_items;
    bool m_disposed = false;
};

}  // namespace platform::rx
