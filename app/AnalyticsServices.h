// What `vaultrun play` gives the analytics services on the desktop: the events log (--events-out), the
// one web client of the run (pumped every frame), the Amplitude collector client (--analytics-url and
// --analytics-key; nothing is posted without them or with --offline) and the other services' stand-ins,
// all bound before the analytics installation looks for them; also the network's reachability (reachable
// unless --offline), Firebase with its remote source (--remote-config; remote configuration is off without
// it) and the geo lookup's endpoint (--geo-url; no lookup without it).
#pragma once

#include <memory>
#include <string>

#include "Options.h"
#include "platform/desktop/AmplitudeCollectorClient.h"
#include "platform/desktop/CurlWebClient.h"
#include "platform/di/Installer.h"
#include "platform/engine/Time.h"
#include "platform/net/IReachability.h"
#include "platform/rx/Disposable.h"
#include "platform/sdk/EventsLog.h"
#include "platform/store/IKeyValueStore.h"

namespace app {

// One line naming the fault, or empty: the URL and the key go together, and the URL is http(s).
std::string CheckAnalyticsFlags(const PlayOptions& play);
// One line naming the fault, or empty: --geo-url is an http(s) URL with a host; --remote-config is one too,
// or names a file that exists.
std::string CheckNetworkFlags(const PlayOptions& play);

class AnalyticsServices final : public platform::di::Installer {
public:
    AnalyticsServices(const PlayOptions& play, platform::store::IKeyValueStore& store);
    ~AnalyticsServices() override;

    // Opens --events-out; false with the reason.
    bool Open(std::string& error);
    void InstallBindings() override;
    // A normal exit: at most 2 s of wall time to post what waits, then (autoplay) the count per service.
    void Finish();

    platform::sdk::EventsLog& Log() { return m_log; }
    // While the boot waits on the network: what the web client and the outside services have answered, and
    // the wall-clock time-outs that are due, without a game frame.
    void PumpNetwork();

private:
    const PlayOptions& m_play;
    platform::store::IKeyValueStore& m_store;
    platform::engine::SystemClock m_wallClock;
    platform::sdk::EventsLog m_log;
    std::unique_ptr<platform::desktop::CurlWebClient> m_web;
    std::unique_ptr<platform::desktop::AmplitudeCollectorClient> m_amplitude;
    platform::net::SettableReachability m_reachability;
    platform::rx::Disposable m_pump;
};

}  // namespace app
