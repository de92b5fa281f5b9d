// Hot sources that their owner pushes values into: Subject and AsyncSubject.
//
// Subject passes every value to the current observers. AsyncSubject is a one-shot result: the last
// value, delivered on completion, and at once to observers that come later.
#pragma once

#include <memory>
#include <optional>
#include <utility>

#include "platform/rx/Observable.h"
#include "platform/rx/ObserverList.h"

namespace platform::rx {

template <class T>
class Subject final : public IObservable<T> {
public:
    Subject() : m_state(std::make_shared<State>()) {}
    Subject(Subject&&) noexcept = default;
    Subject& operator=(Subject&& other) noexcept {
        if (this != &other) {
            Close();
            m_state = std::move(other.m_state);
        }
        return *this;
    }
    ~Subject() override { Close(); }

    void OnNext(const T& value) {
        if (!m_state->completed) m_state->OnNext(value);
    }
    // Ends every observer; later values are ignored and later observers complete at once.
    void OnCompleted() {
        State& state = *m_state;
        if (state.completed) return;
        state.completed = true;
        state.OnCompleted();
    }
    bool IsCompleted() const { return m_state->completed; }
    bool HasObservers() const { return m_state->HasObservers(); }

    Observable<T> AsObservable() const override {
        std::weak_ptr<State> weak = m_state;
        return Observable<T>([weak](Observer<T> observer) {
            if (auto state = weak.lock()) return Attach(state, std::move(observer));
            return Disposable{};
        });
    }

private:
    struct State : detail::ObserverList<T> {
        bool completed = false;
    };

    static Disposable Attach(const std::shared_ptr<State>& state, Observer<T> observer) {
        if (state->completed) {
            observer.OnCompleted();
            return {};
        }
        return detail::ObserverList<T>::Add(state, std::move(observer));
    }

    Disposable SubscribeCore(Observer<T> observer) const override { return Attach(m_state, std::move(observer)); }

    void Close() {
        if (m_state) detail::ObserverList<T>::Close(std::move(m_state));
    }

    std::shared_ptr<State> m_state;
};

template <class T>
class AsyncSubject final : public IObservable<T> {
public:
    AsyncSubject() : m_state(std::make_shared<State>()) {}
    AsyncSubject(AsyncSubject&&) noexcept = default;
    AsyncSubject& operator=(AsyncSubject&& other) noexcept {
        if (this != &other) {
            Close();
            m_state = std::move(other.m_state);
        }
        return *this;
    }
    ~AsyncSubject() override { Close(); }

    // Remembers the value; nothing is delivered before completion.
    void OnNext(const T& value) {
        if (!m_state->completed) m_state->last = value;
    }
    void OnCompleted() {
        State& state = *m_state;
        if (state.completed) return;
        state.completed = true;
        // A copy: an observer may destroy this subject while the value is being delivered.
        const std::optional<T> last = state.last;
        state.OnCompleted(last ? &*last : nullptr);
    }
    // OnNext(value) then OnCompleted().
    void SetResult(const T& value) {
        OnNext(value);
        OnCompleted();
    }

    bool IsCompleted() const { return m_state->completed; }
    bool HasValue() const { return m_state->last.has_value(); }
    // The result; only meaningful when HasValue().
    const T& Value() const { return *m_state->last; }
    bool HasObservers() const { return m_state->HasObservers(); }

    Observable<T> AsObservable() const override {
        std::weak_ptr<State> weak = m_state;
        return Observable<T>([weak](Observer<T> observer) {
            if (auto state = weak.lock()) return Attach(state, std::move(observer));
            return Disposable{};
        });
    }

private:
    struct State : detail::ObserverList<T> {
        std::optional<T> last;
        bool completed = false;
    };

    static Disposable Attach(const std::shared_ptr<State>& state, Observer<T> observer) {
        if (state->completed) {
            if (state->last) observer.OnNext(*state->last);
            observer.OnCompleted();
            return {};
        }
        return detail::ObserverList<T>::Add(state, std::move(observer));
    }

    Disposable SubscribeCore(Observer<T> observer) const override { return Attach(m_state, std::move(observer)); }

    void Close() {
        if (m_state) detail::ObserverList<T>::Close(std::move(m_state));
    }

    std::shared_ptr<State> m_state;
};

}  // namespace platform::rx
