// The ad managers' settings (cooldown, load spacing, reload retries, banner) and where a banner goes.
#pragma once

#include <cstdint>
#include <string>

#include "tolmo/analytics/CrossPlatformKey.h"
#include "tolmo/remoteconfig/RemoteConfig.h"

namespace Tolmo::Ads {

using Analytics::CrossPlatformKey;

enum class BannerPosition { Top = 1, Bottom = 2 };

class AbstractAdConfig : public RemoteConfig::RemoteConfig {
public:
    AbstractAdConfig();
    AbstractAdConfig(const AbstractAdConfig&) = default;
    AbstractAdConfig& operator=(const AbstractAdConfig&) = default;

    // "Common Settings"
    float m_interstitialTimeout = 30;
    float m_adsInterLoadTimeout = 10;
    float m_adsBannerLoadTimeout = 10;
    int32_t m_interstitialReloadTimeoutSec = 5;
    int32_t m_interstitialReloadMaxAttempts = 100;
    bool m_enableBannerOnStart = false;
    Ads::BannerPosition m_bannerPosition = Ads::BannerPosition::Bottom;

    float InterstitialTimeout() const { return m_interstitialTimeout; }
    float AdsInterLoadTimeout() const { return m_adsInterLoadTimeout; }
    float AdsBannerLoadTimeout() const { return m_adsBannerLoadTimeout; }
    int32_t InterstitialReloadTimeoutSec() const { return m_interstitialReloadTimeoutSec; }
    // Spelled as the ad managers have always called it.
    int32_t IntersitialReloadMaxAttempts() const { return m_interstitialReloadMaxAttempts; }
    bool EnableBannerOnStart() const { return m_enableBannerOnStart; }
    Ads::BannerPosition BannerPosition() const { return m_bannerPosition; }
};

}  // namespace Tolmo::Ads
