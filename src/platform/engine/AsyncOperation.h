// An engine operation that completes on a later frame (scene loads, asset loads); routines can co_await it.
#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace platform::engine {

class AsyncOperation {
public:
    bool IsDone() const { return m_done; }
    float Progress() const { return m_done ? 1.0f : m_progress; }
    void SetProgress(float p) { m_progress = p; }

    // Called once when done; at once if already done.
    void OnCompleted(std::function<void(AsyncOperation&)> callback) {
        if (m_done) {
            callback(*this);
            return;
        }
        m_callbacks.push_back(std::move(callback));
    }

    void Complete() {
        if (m_done) return;
        m_done = true;
        auto callbacks = std::move(m_callbacks);
        for (auto& cb : callbacks) cb(*this);
    }

private:
    bool m_done = false;
    float m_progress = 0.0f;
    std::vector<std::function<void(AsyncOperation&)>> m_callbacks;
};

using AsyncOperationPtr = std::shared_ptr<AsyncOperation>;

}  // namespace platform::engine
