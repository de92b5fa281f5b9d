/*
 * Reads text from the operation behind a handle and queues completion callbacks on it. Copies of a
 * handle share one lease, and leases of a shared load point at the same operation, so its callback
 * list can serve several handles.
 */
#include "platform/assets/AsyncOperationHandle.h"

#include <algorithm>

namespace platform::assets {

namespace {
// The accessors return references, so an empty handle needs a string that outlives the call.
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
    // A cancelled operation that is not done takes no callback; the caller gets an empty
    // connection.
    if (op->cancelled) return {};
    const uint64_t id = op->nextCallbackId++;
    op->callbacks.push_back({id, std::move(callback)});
    // Weak, so a kept connection does not prolong the operation's life, and dropping it after the
    // operation has gone does nothing.
    std::weak_ptr<detail::Operation> weak = op;
    return engine::Connection([weak, id] {
        if (auto o = weak.lock()) {
            std::erase_if(o->callbacks, [id](const detail::Operation::Callback& c) { return c.id == id; });
        }
    });
}

}  // namespace platform::assets
