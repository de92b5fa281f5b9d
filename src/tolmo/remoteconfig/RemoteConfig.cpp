/*
 * Keeps the list of configurations alive in the current world and reads or writes their remote
 * fields by key. Constructors, copy and move included, add the object to a list held as a world
 * value, and the destructor takes it out of that same list. Lookups by key walk the bindings in
 * declaration order and pass the object itself to each accessor, which is why copied bindings work
 * on the copy.
 */
#include "tolmo/remoteconfig/RemoteConfig.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/WorldValue.h"

namespace Tolmo::RemoteConfig {

namespace {
using Registry = platform::engine::WorldValue<std::shared_ptr<std::vector<RemoteConfig*>>, RemoteConfig>;

const std::vector<RemoteConfig*>* CurrentList() {
    const auto* slot = Registry::Find();
    return slot && *slot ? slot->get() : nullptr;
}
}  // namespace

RemoteConfig::RemoteConfig() {
    Register();
}

RemoteConfig::RemoteConfig(const RemoteConfig& other) : m_remoteFields(other.m_remoteFields) {
    Register();
}

// The list entry stays with the object: assigning changes the fields, not which configuration is alive.
RemoteConfig& RemoteConfig::operator=(const RemoteConfig& other) {
    if (this != &other) m_remoteFields = other.m_remoteFields;
    return *this;
}

// Only the bindings move. The source keeps its own list entry until it is destroyed.
RemoteConfig::RemoteConfig(RemoteConfig&& other) noexcept : m_remoteFields(std::move(other.m_remoteFields)) {
    Register();
}

RemoteConfig& RemoteConfig::operator=(RemoteConfig&& other) noexcept {
    if (this != &other) m_remoteFields = std::move(other.m_remoteFields);
    return *this;
}

RemoteConfig::~RemoteConfig() {
    Unregister();
}

// Without a current engine the object stays unlisted and m_registry stays empty, so Unregister
// later does nothing.
void RemoteConfig::Register() {
    if (!platform::engine::Engine::Current()) return;
    auto& list = Registry::Value();
    if (!list) list = std::make_shared<std::vector<RemoteConfig*>>();
    list->push_back(this);
    m_registry = list;
}

void RemoteConfig::Unregister() {
    // Works on the list the object joined, not the current world's. The lock fails once that list
    // is gone, so an object may outlive its world.
    if (const auto list = m_registry.lock()) std::erase(*list, this);
}

// Returns a copy, so configurations made or destroyed during a walk do not invalidate the
// iteration. Its pointers can go stale, hence IsLive.
std::vector<RemoteConfig*> RemoteConfig::LiveConfigs() {
    const std::vector<RemoteConfig*>* live = CurrentList();
    return live ? *live : std::vector<RemoteConfig*>{};
}

// Compares addresses without dereferencing `config`, which may already be destroyed.
bool RemoteConfig::IsLive(const RemoteConfig* config) {
    const std::vector<RemoteConfig*>* live = CurrentList();
    return live && std::find(live->begin(), live->end(), config) != live->end();
}

bool RemoteConfig::HasRemoteField(std::string_view key) const {
    for (const FieldBinding& field : m_remoteFields) {
        if (field.Name == key) return true;
    }
    return false;
}

std::string RemoteConfig::GetConfigJson() const {
    std::string text;
    for (const FieldBinding& field : m_remoteFields) {
        text += field.Name;
        text += " - ";
        text += field.ToJson(*this);
        text += " \n";
    }
    return text;
}

std::map<std::string, std::string, std::less<>> RemoteConfig::GetRemappedData() const {
    std::map<std::string, std::string, std::less<>> data;
    // When two bindings share a key, the later one's value stays.
    for (const FieldBinding& field : m_remoteFields) data[field.Name] = field.ToJson(*this);
    return data;
}

bool RemoteConfig::SetJsonToConfig(std::string_view fieldName, std::string_view value) {
    bool any = false;
    for (const FieldBinding& field : m_remoteFields) {
        if (field.Name == fieldName && field.TrySet(*this, value)) any = true;
    }
    return any;
}

}  // namespace Tolmo::RemoteConfig
