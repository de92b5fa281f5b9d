/*
 * Connects the game's ad manager to the MoPub SDK. OnInitialize hands the SDK its callbacks, and
 * MoPubWaiter starts the SDK during the boot through InitializeMoPub; the callbacks have to be set
 * by then for the initialised report to arrive. That report applies the consent and starts the
 * first banner, interstitial and rewarded requests, and later callbacks are turned into the base
 * class's events, reloads and analytics. Banner and interstitial requests pass through a spacing
 * wait and a connection wait, each kind with its own timer slot and time of last request.
 */
#include "tolmo/mopub/MoPubAdManager.h"

#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "platform/di/DiContainer.h"
#include "platform/di/SignalBus.h"
#include "platform/engine/Application.h"
#include "platform/engine/Check.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/rx/FrameStreams.h"
#include "tolmo/boot/CoreInstaller.h"
#include "tolmo/util/NetworkExtension.h"

namespace Tolmo::Ads {

using Analytics::AnalyticsType;
using Analytics::ParameterTable;
using nlohmann::json;
using platform::engine::Log;
namespace sdk = platform::sdk;

namespace {

// No location is passed with a rewarded request.
constexpr double kNoLocation = 99999;

}  // namespace

// ---- MoPubAdConfig ----

bool MoPubAdConfig::SetKeys(std::string_view text) {
    // Parsing runs with exceptions off, so malformed text yields a value that is not an object and
    // the method returns false with the present keys untouched.
    const json root = json::parse(text.begin(), text.end(), nullptr, false);
    if (!root.is_object()) return false;
    // The keys are built aside and replace the old set as a whole. An entry that is missing or of
    // the wrong type ends up with its default, not with its earlier value.
    Keys keys;
    auto read = [&root](const char* name, CrossPlatformKey& key) {
        const auto it = root.find(name);
        if (it == root.end() || !it->is_object()) return;
        if (const auto a = it->find("m_androidKey"); a != it->end() && a->is_string()) key.m_androidKey = *a;
        if (const auto i = it->find("m_iosKey"); i != it->end() && i->is_string()) key.m_iosKey = *i;
    };
    read("BannerKey", keys.BannerKey);
    read("InterstitialKey", keys.InterstitialKey);
    read("RewardKey", keys.RewardKey);
    read("AdcolonyAppId", keys.AdcolonyAppId);
    read("AdcolonyZoneIds", keys.AdcolonyZoneIds);
    read("ApplovinSdkKey", keys.ApplovinSdkKey);
    read("ChartboostAppId", keys.ChartboostAppId);
    read("ChartboostAppSignature", keys.ChartboostAppSignature);
    read("FyberAppId", keys.FyberAppId);
    read("InmobiAccountId", keys.InmobiAccountId);
    read("IronsourceAppId", keys.IronsourceAppId);
    read("MintegralAppId", keys.MintegralAppId);
    read("MintegralAppKey", keys.MintegralAppKey);
    read("PangleAppId", keys.PangleAppId);
    read("TapjoySdkKey", keys.TapjoySdkKey);
    read("EngineAdsGameId", keys.EngineAdsGameId);
    read("VerizonSideId", keys.VerizonSideId);
    read("VungleAppId", keys.VungleAppId);
    m_keys = std::move(keys);
    return true;
}

// ---- MoPubImpressionData ----

std::optional<MoPubImpressionData> MoPubImpressionData::FromJson(std::string_view text) {
    // Reads one impression record. Absent and null fields keep their defaults, while a field of
    // the wrong type rejects the whole record, so a caller does not get a half-read one.
    const json root = json::parse(text.begin(), text.end(), nullptr, false);
    if (!root.is_object()) return std::nullopt;
    MoPubImpressionData data;
    try {
        auto text_ = [&root](const char* name, std::string& field) {
            // For a value that is not a string, get throws a json exception, which the catch below
            // turns into an empty result.
            if (const auto it = root.find(name); it != root.end() && !it->is_null()) field = it->get<std::string>();
        };
        text_("id", data.id);
        text_("adunit_id", data.adunit_id);
        text_("adunit_name", data.adunit_name);
        text_("adunit_format", data.adunit_format);
        text_("adgroup_id", data.adgroup_id);
        text_("adgroup_name", data.adgroup_name);
        text_("adgroup_type", data.adgroup_type);
        text_("currency", data.currency);
        text_("country", data.country);
        text_("app_version", data.app_version);
        text_("network_name", data.network_name);
        text_("network_placement_id", data.network_placement_id);
        text_("precision", data.precision);
        if (const auto it = root.find("adgroup_priority"); it != root.end() && !it->is_null()) {
            if (!it->is_number_integer()) return std::nullopt;
            const auto priority = it->get<int64_t>();
            // The range is checked before narrowing to int: 3000000000 is above 2147483647 and
            // rejects the record instead of wrapping to a negative priority.
            if (priority < INT32_MIN || priority > INT32_MAX) return std::nullopt;
            data.adgroup_priority = static_cast<int>(priority);
        }
        if (const auto it = root.find("publisher_revenue"); it != root.end() && !it->is_null()) {
            // Whole and fractional numbers are both accepted, but a quoted number such as "0.02"
            // is not.
            if (!it->is_number()) return std::nullopt;
            data.publisher_revenue = it->get<float>();
        }
    } catch (const json::exception&) {
        return std::nullopt;
    }
    return data;
}

// ---- MoPubAdManager ----

void MoPubAdManager::Inject(platform::di::DiContainer& container) {
    AbstractAdManager::Inject(container);
    // The configuration is bound under its abstract class, so the cast checks that the bound one
    // is of the kind this manager reads its keys from.
    m_config = dynamic_cast<const MoPubAdConfig*>(&container.Resolve<AbstractAdConfig>());
    ENGINE_CHECK(m_config, "MoPubAdManager needs a MoPubAdConfig bound as the AbstractAdConfig");
    m_sdk = &container.Resolve<sdk::IMoPubSdk>();
    m_ipApiService = &container.Resolve<Privacy::IpApiService>();
    m_store = &container.Resolve<platform::store::IKeyValueStore>();
    m_reachability = &container.Resolve<platform::net::IReachability>();
    // The web client is optional; without it CheckInternet relies on the reachability service
    // alone.
    m_web = container.TryResolve<platform::net::IWebClient>();
}

// The store is read on each call, so a changed test unit takes effect with the next request or
// readiness check.
std::string MoPubAdManager::Unit(const char* testKey, const CrossPlatformKey& key) const {
    // The ad test screen's units win while they are set.
    std::string test = m_store->GetString(testKey);
    return test.empty() ? key.GetKey() : test;
}

std::string MoPubAdManager::BannerUnit() const {
    return Unit(kTestBannerKey, m_config->m_keys.BannerKey);
}
std::string MoPubAdManager::InterstitialUnit() const {
    return Unit(kTestInterKey, m_config->m_keys.InterstitialKey);
}
std::string MoPubAdManager::RewardUnit() const {
    return Unit(kTestRewardKey, m_config->m_keys.RewardKey);
}

std::vector<sdk::MoPubMediatedNetwork> MoPubAdManager::MediatedNetworks() const {
    const MoPubAdConfig::Keys& k = m_config->m_keys;
    return {
        {"AdColony", false, {{"appId", k.AdcolonyAppId.GetKey()}, {"allZoneIds", k.AdcolonyZoneIds.GetKey()}}},
        {"AppLovin", false, {{"sdk_key", k.ApplovinSdkKey.GetKey()}}},
        {"Chartboost",
         false,
         {{"appId", k.ChartboostAppId.GetKey()}, {"appSignature", k.ChartboostAppSignature.GetKey()}}},
        {"com.mopub.mobileads.FyberAdAdapterConfiguration", true, {{"appID", k.FyberAppId.GetKey()}}},
        {"com.mopub.mobileads.InMobiAdapterConfiguration", true, {{"accountid", k.InmobiAccountId.GetKey()}}},
        {"IronSource", false, {{"applicationKey", k.IronsourceAppId.GetKey()}}},
        {"com.mopub.mobileads.MintegralAdapterConfiguration",
         true,
         {{"appId", k.MintegralAppId.GetKey()}, {"appKey", k.MintegralAppKey.GetKey()}}},
        {"com.mopub.mobileads.PangleAdapterConfiguration", true, {{"app_id", k.PangleAppId.GetKey()}}},
        {"Tapjoy", false, {{"sdkKey", k.TapjoySdkKey.GetKey()}}},
        {"EngineAds", false, {{"gameId", k.EngineAdsGameId.GetKey()}}},
        {"Verizon", false, {{"siteId", k.VerizonSideId.GetKey()}}},
        {"Vungle", false, {{"appId", k.VungleAppId.GetKey()}}},
    };
}

// Starts the SDK, unless the configuration excludes China and the address lookup places the user
// there. Both conditions are needed to skip the start. The keys must be set before this call,
// because the network list and the unit names are read from them here.
void MoPubAdManager::InitializeMoPub() {
    if (m_config->m_isChineseDisabled && m_ipApiService->Data().InCn()) {
        Log::Info("[MOPUB] not started for a user in China");
        return;
    }
    sdk::MoPubSdkConfiguration configuration;
    configuration.adUnitId = RewardUnit();
    configuration.logging = false;
    configuration.allowLegitimateInterest = m_config->m_allowLegitimateInterest;
    configuration.mediatedNetworks = MediatedNetworks();
    m_sdk->InitializeSdk(configuration);
    if (AdsConfig().EnableBannerOnStart()) m_sdk->LoadBannerPluginsForAdUnits({BannerUnit()});
    m_sdk->LoadInterstitialPluginsForAdUnits({InterstitialUnit()});
    m_sdk->LoadRewardedVideoPluginsForAdUnits({RewardUnit()});
}

void MoPubAdManager::OnInitialize() {
    sdk::MoPubCallbacks c;
    // The SDK may outlive the manager: its callbacks then find nothing to do.
    auto guard = [alive = std::weak_ptr<bool>(m_alive)](auto action) {
        return [alive, action](auto&&... args) {
            if (alive.lock()) action(args...);
        };
    };
    c.sdkInitialized = guard([this] { OnSdkInitialized(); });
    c.rewardedClicked = guard([this](const std::string&) { RewardedVideoAdClickedEvent(); });
    c.rewardedShown = guard([this](const std::string&) { RewardedVideoAdOpenedEvent(); });
    // A closed video is used up, so the next one is requested at once; RewardedLoad also reports
    // that no video is available until that one arrives.
    c.rewardedClosed = guard([this](const std::string&) {
        RewardedVideoAdClosedEvent();
        RewardedLoad();
    });
    c.rewardedReceived =
        guard([this](const std::string&, const std::string&, float) { RewardedVideoAdRewardedEvent(); });
    c.rewardedFailedToPlay = guard([this](const std::string&, const std::string& code) {
        RewardedVideoAdShowFailedEvent(code);
        RewardedLoad();
    });
    c.rewardedLoaded = guard([this](const std::string&) { RewardedVideoAvailabilityChangedEvent(true); });
    // A failed load goes through the delayed retry. Calling RewardedLoad directly could turn
    // repeated failures into an unbroken run of requests.
    c.rewardedFailedToLoad = guard([this](const std::string&, const std::string&) { RewardedRetry(); });
    c.rewardedExpired = guard([this](const std::string&) {
        RewardedVideoAdShowFailedEvent("OnRewardedVideoExpiredEvent");
        RewardedLoad();
    });
    c.interstitialClicked = guard([this](const std::string&) { InterstitialAdClickedEvent(); });
    c.interstitialLoaded = guard([this](const std::string&) { InterstitialAdReadyEvent(); });
    // The same callback serves failed loads and failed shows, and readiness tells them apart. If
    // an interstitial is still ready, the show failed; otherwise the load failed, and the
    // show-failed event is raised as well as the load-failed one.
    c.interstitialFailed = guard([this](const std::string&, const std::string& code) {
        if (IsInterstitialReady()) {
            InterstitialAdShowFailedEvent(code);
        } else {
            CallEventInterstitialAdShowFailed();
            InterstitialAdLoadFailedEvent();
        }
    });
    // Expiry is sorted by readiness in the same way, with a fixed text in place of an error code.
    c.interstitialExpired = guard([this](const std::string&) {
        if (IsInterstitialReady()) {
            InterstitialAdShowFailedEvent("OnInterstitialExpiredEvent");
        } else {
            InterstitialAdLoadFailedEvent();
        }
    });
    c.interstitialDismissed = guard([this](const std::string&) { InterstitialAdClosedEvent(); });
    c.bannerLoaded = guard([this](const std::string&, float) { BannerAdLoadedEvent(); });
    c.bannerFailed = guard([this](const std::string&, const std::string& code) { BannerAdLoadFailedEvent(code); });
    c.bannerClicked = guard([this](const std::string&) { BannerAdClickedEvent(); });
    c.impressionTracked = guard([this](const std::string&, const std::string& text) { ImpressionTracked(text); });
    m_sdk->SetCallbacks(std::move(c));
}

// Consent is passed on before the first requests, so that they are made under the user's current
// choice.
void MoPubAdManager::OnSdkInitialized() {
    OnShareAdsDataValueSet(SendStatus());
    LoadBanner();
    LoadInterstitial();
    RewardedLoad();
}

// The base class takes the new status first, and IsShareAdsData is read after it. Before the SDK
// is ready nothing is sent to it; OnSdkInitialized calls this again once it is.
void MoPubAdManager::OnShareAdsDataValueSet(Analytics::AnalyticsStatus status) {
    AbstractAdManager::OnShareAdsDataValueSet(status);
    if (!m_sdk || !m_sdk->IsSdkInitialized()) return;
    if (IsShareAdsData()) {
        Log::Info("[MOPUB] grand consent");
        m_sdk->GrantConsent();
    } else {
        Log::Info("[MOPUB] revoke consent");
        m_sdk->RevokeConsent();
    }
}

bool MoPubAdManager::IsRewardedVideoReady() const {
    // The initialised check comes first and keeps the SDK from being asked about a unit before it
    // has started.
    return m_sdk->IsSdkInitialized() && m_sdk->HasRewardedVideo(RewardUnit());
}

bool MoPubAdManager::IsInterstitialReady() const {
    return m_sdk->IsSdkInitialized() && m_sdk->IsInterstitialReady(InterstitialUnit());
}

void MoPubAdManager::ShowRewardedVideo() {
    AbstractAdManager::ShowRewardedVideo();
    m_sdk->ShowRewardedVideo(RewardUnit());
}

void MoPubAdManager::ShowInterstitial() {
    AbstractAdManager::ShowInterstitial();
    m_sdk->ShowInterstitialAd(InterstitialUnit());
}

void MoPubAdManager::ShowBanner() {
    m_sdk->ShowBanner(BannerUnit(), true);
}

void MoPubAdManager::HideBanner() {
    m_sdk->ShowBanner(BannerUnit(), false);
}

// Runs the action after the given time, with at most one pending action per slot: a new call drops
// the one still waiting. For zero or less the action runs before this method returns, so callers
// must be ready for both cases. The timer uses unscaled time and does not depend on the game's
// time scale.
void MoPubAdManager::After(platform::engine::Connection& slot, double seconds, std::function<void()> action) {
    slot.Disconnect();
    if (seconds <= 0) {
        action();
        return;
    }
    slot =
        platform::rx::Timer(seconds, platform::rx::TimeMode::Unscaled).Subscribe([action = std::move(action)](int64_t) {
            action();
        });
}

// Reports whether there is a connection, either before returning or later. A reachable network is
// accepted without a probe; otherwise the configured address is tried, and without an address or a
// web client the answer is false.
void MoPubAdManager::CheckInternet(std::function<void(bool)> done) {
    if (m_reachability->IsReachable()) {
        done(true);
        return;
    }
    if (m_config->m_internetProbeUrl.empty() || !m_web) {
        done(false);
        return;
    }
    Util::NetworkExtension::CheckInternetConnection(
        [alive = std::weak_ptr<bool>(m_alive), done = std::move(done)](bool online) {
            // The probe may answer after the manager is gone, and then the answer is dropped,
            // since done may use the manager.
            if (alive.lock()) done(online);
        },
        m_config->m_internetProbeUrl, *m_web);
}

// Runs the action once a connection is found, checking again after each delay for as long as there
// is none. The slot is held by reference across these delays, so it must be a member of the
// manager and not a local. The delay must stay above zero: with zero, After would call back at
// once and an offline device would recurse without end.
void MoPubAdManager::WhenOnline(platform::engine::Connection& slot, std::function<void()> online) {
    CheckInternet([this, &slot, online = std::move(online)](bool connected) {
        if (connected) {
            online();
            return;
        }
        // Dividing by 1000.0 keeps the fraction, so 2500 milliseconds wait 2.5 seconds.
        After(slot, m_delayMiliseconds / 1000.0, [this, &slot, online] { WhenOnline(slot, online); });
    });
}

// Gives the seconds still to wait before the next request. With a spacing of 10 and the last
// request at 100, a call at 104 gives 6 and a call at 112 gives 0. Without an earlier request
// there is no wait.
double MoPubAdManager::SpacingWait(double spacingSeconds, std::optional<double> lastRequest) const {
    if (!lastRequest) return 0;
    // Whole milliseconds, rounded down.
    const double spacing = std::floor(spacingSeconds * 1000.0) / 1000.0;
    const double since = platform::engine::Time::UnscaledTime() - *lastRequest;
    return since <= spacing ? spacing - since : 0;
}

// Waits out the spacing, then waits for a connection, then requests. Both waits share one slot, so
// a new call replaces a wait timer that is still pending.
void MoPubAdManager::LoadInterstitial() {
    MarkBannerNotLoaded();
    After(m_interstitialLoad, SpacingWait(AdsConfig().AdsInterLoadTimeout(), m_lastRequestInterstitialAdDateTime),
          [this] {
              WhenOnline(m_interstitialLoad, [this] {
                  // The time is taken at the request itself, so time spent offline does not count
                  // towards the next spacing.
                  m_lastRequestInterstitialAdDateTime = platform::engine::Time::UnscaledTime();
                  m_sdk->RequestInterstitialAd(InterstitialUnit(), "");
              });
          });
}

// Takes the same two waits as the interstitial, but with its own slot and time, so neither kind
// delays the other.
void MoPubAdManager::LoadBanner() {
    After(m_bannerLoad, SpacingWait(AdsConfig().AdsBannerLoadTimeout(), m_lastRequestBannerAdDateTime), [this] {
        WhenOnline(m_bannerLoad, [this] {
            m_lastRequestBannerAdDateTime = platform::engine::Time::UnscaledTime();
            // Every position other than Bottom is shown at the top.
            const auto position = AdsConfig().BannerPosition() == BannerPosition::Bottom
                                      ? sdk::MoPubBannerPosition::BottomCenter
                                      : sdk::MoPubBannerPosition::TopCenter;
            m_sdk->RequestBanner(BannerUnit(), 320, 50, position, "");
        });
    });
}

// Availability is withdrawn before the request and comes back with the rewardedLoaded callback. No
// spacing or connection check is made here; RewardedRetry adds the waiting after a failed load.
void MoPubAdManager::RewardedLoad() {
    RewardedVideoAvailabilityChangedEvent(false);
    m_sdk->RequestRewardedVideo(RewardUnit(), "", kNoLocation, kNoLocation, "");
}

// The delay comes first even when the device is online. Failures that arrive during it restart the
// single timer instead of adding more requests.
void MoPubAdManager::RewardedRetry() {
    After(m_rewardedRetry, m_delayMiliseconds / 1000.0,
          [this] { WhenOnline(m_rewardedRetry, [this] { RewardedLoad(); }); });
}

// Sends up to two analytics events for an impression. The raw text goes out first, so it is
// recorded even when it cannot be parsed; the revenue event follows only for a readable record. A
// text with a revenue of 0.02 and the currency USD gives both events, while a text that is not
// JSON gives the first one and a warning.
void MoPubAdManager::ImpressionTracked(const std::string& text) {
    if (text.empty()) {
        Log::Warning("impressionData.JsonRepresentation is empty! impressionData=[" + text + "]");
        return;
    }
    ParameterTable raw;
    raw.Set("mopub_json", text);
    AnalyticsService().CustomEvent("ad_impression_show_mopub", &raw, AnalyticsType::Default, false);
    const auto data = MoPubImpressionData::FromJson(text);
    if (!data) {
        Log::Warning("moPubImpressionData is NULL! impressionData.JsonRepresentation=[" + text + "]");
        return;
    }
    ParameterTable revenue;
    // A record without a revenue or currency still sends the event, with the defaults of those
    // fields.
    revenue.Set("value", data->publisher_revenue);
    revenue.Set("currency", data->currency);
    AnalyticsService().CustomEvent("mopub_ad_impression", &revenue, AnalyticsType::Firebase, false);
}

// ---- MoPubWaiter ----

void MoPubWaiter::Inject(platform::di::DiContainer& container) {
    AbstractWaiter::Inject(container);
    m_manager = &container.Resolve<MoPubAdManager>();
    m_signals = &container.Resolve<platform::di::SignalBus>();
}

// Completes as soon as the start has been requested, without waiting for the SDK's own report, so
// the boot goes on meanwhile. The signal is fired and the step succeeds even when InitializeMoPub
// decides not to start the SDK.
void MoPubWaiter::Execute() {
    m_manager->InitializeMoPub();
    m_signals->Fire(AdsInitedSignal{"MoPub"});
    Complete(true);
}

// ---- MoPubInstaller ----

void MoPubInstaller::InstallBindings() {
    platform::di::DiContainer& c = Container();
    // The configuration is bound on every platform, ahead of the platform check, so whichever ad
    // service is in use resolves this one.
    c.Rebind<AbstractAdConfig>().FromInstance(m_config);
    // The editor keeps the simulator; so does a desktop build, which has no ad network to reach.
    if (!platform::engine::Application::IsMobilePlatform()) return;
    // The earlier IAds binding has to go first, or the container would hold two services under
    // that interface.
    c.Unbind<IAds>();
    // The manager is bound under its own class too, because MoPubWaiter resolves it by class and
    // must get the same instance that serves as IAds.
    c.BindInterfacesAndSelfTo<MoPubAdManager, IAds, platform::di::IInitializable, platform::di::IDisposable>()
        .AsSingle();
    c.BindInterfacesAndSelfTo<MoPubWaiter, Boot::IWaiter>().AsSingle();
}

void MoPubInstaller::Register() {
    // Must have run before the installer is looked up by its class name; each lookup that calls
    // the maker gets a new installer.
    Boot::ComponentInstallerRegistry::Register(kClassName, [] { return std::make_unique<MoPubInstaller>(); });
}

}  // namespace Tolmo::Ads
