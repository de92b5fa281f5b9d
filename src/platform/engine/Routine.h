// Per-frame routines as C++20 coroutines: `co_await NextFrame{}`, `Seconds{2}`, `SecondsRealtime{1}`,
// `Until{pred}`, `While{pred}`, `EndOfFrame{}`, another Routine, a RoutineHandle, or any operation
// with IsDone() (by reference or pointer). Started on a component, which stops them. A routine stopped
// while it runs (its owner destroyed from inside it, say) goes on to its next wait and ends there, the
// owner's memory lasting until then; a child routine that finishes after the stop does not resume its parent.
// Routine frames come from blocks the current world keeps for them, so a warm world starts routines without
// going to the heap.
#pragma once

#include <concepts>
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace platform::engine {

class Engine;

struct NextFrame {};
struct EndOfFrame {};
struct Seconds {
    double seconds;
};
struct SecondsRealtime {
    double seconds;
};
struct Until {
    std::function<bool()> predicate;
};
struct While {
    std::function<bool()> predicate;
};

namespace detail {

struct RoutineWait {
    enum class Kind { None, Frame, ScaledTime, RealTime, Predicate, EndOfFrame };
    Kind kind = Kind::None;
    int64_t frame = 0;
    double until = 0;
    std::function<bool()> predicate;
};

struct RoutineSlot {
    uint64_t id = 0;
    const void* owner = nullptr;
    std::coroutine_handle<> root;
    std::coroutine_handle<> current;  // innermost running coroutine of the chain
    RoutineWait wait;
    bool done = false;
    bool stopped = false;
    bool running = false;
    std::exception_ptr error;
};

// Records the frame a wait began in, so no wait ends in the frame it started.
void StampWait(RoutineWait& wait);

template <class T>
concept OperationLike = requires(const T& t) {
    { t.IsDone() } -> std::convertible_to<bool>;
};
template <class T>
concept OperationPointer = requires(const T& t) {
    { t->IsDone() } -> std::convertible_to<bool>;
};

struct WaitAwaiter {
    RoutineSlot* slot;
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) noexcept {
        StampWait(wait);
        slot->wait = std::move(wait);
    }
    void await_resume() const noexcept {}
};

// A coroutine frame's memory: from the current world's kept blocks (the heap when there is no world), given
// back to the world that gave it, or to the heap once that world is gone.
void* AllocateRoutineFrame(size_t size);
void FreeRoutineFrame(void* frame, size_t size) noexcept;

RoutineWait MakeWait(const NextFrame&);
RoutineWait MakeWait(const EndOfFrame&);
RoutineWait MakeWait(const Seconds&);
RoutineWait MakeWait(const SecondsRealtime&);

}  // namespace detail

class RoutineHandle;

class Routine {
public:
    struct promise_type {
        detail::RoutineSlot* slot = nullptr;
        std::coroutine_handle<> continuation;
        std::exception_ptr error;

        static void* operator new(size_t size) { return detail::AllocateRoutineFrame(size); }
        static void operator delete(void* frame, size_t size) noexcept { detail::FreeRoutineFrame(frame, size); }

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        auto final_suspend() noexcept {
            struct Final {
                bool await_ready() noexcept { return false; }
                std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                    auto& p = h.promise();
                    // A stopped chain (its owner went inside this step) does not go back to the parent.
                    if (p.slot->stopped) return std::noop_coroutine();
                    if (p.continuation) {
                        p.slot->current = p.continuation;
                        return p.continuation;
                    }
                    p.slot->done = true;
                    p.slot->error = p.error;
                    return std::noop_coroutine();
                }
                void await_resume() noexcept {}
            };
            return Final{};
        }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        detail::WaitAwaiter await_transform(NextFrame w) { return {slot, detail::MakeWait(w)}; }
        detail::WaitAwaiter await_transform(EndOfFrame w) { return {slot, detail::MakeWait(w)}; }
        detail::WaitAwaiter await_transform(Seconds w) { return {slot, detail::MakeWait(w)}; }
        detail::WaitAwaiter await_transform(SecondsRealtime w) { return {slot, detail::MakeWait(w)}; }
        detail::WaitAwaiter await_transform(Until w) {
            return {slot, {detail::RoutineWait::Kind::Predicate, 0, 0, std::move(w.predicate)}};
        }
        detail::WaitAwaiter await_transform(While w) {
            auto p = std::move(w.predicate);
            return {slot, {detail::RoutineWait::Kind::Predicate, 0, 0, [p] { return !p(); }}};
        }
        template <detail::OperationLike Op>
        detail::WaitAwaiter await_transform(Op& op) {
            return {slot, {detail::RoutineWait::Kind::Predicate, 0, 0, [&op] { return op.IsDone(); }}};
        }
        template <detail::OperationPointer Op>
        detail::WaitAwaiter await_transform(Op op) {
            return {slot, {detail::RoutineWait::Kind::Predicate, 0, 0, [op] { return op->IsDone(); }}};
        }
        detail::WaitAwaiter await_transform(const RoutineHandle& handle);
        Routine&& await_transform(Routine&& child) { return std::move(child); }
    };

    Routine(Routine&& other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
    Routine& operator=(Routine&&) = delete;
    ~Routine() {
        if (m_handle) m_handle.destroy();
    }

    // Awaiting a routine from another one runs it as a child: the parent goes on when it ends.
    bool await_ready() const noexcept { return !m_handle || m_handle.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> parent) noexcept {
        if (parent.promise().slot->stopped) return std::noop_coroutine();
        auto& p = m_handle.promise();
        p.slot = parent.promise().slot;
        p.continuation = parent;
        p.slot->current = m_handle;
        return m_handle;
    }
    void await_resume() {
        if (m_handle && m_handle.promise().error) std::rethrow_exception(m_handle.promise().error);
    }

private:
    friend class Engine;
    explicit Routine(std::coroutine_handle<promise_type> h) : m_handle(h) {}
    std::coroutine_handle<promise_type> Release() { return std::exchange(m_handle, {}); }

    std::coroutine_handle<promise_type> m_handle;
};

// Names a started routine; running until it ends or is stopped.
class RoutineHandle {
public:
    RoutineHandle() = default;
    uint64_t Id() const { return m_id; }
    bool IsRunning() const;
    bool IsDone() const { return !IsRunning(); }
    explicit operator bool() const { return m_id != 0; }

private:
    friend class Engine;
    explicit RoutineHandle(uint64_t id) : m_id(id) {}
    uint64_t m_id = 0;
};

}  // namespace platform::engine
