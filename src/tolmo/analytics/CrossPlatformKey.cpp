/*
 * Selects one of two stored strings by runtime platform; the returned reference stays valid only
 * while the key object lives.
 */
#include "tolmo/analytics/CrossPlatformKey.h"

#include "platform/engine/Application.h"

namespace Tolmo::Analytics {

const std::string& CrossPlatformKey::GetKey() const {
    using platform::engine::Application;
    return Application::Platform() == platform::engine::RuntimePlatform::Android ? m_androidKey : m_iosKey;
}

}  // namespace Tolmo::Analytics
