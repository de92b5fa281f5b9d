// Subscription handles: Disposable (ends one subscription when it dies) and CompositeDisposable (many).
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace platform::rx {

class CompositeDisposable;

// Something that can be ended explicitly; ending twice does nothing.
class IDisposable {
public:
    virtual ~IDisposable() = default;
    virtual void Dispose() = 0;

protected:
    IDisposable() = default;
    IDisposable(const IDisposable&) = default;
    IDisposable& operator=(const IDisposable&) = default;
};

// Owns one subscription; movable, not copyable. An empty Disposable is already disposed.
class Disposable final : public IDisposable {
public:
    Disposable() noexcept = default;
    explicit Disposable(std::function<void()> dispose) noexcept : m_dispose(std::move(dispose)) {}
    Disposable(Disposable&& other) noexcept;
    Disposable& operator=(Disposable&& other) noexcept;
    Disposable(const Disposable&) = delete;
    Disposable& operator=(const Disposable&) = delete;
    ~Disposable() override { Dispose(); }

    void Dispose() override;
    // Lets the subscription run for good (until its source ends); the handle becomes empty.
    void Release() noexcept { m_dispose = nullptr; }
    bool IsDisposed() const noexcept { return !m_dispose; }

    // Hands the subscription to a group: `source.Subscribe(f).AddTo(m_subscriptions);`
    void AddTo(CompositeDisposable& group) &&;

private:
    std::function<void()> m_dispose;
};

// A group of subscriptions ended together. After Dispose() anything added is disposed at once;
// Clear() ends the current ones and keeps the group usable.
class CompositeDisposable final : public IDisposable {
public:
    CompositeDisposable() = default;
    CompositeDisposable(CompositeDisposable&&) noexcept = default;
    CompositeDisposable& operator=(CompositeDisposable&& other) noexcept;
    CompositeDisposable(const CompositeDisposable&) = delete;
    CompositeDisposable& operator=(const CompositeDisposable&) = delete;
    ~CompositeDisposable() override { Dispose(); }

    void Add(Disposable item);
    void Clear();
    void Dispose() override;

    bool IsDisposed() const { return m_disposed; }
    size_t Count() const { return m_items.size(); }

private:
    std::vector<Disposable> m_items;
    bool m_disposed = false;
};

}  // namespace platform::rx
