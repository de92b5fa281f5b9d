#include "tolmo/modules/ModulesContainer.h"

#include <algorithm>
#include <stdexcept>

namespace Tolmo::Modules {

namespace {
std::string NotFound(std::string_view kind, std::string_view name) {
    return std::string(kind) + " '" + std::string(name) + "' not found";
}
}  // namespace

void ModulesContainer::Add(const Container& record) {
    if (TryGetModule(record.Module->TypeName())) {
        throw std::logic_error("a module named " + std::string(record.Module->TypeName()) + " is already loaded");
    }
    m_containers.push_back(record);
}

bool ModulesContainer::Remove(const Module& module) {
    auto it =
        std::find_if(m_containers.begin(), m_containers.end(), [&](const Container& c) { return c.Module == &module; });
    if (it == m_containers.end()) return false;
    m_containers.erase(it);
    return true;
}

Module* ModulesContainer::TryGetModule(std::string_view name) const {
    for (const auto& record : m_containers) {
        if (record.Module->TypeName() == name) return record.Module;
    }
    return nullptr;
}

Module& ModulesContainer::GetModule(std::string_view name) const {
    if (Module* module = TryGetModule(name)) return *module;
    throw std::out_of_range(NotFound("Module", name));
}

const Container& ModulesContainer::GetContainer(std::string_view name) const {
    for (const auto& record : m_containers) {
        if (record.Module->TypeName() == name) return record;
    }
    throw std::out_of_range(NotFound("Container", name));
}

const Container* ModulesContainer::GetContainer(const Module& module) const {
    for (const auto& record : m_containers) {
        if (record.Module == &module) return &record;
    }
    return nullptr;
}

Module* ModulesContainer::GetModule(const platform::di::DiContainer& container) const {
    for (const auto& record : m_containers) {
        if (record.ModuleContainer == &container) return record.Module;
    }
    return nullptr;
}

Module* ModulesContainer::GetActiveModule() const {
    for (const auto& record : m_containers) {
        if (record.Module->IsShowed().Value()) return record.Module;
    }
    return nullptr;
}

}  // namespace Tolmo::Modules
