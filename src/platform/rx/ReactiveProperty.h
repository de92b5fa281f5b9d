// Value holders that notify on change: ReactiveProperty, ReadOnlyReactiveProperty and their interface.
//
// ReactiveProperty is owned and written by its owner; ReadOnlyReactiveProperty follows another stream;
// IReadOnlyReactiveProperty exposes either without the setter.
//
// Subscribing delivers the current value at once, during Subscribe, then every change. A holder made
// without a value has none (HasValue() is false) until the first SetValue, which always notifies.
#pragma once

#include <concepts>
#include <memory>
#include <utility>

#include "platform/rx/Observable.h"
#include "platform/rx/ObserverList.h"

namespace platform::rx {

template <class T>
class IReadOnlyReactiveProperty : public IObservable<T> {
public:
    // The current value; T{} while HasValue() is false.
    virtual const T& Value() const = 0;
    virtual bool HasValue() const = 0;
};

namespace detail {

template <class T>
bool SameValue(const T& a, const T& b) {
    if constexpr (std::equality_comparable<T>) {
        return a == b;
    } else {
        return false;  // no way to tell: every write notifies
    }
}

// The shared part of a value holder; observers and handles keep it only weakly.
template <class T>
struct PropertyState : ObserverList<T> {
    PropertyState() = default;
    explicit PropertyState(T initial) : value(std::move(initial)), hasValue(true) {}

    // `incoming` is a copy, so observers keep a stable value even if one of them writes again.
    void Publish(T incoming) {
        value = incoming;
        hasValue = true;
        this->OnNext(incoming, true);
    }

    static Disposable Attach(const std::shared_ptr<PropertyState>& state, Observer<T> observer) {
        Disposable handle = ObserverList<T>::Add(state, std::move(observer));
        if (state->hasValue) state->DeliverToNewest(T(state->value));
        return handle;
    }

    T value{};
    bool hasValue = false;
};

}  // namespace detail

// Moved-from holders may only be destroyed or assigned to.
template <class T>
class ReactiveProperty final : public IReadOnlyReactiveProperty<T> {
public:
    ReactiveProperty() : m_state(std::make_shared<State>()) {}
    explicit ReactiveProperty(T initial) : m_state(std::make_shared<State>(std::move(initial))) {}
    ReactiveProperty(ReactiveProperty&&) noexcept = default;
    ReactiveProperty& operator=(ReactiveProperty&& other) noexcept {
        if (this != &other) {
            Close();
            m_state = std::move(other.m_state);
        }
        return *this;
    }
    ~ReactiveProperty() override { Close(); }

    const T& Value() const final { return m_state->value; }
    bool HasValue() const final { return m_state->hasValue; }
    bool HasObservers() const { return m_state->HasObservers(); }

    // Notifies only when the value differs (operator==, when T has one) or there was none yet.
    void SetValue(T value) {
        State& state = *m_state;
        if (state.hasValue && detail::SameValue(state.value, value)) return;
        state.Publish(std::move(value));
    }
    void SetValueAndForceNotify(T value) { m_state->Publish(std::move(value)); }

    Observable<T> AsObservable() const final {
        std::weak_ptr<State> weak = m_state;
        return Observable<T>([weak](Observer<T> observer) {
            if (auto state = weak.lock()) return State::Attach(state, std::move(observer));
            return Disposable{};
        });
    }

private:
    using State = detail::PropertyState<T>;

    Disposable SubscribeCore(Observer<T> observer) const final { return State::Attach(m_state, std::move(observer)); }

    void Close() {
        if (m_state) detail::ObserverList<T>::Close(std::move(m_state));
    }

    std::shared_ptr<State> m_state;
};

// Holds the latest value of a source stream (distinct values only) and passes on its completion.
// Typical use: a derived flag, `ReadOnlyReactiveProperty<bool> m_isLoaded{m_state.Select(IsLoaded)};`
template <class T>
class ReadOnlyReactiveProperty final : public IReadOnlyReactiveProperty<T> {
public:
    ReadOnlyReactiveProperty() : m_state(std::make_shared<State>()) {}
    explicit ReadOnlyReactiveProperty(const IObservable<T>& source) : ReadOnlyReactiveProperty() { Connect(source); }
    ReadOnlyReactiveProperty(const IObservable<T>& source, T initial)
        : m_state(std::make_shared<State>(std::move(initial))) {
        Connect(source);
    }
    ReadOnlyReactiveProperty(ReadOnlyReactiveProperty&&) noexcept = default;
    ReadOnlyReactiveProperty& operator=(ReadOnlyReactiveProperty&& other) noexcept {
        if (this != &other) {
            Close();
            m_state = std::move(other.m_state);
        }
        return *this;
    }
    ~ReadOnlyReactiveProperty() override { Close(); }

    const T& Value() const final { return m_state->value; }
    bool HasValue() const final { return m_state->hasValue; }
    bool HasObservers() const { return m_state->HasObservers(); }
    bool IsCompleted() const { return m_state->completed; }

    Observable<T> AsObservable() const final {
        std::weak_ptr<State> weak = m_state;
        return Observable<T>([weak](Observer<T> observer) {
            if (auto state = weak.lock()) return Attach(state, std::move(observer));
            return Disposable{};
        });
    }

private:
    struct State : detail::PropertyState<T> {
        using detail::PropertyState<T>::PropertyState;
        Disposable source;
        bool completed = false;
    };

    static Disposable Attach(const std::shared_ptr<State>& state, Observer<T> observer) {
        if (state->completed) {
            if (state->hasValue) observer.OnNext(state->value);
            observer.OnCompleted();
            return {};
        }
        return detail::PropertyState<T>::Attach(state, std::move(observer));
    }

    void Connect(const IObservable<T>& source) {
        std::weak_ptr<State> weak = m_state;
        Disposable handle =
            source.Subscribe(Observer<T>{[weak](const T& value) {
                                             auto state = weak.lock();
                                             if (!state || (state->hasValue && detail::SameValue(state->value, value)))
                                                 return;
                                             state->Publish(value);
                                         },
                                         [weak] {
                                             auto state = weak.lock();
                                             if (!state || state->completed) return;
                                             state->completed = true;
                                             state->source.Dispose();
                                             state->OnCompleted();
                                         }});
        if (!m_state->completed) m_state->source = std::move(handle);
    }

    Disposable SubscribeCore(Observer<T> observer) const final { return Attach(m_state, std::move(observer)); }

    void Close() {
        if (!m_state) return;
        m_state->source.Dispose();
        detail::ObserverList<T>::Close(std::move(m_state));
    }

    std::shared_ptr<State> m_state;
};

}  // namespace platform::rx
