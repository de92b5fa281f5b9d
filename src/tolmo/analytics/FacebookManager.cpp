/*
 * Ties the Facebook SDK to a component's lifecycle: injection stores the SDK pointer, the first
 * frame asks for initialisation and later frames pump the SDK. Results come back through callbacks
 * that write two reactive properties. Injection has to come first, because without the pointer
 * both Update and TryInit do nothing.
 */
#include "tolmo/analytics/FacebookManager.h"

#include "platform/di/DiContainer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace Tolmo::Analytics {

using platform::engine::Log;

namespace {
void KeepAcrossScenes(platform::engine::Component& component) {
    if (!component.GetTransform().Parent()) {
        platform::engine::Engine::Require().Scenes().DontDestroyOnLoad(component.GetGameObject());
    }
}
}  // namespace

// ---- Facebook ----

void FacebookManager::Inject(platform::di::DiContainer& container) {
    m_sdk = &container.Resolve<platform::sdk::IFacebookSdk>();
}

void FacebookManager::Awake() {
    KeepAcrossScenes(*this);
}

void FacebookManager::Update() {
    if (m_sdk) m_sdk->Update();
}

void FacebookManager::TryInit() {
    if (m_underInitialization || !m_sdk) return;
    if (m_sdk->IsInitialized()) {
        m_sdk->ActivateApp();
        return;
    }
    // Set before Init, because a callback that ran inside the call would otherwise have its reset
    // overwritten and block later attempts.
    m_underInitialization = true;
    m_sdk->Init(
        [this] {
            m_underInitialization = false;
            if (!m_sdk->IsInitialized()) {
                Log::Warning("Failed to Initialize the Facebook SDK");
                return;
            }
            m_sdk->ActivateApp();
            m_isInitialized.SetValue(true);
        },
        [this](bool isForeground) { m_isForeground.SetValue(isForeground); });
}

}  // namespace Tolmo::Analytics
