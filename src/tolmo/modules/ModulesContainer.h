// The loaded modules: one record per module (the module and its optional view and interface parts), in
// load order, found by module name, by module and by the module's container.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/di/DiFwd.h"
#include "platform/engine/Object.h"
#include "tolmo/modules/BaseModule.h"

namespace Tolmo::Modules {

class ModuleViewBase;
class DependedUiBase;

// The record of one loaded module. The parts are held weakly: a part destroyed before its record is
// removed reads as null rather than as freed memory.
struct Container {
    platform::engine::Ref<Tolmo::Modules::Module> Module;
    platform::engine::Ref<ModuleViewBase> View;  // the view part, when the module has one
    platform::engine::Ref<DependedUiBase> Ui;    // the interface part, when the module has one
    platform::di::DiContainer* ModuleContainer = nullptr;
    // The module name, kept from the Add.
    std::string Name;
};

class ModulesContainer {
public:
    // A second module of the same name is refused: false, with an error line, and nothing changes.
    bool Add(Container record);
    bool Remove(const Module& module);

    const std::vector<Container>& Containers() const { return m_containers; }
    size_t ModuleContainersCount() const { return m_containers.size(); }

    Module* TryGetModule(std::string_view name) const;
    // std::out_of_range "Module '{name}' not found" when there is none.
    Module& GetModule(std::string_view name) const;
    // std::out_of_range "Container '{name}' not found" when there is none.
    const Container& GetContainer(std::string_view name) const;
    const Container* GetContainer(const Module& module) const;
    Module* GetModule(const platform::di::DiContainer& container) const;
    // The first loaded module that is shown, or null.
    Module* GetActiveModule() const;

    template <class T>
    std::vector<T*> GetModulesRealisation() const {
        std::vector<T*> out;
        for (const auto& record : m_containers) {
            if (auto* typed = dynamic_cast<T*>(record.Module.Get())) out.push_back(typed);
        }
        return out;
    }

private:
    std::vector<Container> m_containers;
    std::map<std::string, size_t, std::less<>> m_byName;
    std::map<const Module*, size_t> m_byModule;
    std::map<const platform::di::DiContainer*, size_t> m_byContainer;
    void Reindex();
};

}  // namespace Tolmo::Modules
