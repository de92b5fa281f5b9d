/*
 * Stores the records of the loaded modules in one vector, with three maps that turn a name, a
 * module or a container into an index in it. Add and Remove change the vector and then rebuild the
 * maps, so the indices agree with it again before either returns. The name and container lookups
 * that yield a module read it through its weak reference, so one destroyed before its removal
 * comes back as null.
 */
#include "tolmo/modules/ModulesContainer.h"

#include <stdexcept>

#include "platform/engine/Log.h"

namespace Tolmo::Modules {

namespace {
std::string NotFound(std::string_view kind, std::string_view name) {
    return std::string(kind) + " '" + std::string(name) + "' not found";
}
}  // namespace

bool ModulesContainer::Add(Container record) {
    Module* module = record.Module.Get();
    if (!module) return false;
    // The module's own type name replaces whatever name the caller put in the record, so the keys
    // always match TypeName.
    record.Name = std::string(module->TypeName());
    if (m_byName.contains(record.Name)) {
        // Thrown, this would escape the frame that announced the module.
        platform::engine::Log::Error("a module named " + record.Name + " is already loaded; the second is refused");
        return false;
    }
    m_containers.push_back(std::move(record));
    Reindex();
    return true;
}

bool ModulesContainer::Remove(const Module& module) {
    auto it = m_byModule.find(&module);
    if (it == m_byModule.end()) return false;
    m_containers.erase(m_containers.begin() + static_cast<std::ptrdiff_t>(it->second));
    // Erasing shifts the later records down: with three records, removing index 1 moves the last
    // from 2 to 1, so the old indices cannot be kept.
    Reindex();
    return true;
}

void ModulesContainer::Reindex() {
    m_byName.clear();
    m_byModule.clear();
    m_byContainer.clear();
    for (size_t i = 0; i < m_containers.size(); ++i) {
        const Container& record = m_containers[i];
        m_byName.emplace(record.Name, i);
        m_byModule.emplace(record.Module.Get(), i);
        // A record without a container gets no entry here and is found by name or module.
        if (record.ModuleContainer) m_byContainer.emplace(record.ModuleContainer, i);
    }
}

Module* ModulesContainer::TryGetModule(std::string_view name) const {
    auto it = m_byName.find(name);
    return it != m_byName.end() ? m_containers[it->second].Module.Get() : nullptr;
}

Module& ModulesContainer::GetModule(std::string_view name) const {
    // A record whose module has been destroyed throws here just like an unknown name.
    if (Module* module = TryGetModule(name)) return *module;
    throw std::out_of_range(NotFound("Module", name));
}

const Container& ModulesContainer::GetContainer(std::string_view name) const {
    auto it = m_byName.find(name);
    if (it == m_byName.end()) throw std::out_of_range(NotFound("Container", name));
    return m_containers[it->second];
}

// The pointer aims into the vector, so it is good only until the next Add or Remove.
const Container* ModulesContainer::GetContainer(const Module& module) const {
    auto it = m_byModule.find(&module);
    return it != m_byModule.end() ? &m_containers[it->second] : nullptr;
}

Module* ModulesContainer::GetModule(const platform::di::DiContainer& container) const {
    auto it = m_byContainer.find(&container);
    return it != m_byContainer.end() ? m_containers[it->second].Module.Get() : nullptr;
}

Module* ModulesContainer::GetActiveModule() const {
    for (const auto& record : m_containers) {
        // With several modules shown at once, the one loaded earliest wins.
        if (Module* module = record.Module.Get(); module && module->IsShowed().Value()) return module;
    }
    return nullptr;
}

}  // namespace Tolmo::Modules
