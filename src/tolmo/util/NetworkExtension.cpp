#include "tolmo/util/NetworkExtension.h"

#include <memory>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/net/IWebClient.h"

namespace Tolmo::Util {

using platform::net::IWebClient;
using platform::net::WebResponse;

namespace {

// What one world's checks share: the client and the flags of the asynchronous checks.
struct NetworkState final : platform::engine::WorldService {
    IWebClient* webClient = nullptr;
    // Shared with the answers in flight, which may arrive after the world is gone.
    std::shared_ptr<NetworkExtension::Flags> flags = std::make_shared<NetworkExtension::Flags>();
};

NetworkState& State() {
    return platform::engine::Engine::Require().Service<NetworkState>();
}

// As the engine's own web request: no time-out unless the client imposes one.
constexpr double kNoTimeout = 0;

void LogNoClient() {
    platform::engine::Log::Error("NetworkExtension: no web client set, the check fails");
}

}  // namespace

NetworkExtension::Flags& NetworkExtension::SharedFlags() {
    return *State().flags;
}

bool InternetCheck::IsDone() const {
    if (m_seen) return true;
    const NetworkExtension::Flags& flags = NetworkExtension::SharedFlags();
    if (flags.m_hasResult) m_seen = flags.m_result;
    return m_seen.has_value();
}

bool InternetCheck::Result() const {
    return IsDone() && *m_seen;
}

void NetworkExtension::SetWebClient(IWebClient* client) {
    State().webClient = client;
}

IWebClient* NetworkExtension::WebClient() {
    return State().webClient;
}

void NetworkExtension::CheckInternetConnection(std::function<void(bool)> action, const std::string& url) {
    IWebClient* client = WebClient();
    if (!client) {
        LogNoClient();
        if (action) action(false);
        return;
    }
    CheckInternetConnection(std::move(action), url, *client);
}

void NetworkExtension::CheckInternetConnection(std::function<void(bool)> action, const std::string& url,
                                               IWebClient& client) {
    client.Get(url, kNoTimeout, [action = std::move(action)](const WebResponse& response) {
        if (action) action(response.ok);
    });
}

InternetCheck NetworkExtension::CheckInternetConnectionAsync(const std::string& url) {
    IWebClient* client = WebClient();
    if (!client) {
        LogNoClient();
        Flags& flags = SharedFlags();
        flags.m_result = false;
        flags.m_hasResult = true;
        return {};
    }
    return CheckInternetConnectionAsync(url, *client);
}

InternetCheck NetworkExtension::CheckInternetConnectionAsync(const std::string& url, IWebClient& client) {
    State().flags->m_hasResult = false;
    // A transport error and a non-2xx answer both arrive as !ok. The answer belongs to the world that
    // asked, whichever is current when the client delivers it.
    std::weak_ptr<Flags> shared = State().flags;
    client.Get(url, kNoTimeout, [shared](const WebResponse& response) {
        if (auto flags = shared.lock()) {
            flags->m_result = response.ok;
            flags->m_hasResult = true;
        }
    });
    return {};
}

}  // namespace Tolmo::Util
