// The ad manager for the MoPub ad-mediation service: resolves the ad units, starts the SDK with its mediated
// networks (not for users in China when so configured), maps the SDK's callbacks onto the shared ad rules,
// spaces and repeats loads while offline, passes the user's consent on and reports impression revenue.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/di/DiFwd.h"
#include "platform/di/Installer.h"
#include "platform/engine/Connection.h"
#include "platform/net/IReachability.h"
#include "platform/net/IWebClient.h"
#include "platform/sdk/MoPubSdk.h"
#include "tolmo/ads/AbstractAdManager.h"
#include "tolmo/boot/Waiter.h"
#include "tolmo/privacy/IpApiService.h"

namespace Tolmo::Ads {

class MoPubAdConfig final : public AbstractAdConfig {
public:
    struct Keys {
        CrossPlatformKey BannerKey, InterstitialKey, RewardKey;
        CrossPlatformKey AdcolonyAppId, AdcolonyZoneIds, ApplovinSdkKey, ChartboostAppId, ChartboostAppSignature,
            FyberAppId, InmobiAccountId, IronsourceAppId, MintegralAppId, MintegralAppKey, PangleAppId, TapjoySdkKey,
            EngineAdsGameId, VerizonSideId, VungleAppId;
    };

    bool m_isChineseDisabled = true;
    bool m_allowLegitimateInterest = true;
    // Not applied: the SDK always starts with logging off.
    int m_logLevel = 0;
    Keys m_keys;
    // Where the internet check asks when the platform reports no reachability (through the run's web
    // client); empty: offline is offline.
    std::string m_internetProbeUrl;

    // Replaces the keys by the record in the JSON object ({"BannerKey": {"m_androidKey": ..., "m_iosKey": ...},
    // ...}; absent keys are empty). False, keys unchanged, when the text is no such object.
    bool SetKeys(std::string_view json);
};

// The SDK's impression record, read by field name from its JSON text.
struct MoPubImpressionData {
    std::string id, adunit_id, adunit_name, adunit_format, adgroup_id, adgroup_name, adgroup_type, currency, country,
        app_version;
    int adgroup_priority = 0;
    float publisher_revenue = 0;
    std::string network_name, network_placement_id, precision;

    // Nothing when the text is no JSON object or a field has the wrong kind; absent fields keep their defaults.
    static std::optional<MoPubImpressionData> FromJson(std::string_view json);
};

class MoPubAdManager final : public AbstractAdManager {
public:
    static constexpr const char* kTestBannerKey = "mopub_test_banner_key";
    static constexpr const char* kTestInterKey = "mopub_test_inter_key";
    static constexpr const char* kTestRewardKey = "mopub_test_reward_key";

    void Inject(platform::di::DiContainer& container);
    std::string AdSystemName() const override { return "MoPub"; }

    // Starts the SDK (the boot waiter calls it).
    void InitializeMoPub();
    void OnShareAdsDataValueSet(Analytics::AnalyticsStatus status) override;
    void HideBanner() override;

    std::string BannerUnit() const;
    std::string InterstitialUnit() const;
    std::string RewardUnit() const;
    // The twelve mediated networks with the platform's keys, in the SDK's order.
    std::vector<platform::sdk::MoPubMediatedNetwork> MediatedNetworks() const;

    int32_t m_delayMiliseconds = 10000;

protected:
    void OnInitialize() override;
    bool IsRewardedVideoReady() const override;
    bool IsInterstitialReady() const override;
    void ShowRewardedVideo() override;
    void ShowInterstitial() override;
    void ShowBanner() override;
    void LoadInterstitial() override;
    void LoadBanner() override;

private:
    void OnSdkInitialized();
    void RewardedLoad();
    void RewardedRetry();
    void ImpressionTracked(const std::string& json);
    // Calls `online` once the internet check passes, checking again every m_delayMiliseconds while offline;
    // `slot` owns the pending wait.
    void WhenOnline(platform::engine::Connection& slot, std::function<void()> online);
    void CheckInternet(std::function<void(bool)> done);
    // Calls `action` after `seconds` of unscaled game time (at once for none).
    void After(platform::engine::Connection& slot, double seconds, std::function<void()> action);
    double SpacingWait(double spacingSeconds, std::optional<double> lastRequest) const;
    std::string Unit(const char* testKey, const CrossPlatformKey& key) const;

    const MoPubAdConfig* m_config = nullptr;
    platform::sdk::IMoPubSdk* m_sdk = nullptr;
    Privacy::IpApiService* m_ipApiService = nullptr;
    const platform::store::IKeyValueStore* m_store = nullptr;
    const platform::net::IReachability* m_reachability = nullptr;
    platform::net::IWebClient* m_web = nullptr;
    // Unscaled game time of the last load request of each kind.
    std::optional<double> m_lastRequestInterstitialAdDateTime;
    std::optional<double> m_lastRequestBannerAdDateTime;
    platform::engine::Connection m_interstitialLoad;
    platform::engine::Connection m_bannerLoad;
    platform::engine::Connection m_rewardedRetry;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

class MoPubWaiter final : public Boot::AbstractWaiter {
public:
    int Order() const override { return -45; }
    void Inject(platform::di::DiContainer& container);

protected:
    void Execute() override;

private:
    MoPubAdManager* m_manager = nullptr;
    platform::di::SignalBus* m_signals = nullptr;
};

// Binds the configuration as the ad configuration; on a phone it replaces the simulator by the MoPub manager
// and adds its boot waiter. Elsewhere (the editor, a desktop build) the simulator stays.
class MoPubInstaller final : public platform::di::ComponentInstaller {
public:
    static constexpr const char* kClassName = "MoPubInstaller";
    void InstallBindings() override;
    static void Register();

    MoPubAdConfig m_config;
};

}  // namespace Tolmo::Ads
