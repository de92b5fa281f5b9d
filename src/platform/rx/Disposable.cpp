#include "platform/rx/Disposable.h"

#include <utility>

namespace platform::rx {

Disposable::Disposable(Disposable&& other) noexcept : m_dispose(std::exchange(other.m_dispose, nullptr)) {}

Disposable& Disposable::operator=(Disposable&& other) noexcept {
    if (this != &other) {
        // Take the new one first: disposing the old subscription may run code that reads this handle.
        auto incoming = std::exchange(other.m_dispose, nullptr);
        Dispose();
        m_dispose = std::move(incoming);
    }
    return *this;
}

void Disposable::Dispose() {
    // Emptied before the call, so a subscription that disposes its own handle while ending is a no-op.
    if (auto dispose = std::exchange(m_dispose, nullptr)) dispose();
}

void Disposable::AddTo(CompositeDisposable& group) && {
    group.Add(std::move(*this));
}

CompositeDisposable& CompositeDisposable::operator=(CompositeDisposable&& other) noexcept {
    if (this != &other) {
        Dispose();
        m_items = std::move(other.m_items);
        m_disposed = std::exchange(other.m_disposed, false);
        other.m_items.clear();
    }
    return *this;
}

void CompositeDisposable::Add(Disposable item) {
    if (m_disposed) {
        item.Dispose();
        return;
    }
    m_items.push_back(std::move(item));
}

void CompositeDisposable::Clear() {
    // Ending an item may add to or clear this group; work on a detached list.
    auto items = std::move(m_items);
    m_items.clear();
    for (auto& item : items) item.Dispose();
}

void CompositeDisposable::Dispose() {
    m_disposed = true;
    Clear();
}

}  // namespace platform::rx
