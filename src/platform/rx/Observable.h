// Streams of values: IObservable (anything subscribable), Observable (a stream as a value), operators.
//
// Observable wraps a type-erased subscribe function. Operators: Where, Select, Skip, Take, First,
// DistinctUntilChanged. One-shot sources: Return, Empty, Never.
//
// Everything runs on the engine's main thread. A subscription lasts until its Disposable is disposed
// or destroyed, or until the stream completes; nothing is delivered after either.
#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "platform/rx/Disposable.h"

namespace platform::rx {

// The value of streams that only say "now" (NextFrame).
struct Unit {
    constexpr bool operator==(const Unit&) const = default;
};

// The receiving end of a stream; either callback may be empty.
template <class T>
struct Observer {
    std::function<void(const T&)> onNext;
    std::function<void()> onCompleted;

    void OnNext(const T& value) const {
        if (onNext) onNext(value);
    }
    void OnCompleted() const {
        if (onCompleted) onCompleted();
    }
};

template <class T>
class Observable;

// Anything that can be subscribed to: subjects, reactive properties and Observable values.
template <class T>
class IObservable {
public:
    using ValueType = T;

    virtual ~IObservable() = default;

    [[nodiscard]] Disposable Subscribe(Observer<T> observer) const { return SubscribeCore(std::move(observer)); }

    // onNext takes the value (const T&) or nothing.
    template <class F>
    requires std::invocable<F&, const T&> || std::invocable<F&>
    [[nodiscard]] Disposable Subscribe(F&& onNext, std::function<void()> onCompleted = {}) const;

    // A copyable handle on this stream. For subjects and properties it does not keep the source
    // alive: once the source is gone, subscribing to it does nothing.
    virtual Observable<T> AsObservable() const = 0;

    template <class Pred>
    Observable<T> Where(Pred predicate) const;
    template <class Fn>
    auto Select(Fn selector) const -> Observable<std::decay_t<std::invoke_result_t<Fn&, const T&>>>;
    Observable<T> Skip(int count) const;
    // Up to `count` values, then completes.
    Observable<T> Take(int count) const;
    // The first value, then completes.
    Observable<T> First() const { return Take(1); }
    template <class Pred>
    Observable<T> First(Pred predicate) const {
        return Where(std::move(predicate)).Take(1);
    }
    Observable<T> DistinctUntilChanged() const requires std::equality_comparable<T>;

protected:
    IObservable() = default;
    IObservable(const IObservable&) = default;
    IObservable& operator=(const IObservable&) = default;

private:
    virtual Disposable SubscribeCore(Observer<T> observer) const = 0;
};

// A stream as a value: copying shares the subscribe function. A default one never emits.
template <class T>
class Observable final : public IObservable<T> {
public:
    using SubscribeFunction = std::function<Disposable(Observer<T>)>;

    Observable() = default;
    explicit Observable(SubscribeFunction subscribe)
        : m_subscribe(std::make_shared<const SubscribeFunction>(std::move(subscribe))) {}

    Observable<T> AsObservable() const override { return *this; }

private:
    Disposable SubscribeCore(Observer<T> observer) const override {
        if (!m_subscribe || !*m_subscribe) return {};
        return (*m_subscribe)(std::move(observer));
    }

    std::shared_ptr<const SubscribeFunction> m_subscribe;
};

// ---- one-shot sources ----

// One value at once, during Subscribe, then completion.
template <class T>
Observable<std::decay_t<T>> Return(T&& value) {
    using V = std::decay_t<T>;
    return Observable<V>([value = V(std::forward<T>(value))](Observer<V> observer) {
        observer.OnNext(value);
        observer.OnCompleted();
        return Disposable{};
    });
}

// Completes at once without a value.
template <class T>
Observable<T> Empty() {
    return Observable<T>([](Observer<T> observer) {
        observer.OnCompleted();
        return Disposable{};
    });
}

template <class T>
Observable<T> Never() {
    return Observable<T>();
}

// ---- operators ----

namespace detail {

// One subscription through an operator: the downstream observer and the upstream subscription,
// shared by the upstream callback and the Disposable handed out.
template <class T>
struct Sink {
    explicit Sink(Observer<T> down) : observer(std::move(down)) {}

