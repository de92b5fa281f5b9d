// ModulePart, apart from BaseModule.h: its binding needs the whole container, which the parts' common
// header need not read.
#pragma once

#include <string_view>

#include "platform/di/DiContainer.h"
#include "tolmo/modules/BaseModule.h"

namespace Tolmo::Modules {

// Names a concrete part, derives it from Interfaces and registers it under its own class and each of them:
//   class ShopModule final : public ModulePart<ShopModule, Module, IShop> { ... kTypeName = "ShopModule" };
template <class Self, class Base, class... Interfaces>
class ModulePart : public Base, public Interfaces... {
public:
    std::string_view TypeName() const override { return Self::kTypeName; }

protected:
    void BindInherited(platform::di::DiContainer& container) override {
        container.BindInterfacesAndSelfTo<Self, Interfaces...>().FromInstance(static_cast<Self&>(*this));
        this->OnBindingInherited(container);
    }
};

}  // namespace Tolmo::Modules
