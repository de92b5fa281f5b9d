/*
 * Numbers objects from a per-world counter and turns Refs null through a shared anchor that can
 * outlive the object and is cleared when it goes.
 */
#include "platform/engine/Object.h"

#include <cxxabi.h>

#include <cstdlib>

#include "platform/engine/Check.h"
#include "platform/engine/Engine.h"

namespace platform::engine {

namespace {
// Ids count per world: the same run makes the same ids whatever else lives in the process.
struct InstanceIds final : WorldService {
    uint64_t next = 1;
};
}  // namespace

Object::Object() : m_instanceId(Engine::Require().Service<InstanceIds>().next++) {}

namespace detail {

void StaleRefUsed(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    const std::string name = status == 0 && demangled ? demangled : type.name();
    // __cxa_demangle allocates with malloc, so the name is copied before this free; freeing null
    // does nothing.
    std::free(demangled);
    ENGINE_FAIL("Ref<" + name +
                "> used while empty or after its target was destroyed; test it first (if (ref)) or use Get()");
}

}  // namespace detail

Object::~Object() {
    MarkGone();
}

void Object::MarkGone() {
    m_gone = true;
    if (m_anchor) m_anchor->target = nullptr;
}

const std::shared_ptr<detail::Anchor>& Object::AnchorFor() {
    // An object already marked gone gets an anchor with no target, so a Ref made that late reads
    // as null.
    if (!m_anchor) m_anchor = std::make_shared<detail::Anchor>(detail::Anchor{m_gone ? nullptr : this});
    return m_anchor;
}

void Object::Destroy(Object& object) {
    // Without a current engine there is no queue to wait in, so destruction runs at once.
    if (Engine* engine = Engine::Current()) {
        engine->QueueDestroy(object);
    } else {
        object.DestroyNow();
    }
}

void Object::DestroyImmediate(Object& object) {
    object.DestroyNow();
}

}  // namespace platform::engine
