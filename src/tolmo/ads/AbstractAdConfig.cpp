/*
 * Three timeouts are declared as remote float fields under fixed names; the interstitial reload
 * settings and the banner settings are not declared here.
 */
#include "tolmo/ads/AbstractAdConfig.h"

#include <nlohmann/json.hpp>

namespace Tolmo::Ads {

AbstractAdConfig::AbstractAdConfig() {
    DeclareRemoteFloatField("interstitial_timeout", &AbstractAdConfig::m_interstitialTimeout);
    DeclareRemoteFloatField("ads_inter_load_timeout", &AbstractAdConfig::m_adsInterLoadTimeout);
    DeclareRemoteFloatField("ads_banner_load_timeout", &AbstractAdConfig::m_adsBannerLoadTimeout);
}

}  // namespace Tolmo::Ads
