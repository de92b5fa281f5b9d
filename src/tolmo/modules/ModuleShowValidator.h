// Decides whether a module may be shown with given arguments (a configuration asset of the module).
#pragma once

#include <string>
#include <type_traits>

#include "platform/di/DiFwd.h"
#include "platform/di/TypeName.h"
#include "platform/engine/Check.h"
#include "tolmo/modules/BaseModule.h"

namespace Tolmo::Modules {

class ModuleShowValidator {
public:
    virtual ~ModuleShowValidator() = default;
    // A validator with dependencies takes them here (it is queued for injection with its module config).
    virtual void Inject(platform::di::DiContainer& /*container*/) {}
    virtual bool CanShow(const BaseModule::AbstractArgs* args) = 0;
};

// A validator of arguments of class T; arguments of another class are a programming fault (refused).
template <class T>
class ModuleShowValidatorArgs : public ModuleShowValidator {
public:
    static_assert(std::is_base_of_v<BaseModule::AbstractArgs, T>, "module arguments derive from AbstractArgs");

    bool CanShow(const BaseModule::AbstractArgs* args) final {
        const T* typed = args ? dynamic_cast<const T*>(args) : nullptr;
        ENGINE_CHECK_V(!args || typed, false,
                       "module arguments of class " + platform::di::TypeName(typeid(*args)) + " given where " +
                           platform::di::TypeName<T>() + " is needed");
        return CanShowArgs(typed);
    }

protected:
    virtual bool CanShowArgs(const T* args) = 0;
};

}  // namespace Tolmo::Modules