    void Next(const T& value) {
        if (!done) observer.OnNext(value);
    }
    void Complete() {
        if (done) return;
        done = true;
        Disposable up = std::move(upstream);
        up.Dispose();
        observer.OnCompleted();
    }
    void Stop() {
        done = true;
        Disposable up = std::move(upstream);
        up.Dispose();
    }

    Observer<T> observer;
    Disposable upstream;
    bool done = false;
};

// Subscribes to `source` with a fresh step per subscription; step(value, sink) decides what goes on.
template <class Out, class In, class MakeStep>
Observable<Out> Pipe(Observable<In> source, MakeStep makeStep) {
    return Observable<Out>([source = std::move(source), makeStep](Observer<Out> down) {
        auto sink = std::make_shared<Sink<Out>>(std::move(down));
        Disposable up = source.Subscribe(Observer<In>{[sink, step = makeStep()](const In& value) mutable {
                                                          if (!sink->done) step(value, *sink);
                                                      },
                                                      [sink] { sink->Complete(); }});
        // A source that delivers during Subscribe (a property, Return) may already have ended us.
        if (sink->done) {
            up.Dispose();
        } else {
            sink->upstream = std::move(up);
        }
        return Disposable([sink] { sink->Stop(); });
    });
}

}  // namespace detail

template <class T>
template <class F>
requires std::invocable<F&, const T&> || std::invocable<F&> Disposable
IObservable<T>::Subscribe(F&& onNext, std::function<void()> onCompleted)
const {
    if constexpr (std::invocable<F&, const T&>) {
        return SubscribeCore(
            Observer<T>{std::function<void(const T&)>(std::forward<F>(onNext)), std::move(onCompleted)});
    } else {
        return SubscribeCore(
            Observer<T>{[f = std::forward<F>(onNext)](const T&) mutable { f(); }, std::move(onCompleted)});
    }
}

template <class T>
template <class Pred>
Observable<T> IObservable<T>::Where(Pred predicate) const {
    return detail::Pipe<T>(AsObservable(), [predicate] {
        return [predicate](const T& value, detail::Sink<T>& sink) mutable {
            if (predicate(value)) sink.Next(value);
        };
    });
}

template <class T>
template <class Fn>
auto IObservable<T>::Select(Fn selector) const -> Observable<std::decay_t<std::invoke_result_t<Fn&, const T&>>> {
    using Out = std::decay_t<std::invoke_result_t<Fn&, const T&>>;
    return detail::Pipe<Out>(AsObservable(), [selector] {
        return [selector](const T& value, detail::Sink<Out>& sink) mutable { sink.Next(selector(value)); };
    });
}

template <class T>
Observable<T> IObservable<T>::Skip(int count) const {
    return detail::Pipe<T>(AsObservable(), [count] {
        return [left = count](const T& value, detail::Sink<T>& sink) mutable {
            if (left > 0) {
                --left;
                return;
            }
            sink.Next(value);
        };
    });
}

template <class T>
Observable<T> IObservable<T>::Take(int count) const {
    if (count <= 0) return Empty<T>();
    return detail::Pipe<T>(AsObservable(), [count] {
        return [left = count](const T& value, detail::Sink<T>& sink) mutable {
            --left;
            sink.Next(value);
            if (left == 0) sink.Complete();
        };
    });
}

template <class T>
Observable<T> IObservable<T>::DistinctUntilChanged() const requires std::equality_comparable<T> {
    return detail::Pipe<T>(AsObservable(), [] {
        return [last = std::optional<T>()](const T& value, detail::Sink<T>& sink) mutable {
            if (last && *last == value) return;
            last = value;
            sink.Next(value);
        };
    });
}

}  // namespace platform::rx
