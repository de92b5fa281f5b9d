#include "tolmo/ads/AbstractAdConfig.h"

#include <nlohmann/json.hpp>

#include "platform/engine/Application.h"

namespace Tolmo::Ads {

const std::string& CrossPlatformKey::GetKey() const {
    using platform::engine::Application;
    return Application::Platform() == platform::engine::RuntimePlatform::Android ? m_androidKey : m_iosKey;
}

AbstractAdConfig::AbstractAdConfig() {
    DeclareRemoteFloatField("interstitial_timeout", &AbstractAdConfig::m_interstitialTimeout);
    DeclareRemoteFloatField("ads_inter_load_timeout", &AbstractAdConfig::m_adsInterLoadTimeout);
    DeclareRemoteFloatField("ads_banner_load_timeout", &AbstractAdConfig::m_adsBannerLoadTimeout);
}

}  // namespace Tolmo::Ads
