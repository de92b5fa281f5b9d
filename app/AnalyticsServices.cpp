/*
 * Checks the analytics and network flags of a play run, then builds, binds, drives and shuts down
 * the services behind them. Open has to succeed before InstallBindings, because it creates the web
 * client and the collector client that are bound by reference. From then on a frame subscription
 * updates both clients, while PumpNetwork serves the web client when no frame runs. Finish ends
 * that subscription, flushes what still waits and may print the counts held by the shared events
 * log.
 */
#include "AnalyticsServices.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "platform/desktop/DesktopFirebase.h"
#include "platform/desktop/DesktopSdks.h"
#include "platform/di/DiContainer.h"
#include "platform/net/NetworkWaits.h"
#include "platform/rx/FrameStreams.h"
#include "platform/sdk/DeviceId.h"
#include "tolmo/firebase/FirebaseManager.h"
#include "tolmo/privacy/IpApiService.h"

namespace app {

namespace sdk = platform::sdk;
namespace desktop = platform::desktop;

namespace {

// Longest wait of the boot for remote configuration, and so the time-out of its GET.
constexpr double kWaitRemotesTimeout = 10.0;

// One line naming the fault of an http(s) URL flag, or empty.
std::string CheckUrl(const std::string& flag, const std::string& url) {
    const size_t scheme = url.rfind("http://", 0) == 0 ? 7 : url.rfind("https://", 0) == 0 ? 8 : 0;
    if (scheme == 0) return flag + " must be an http:// or https:// URL";
    // Without a host every request would fail as a network error.
    std::string host = url.substr(scheme, url.find_first_of("/?#", scheme) - scheme);
    if (const size_t at = host.rfind('@'); at != std::string::npos) host.erase(0, at + 1);
    if (host.empty() || host[0] == ':') return flag + " names no host";
    return {};
}

}  // namespace

std::string CheckAnalyticsFlags(const PlayOptions& play) {
    // The two emptiness tests differ exactly when one flag is given without the other.
    if (play.analyticsUrl.empty() != play.analyticsKey.empty()) {
        return "--analytics-url and --analytics-key go together";
    }
    if (play.analyticsUrl.empty()) return {};
    return CheckUrl("--analytics-url", play.analyticsUrl);
}

std::string CheckNetworkFlags(const PlayOptions& play) {
    if (!play.geoUrl.empty()) {
        if (std::string fault = CheckUrl("--geo-url", play.geoUrl); !fault.empty()) return fault;
    }
    const std::string& source = play.remoteConfig;
    if (source.empty()) return {};
    // A source that is not a URL is taken as a file path, so the test below applies to it.
    if (platform::desktop::IsRemoteConfigUrl(source)) return CheckUrl("--remote-config", source);
    std::error_code failure;
    // With the error_code overload a path that cannot be examined counts as no file instead of
    // throwing. A directory is refused as well.
    if (!std::filesystem::is_regular_file(source, failure)) return "--remote-config: no file " + source;
    return {};
}

// Keeps references to both arguments, so they must outlive this object. The two clients stay null
// until Open.
AnalyticsServices::AnalyticsServices(const PlayOptions& play, platform::store::IKeyValueStore& store)
    : m_play(play), m_store(store), m_reachability(!play.offline) {}

AnalyticsServices::~AnalyticsServices() = default;

bool AnalyticsServices::Open(std::string& error) {
    // The log is opened only when a path was given. On failure the return comes before the clients
    // are made, so InstallBindings must not follow.
    if (!m_play.eventsOut.empty() && !m_log.Open(m_play.eventsOut, error)) return false;
    m_web = std::make_unique<desktop::CurlWebClient>();
    desktop::AmplitudeCollectorOptions options;
    options.url = m_play.analyticsUrl;
    options.apiKey = m_play.analyticsKey;
    options.offline = m_play.offline;
    // A recorded session and its replay name the same device, so what the services send and store matches.
    const bool session = !m_play.recordInput.empty() || !m_play.replay.empty();
    options.deviceSeed = session ? m_play.seed : sdk::RandomDeviceSeed();
    m_amplitude =
        std::make_unique<desktop::AmplitudeCollectorClient>(m_log, m_store, m_web.get(), m_wallClock, options);
    return true;
}

// Needs a successful Open: m_web and m_amplitude are dereferenced here.
void AnalyticsServices::InstallBindings() {
    using platform::di::DiContainer;
    DiContainer& c = Container();
    c.BindInstance(m_log);
    c.Bind<platform::net::IWebClient>().FromInstance(*m_web);
    c.Bind<sdk::IAmplitudeSdk>().FromInstance(*m_amplitude);
    c.Bind<sdk::IAppMetricaSdk>().FromInstance(std::make_unique<desktop::LoggedAppMetricaSdk>(m_log));
    // The device id is the one the collector client stored.
    c.Bind<sdk::IAppsFlyerSdk>().FromInstance(std::make_unique<desktop::LoggedAppsFlyerSdk>(m_log, m_store, 0));
    c.Bind<sdk::IFacebookSdk>().FromInstance(std::make_unique<desktop::LoggedFacebookSdk>(m_log));
    c.Bind<sdk::IFirebaseAnalyticsSdk>().FromInstance(std::make_unique<desktop::LoggedFirebaseAnalyticsSdk>(m_log));
    c.Bind<sdk::IInstallReferrerBridge>().FromInstance(std::make_unique<desktop::NoInstallReferrerBridge>());
    c.Bind<platform::net::IReachability>().FromInstance(m_reachability);
    // Without a source remote configuration is off for the run; Firebase still comes up, so its analytics flow.
    Tolmo::Firebase::FirebaseConfig firebase;
    firebase.m_isRemoteConfigEnable = !m_play.remoteConfig.empty();
    firebase.m_waitRemotesTimeout = static_cast<float>(kWaitRemotesTimeout);
    c.BindInstance(std::move(firebase));
    c.Bind<sdk::IFirebaseSdk>().FromInstance(std::make_unique<desktop::DesktopFirebaseSdk>(
        m_play.remoteConfig, m_web.get(), m_play.offline, kWaitRemotesTimeout));
    Tolmo::Privacy::IpApiConfig geo;
    geo.m_url = m_play.geoUrl;
    c.BindInstance(std::move(geo));
    // The callback uses this object and both clients, so the subscription must end before they go;
    // Finish disposes of it.
    m_pump = platform::rx::EveryUpdate().Subscribe([this](int64_t) {
        m_web->Update();
        m_amplitude->Update();
    });
}

void AnalyticsServices::PumpNetwork() {
    m_web->Update();
    platform::net::NetworkWaits::Current().Pump();
}

void AnalyticsServices::Finish() {
    // From here on no frame drives the clients; the callback given to the flush pumps the web
    // client in its place.
    m_pump.Dispose();
    m_amplitude->FlushBlocking(2.0, [this] {
        m_web->Update();
        // The short sleep keeps the wait from spinning at full load while requests are under way.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
    if (!m_play.autoplay) return;
    std::string line = "events:";
    // The order is fixed, so the line has the same shape in each run, such as "events: amplitude 3
    // appmetrica 3 appsflyer 1 facebook 0 firebase 3".
    for (const char* service : {"amplitude", "appmetrica", "appsflyer", "facebook", "firebase"}) {
        line += std::string(" ") + service + " " + std::to_string(m_log.Count(service));
    }
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

}  // namespace app
