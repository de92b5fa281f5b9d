#include "AnalyticsServices.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/desktop/DesktopSdks.h"
#include "platform/di/DiContainer.h"
#include "platform/rx/FrameStreams.h"
#include "platform/sdk/DeviceId.h"

namespace app {

namespace sdk = platform::sdk;
namespace desktop = platform::desktop;

std::string CheckAnalyticsFlags(const PlayOptions& play) {
    if (play.analyticsUrl.empty() != play.analyticsKey.empty()) {
        return "--analytics-url and --analytics-key go together";
    }
    const std::string& url = play.analyticsUrl;
    if (url.empty()) return {};
    const size_t scheme = url.rfind("http://", 0) == 0 ? 7 : url.rfind("https://", 0) == 0 ? 8 : 0;
    if (scheme == 0) return "--analytics-url must be an http:// or https:// URL";
    // Without a host every post would fail as a network error, backing off for the whole run.
    std::string host = url.substr(scheme, url.find_first_of("/?#", scheme) - scheme);
    if (const size_t at = host.rfind('@'); at != std::string::npos) host.erase(0, at + 1);
    if (host.empty() || host[0] == ':') return "--analytics-url names no host";
    return {};
}

AnalyticsServices::AnalyticsServices(const PlayOptions& play, platform::store::IKeyValueStore& store)
    : m_play(play), m_store(store) {}

AnalyticsServices::~AnalyticsServices() = default;

bool AnalyticsServices::Open(std::string& error) {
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
    m_pump = platform::rx::EveryUpdate().Subscribe([this](int64_t) {
        m_web->Update();
        m_amplitude->Update();
    });
}

void AnalyticsServices::Finish() {
    m_pump.Dispose();
    m_amplitude->FlushBlocking(2.0, [this] {
        m_web->Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
    if (!m_play.autoplay) return;
    std::string line = "events:";
    for (const char* service : {"amplitude", "appmetrica", "appsflyer", "facebook", "firebase"}) {
        line += std::string(" ") + service + " " + std::to_string(m_log.Count(service));
    }
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

}  // namespace app
