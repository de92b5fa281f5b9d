// Base of a module's own installer: the project-wide bindings a module brings, installed by the loader
// configuration before the project container is built.
#pragma once

#include <cassert>

#include "platform/di/DiContainer.h"
#include "tolmo/data/DataModel.h"

namespace Tolmo::Modules {

class ScriptableModuleInstaller {
public:
    virtual ~ScriptableModuleInstaller() = default;

    // Subclasses call this first, then add their bindings.
    virtual void InstallBindings(platform::di::DiContainer& container) { m_container = &container; }

    platform::di::DiContainer& Container() const {
        assert(m_container && "the module installer has not been installed yet");
        return *m_container;
    }

    // Registers the record holder THolder in the container being installed.
    template <class THolder>
    THolder& BindData() {
        return Data::DataModel::BindData<THolder>(Container());
    }

private:
    platform::di::DiContainer* m_container = nullptr;
};

}  // namespace Tolmo::Modules
