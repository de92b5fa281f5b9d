// The Facebook service's start-up component: brings the SDK up at its first frame and lives across scenes.
#pragma once

#include <string>

#include "platform/assets/IInjectable.h"
#include "platform/engine/Component.h"
#include "platform/rx/ReactiveProperty.h"
#include "platform/sdk/AnalyticsSdks.h"

namespace Tolmo::Analytics {

class FacebookManager final : public platform::engine::Component, public platform::assets::IInjectable {
public:
    static constexpr const char* kTemplateKey = "FacebookManager";

    const platform::rx::ReactiveProperty<bool>& IsInitialized() const { return m_isInitialized; }
    const platform::rx::ReactiveProperty<bool>& IsForeground() const { return m_isForeground; }
    platform::sdk::IFacebookSdk& Sdk() const { return *m_sdk; }

    void Inject(platform::di::DiContainer& container) override;
    void Awake() override;
    void Start() override { TryInit(); }
    // The service's callbacks arrive here.
    void Update() override;
    void TryInit();

private:
    platform::sdk::IFacebookSdk* m_sdk = nullptr;
    bool m_underInitialization = false;
    platform::rx::ReactiveProperty<bool> m_isInitialized{false};
    platform::rx::ReactiveProperty<bool> m_isForeground{true};
};

}  // namespace Tolmo::Analytics
