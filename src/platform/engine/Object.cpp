#include "platform/engine/Object.h"

#include "platform/engine/Engine.h"

namespace platform::engine {

namespace {
// Ids count per world: the same run makes the same ids whatever else lives in the process.
struct InstanceIds final : WorldService {
    uint64_t next = 1;
};
}  // namespace

Object::Object() : m_instanceId(Engine::Require().Service<InstanceIds>().next++) {}

Object::~Object() {
    if (m_anchor) m_anchor->target = nullptr;
}

const std::shared_ptr<detail::Anchor>& Object::AnchorFor() {
    if (!m_anchor) m_anchor = std::make_shared<detail::Anchor>(detail::Anchor{this});
    return m_anchor;
}

void Object::Destroy(Object& object) {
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
