// What the game asks of the MoPub ad-mediation SDK: start-up with the mediated networks, the plug-ins per ad
// unit, loads and shows per unit, the user's consent, and the SDK's callbacks, delivered on the main thread.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace platform::sdk {

struct MoPubMediatedNetwork {
    // The SDK's own description of the network, or the adapter's class name.
    std::string name;
    bool isAdapterClass = false;
    std::vector<std::pair<std::string, std::string>> configuration;

    friend bool operator==(const MoPubMediatedNetwork&, const MoPubMediatedNetwork&) = default;
};

struct MoPubSdkConfiguration {
    std::string adUnitId;
    bool logging = false;
    bool allowLegitimateInterest = false;
    std::vector<MoPubMediatedNetwork> mediatedNetworks;
};

enum class MoPubBannerPosition { TopCenter, BottomCenter };

// Set once by the adapter; each callback names the ad unit it is about.
struct MoPubCallbacks {
    std::function<void()> sdkInitialized;
    std::function<void(const std::string&unit)> rewardedClicked, rewardedShown, rewardedClosed, rewardedLoaded,
        rewardedExpired;
    std::function<void(const std::string& unit, const std::string& label, float amount)> rewardedReceived;
    std::function<void(const std::string&unit, const std::string&error)> rewardedFailedToPlay, rewardedFailedToLoad;
    std::function<void(const std::string&unit)> interstitialClicked, interstitialLoaded, interstitialExpired,
        interstitialDismissed;
    std::function<void(const std::string& unit, const std::string& error)> interstitialFailed;
    std::function<void(const std::string& unit, float height)> bannerLoaded;
    std::function<void(const std::string& unit, const std::string& error)> bannerFailed;
    std::function<void(const std::string& unit)> bannerClicked;
    // The impression's JSON text (may be empty).
    std::function<void(const std::string& unit, const std::string& json)> impressionTracked;
};

class IMoPubSdk {
public:
    virtual ~IMoPubSdk() = default;
    virtual void SetCallbacks(MoPubCallbacks callbacks) = 0;
    virtual void InitializeSdk(const MoPubSdkConfiguration& configuration) = 0;
    virtual bool IsSdkInitialized() const = 0;
    virtual void LoadBannerPluginsForAdUnits(const std::vector<std::string>& units) = 0;
    virtual void LoadInterstitialPluginsForAdUnits(const std::vector<std::string>& units) = 0;
    virtual void LoadRewardedVideoPluginsForAdUnits(const std::vector<std::string>& units) = 0;
    virtual bool HasRewardedVideo(const std::string& unit) const = 0;
    virtual bool IsInterstitialReady(const std::string& unit) const = 0;
    virtual void RequestRewardedVideo(const std::string& unit, const std::string& keywords, double latitude,
                                      double longitude, const std::string& customerId) = 0;
    virtual void RequestInterstitialAd(const std::string& unit, const std::string& keywords) = 0;
    virtual void RequestBanner(const std::string& unit, float width, float height, MoPubBannerPosition position,
                               const std::string& keywords) = 0;
    virtual void ShowRewardedVideo(const std::string& unit) = 0;
    virtual void ShowInterstitialAd(const std::string& unit) = 0;
    virtual void ShowBanner(const std::string& unit, bool shown) = 0;
    virtual void GrantConsent() = 0;
    virtual void RevokeConsent() = 0;
};

}  // namespace platform::sdk
