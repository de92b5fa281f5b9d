/*
 * Gives the handle base its text accessors and completion subscriptions, which reach the shared
 * operation through the handle's lease; an empty handle answers with one shared empty string.
 */
#include "platform/assets/AsyncOperationHandle.h"

#include <algorithm>
#include <functional>

namespace platform::assets {

namespace {
const std::string kEmpty;
}

const std::string& AsyncOperationHandleBase::OperationException() const {
    return m_lease ? m_lease->op->error : kEmpty;
}

const std::string& AsyncOperationHandleBase::DebugName() const {
    return m_lease ? m_lease->op->key : kEmpty;
}

engine::Connection AsyncOperationHandleBase::AddCallback(std::function<void()> callback) const {
    if (!IsValid()) return {};
    const std::shared_ptr<detail::Operation>& op = m_lease->op;
    if (op->done) {
        callback();
        return {};
    }
    // A cancelled operation takes no callbacks, so the caller gets an empty connection and is
    // never called.
    if (op->cancelled) return {};
    const uint64_t id = op->nextCallbackId++;
    op->callbacks.push_back({id, std::move(callback)});
    // Held weakly, so the connection does not extend the operation's life and does nothing once it
    // is gone.
    std::weak_ptr<detail::Operation> weak = op;
    return engine::Connection([weak, id] {
        const auto o = weak.lock();
        if (!o) return;
        auto it = std::find_if(o->callbacks.begin(), o->callbacks.end(),
                               [id](const detail::Operation::Callback& c) { return c.id == id; });
        if (it == o->callbacks.end()) return;
        // Dies off the list: what it owns may end other subscriptions to this operation.
        const std::function<void()> dropped = std::move(it->invoke);
        o->callbacks.erase(it);
    });
}

}  // namespace platform::assets
