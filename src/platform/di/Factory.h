// Factories with run-time arguments, bindable in a container: Factory<T, Args...>::Create(args...).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/di/DiContainer.h"

namespace platform::di {

// Derive a named factory with `using Factory::Factory;`, bind it with container.BindFactory<TheFactory>() and
// resolve it where objects are made. Created objects belong to the caller.
template <class T, class... Args>
class Factory {
public:
    using Product = T;
    using Method = std::function<std::unique_ptr<T>(DiContainer&, Args...)>;

    explicit Factory(DiContainer& container) : m_container(&container), m_method(DefaultMethod()) {}
    Factory(DiContainer& container, Method method) : m_container(&container), m_method(std::move(method)) {}
    virtual ~Factory() = default;

    std::unique_ptr<T> Create(Args... args) const {
        if (!m_method) {
            throw ResolveError("No way to create '" + TypeName<T>() + "': bind its factory To<> a concrete type");
        }
        return m_method(*m_container, std::forward<Args>(args)...);
    }

    // Creates Impl through the container: Impl(args..., DiContainer&) or Impl(args...), then Inject.
    template <class Impl>
    static Method MethodFor() {
        return [](DiContainer& container, Args... args) -> std::unique_ptr<T> {
            return container.Instantiate<Impl>(std::forward<Args>(args)...);
        };
    }

private:
    static Method DefaultMethod() {
        if constexpr (Instantiable<T, Args...>) {
            return MethodFor<T>();
        } else {
            return {};
        }
    }

    DiContainer* m_container;
    Method m_method;
};

// BindFactory<TFactory>(): one factory per binding, made with the binding's container.
template <class TFactory>
class FactoryBinder {
public:
    using Product = typename TFactory::Product;
    using Method = typename TFactory::Method;

    explicit FactoryBinder(ContractBinder<TFactory> binder) : m_binder(std::move(binder)) { m_binder.AsCached(); }

    template <std::derived_from<Product> Impl>
    FactoryBinder& To() {
        return FromMethod(TFactory::template MethodFor<Impl>());
    }
    FactoryBinder& FromMethod(Method method) {
        m_binder.FromMethod([method = std::move(method)](DiContainer& container) {
            return std::make_unique<TFactory>(container, method);
        });
        return *this;
    }
    FactoryBinder& WithId(std::string id) {
        m_binder.WithId(std::move(id));
        return *this;
    }

private:
    ContractBinder<TFactory> m_binder;
};

template <class TFactory>
FactoryBinder<TFactory> DiContainer::BindFactory() {
    return FactoryBinder<TFactory>(Bind<TFactory>());
}

}  // namespace platform::di
