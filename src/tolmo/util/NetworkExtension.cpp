#include "tolmo/util/NetworkExtension.h"

#include "platform/engine/Log.h"
#include "platform/net/IWebClient.h"

namespace Tolmo::Util {

using platform::net::IWebClient;
using platform::net::WebResponse;

namespace {

IWebClient* s_webClient = nullptr;
// As the engine's own web request: no time-out unless the client imposes one.
constexpr double kNoTimeout = 0;

void LogNoClient() {
    platform::engine::Log::Error("NetworkExtension: no web client set, the check fails");
}

}  // namespace

bool NetworkExtension::m_hasResult = false;
bool NetworkExtension::m_result = false;

bool InternetCheck::IsDone() const {
    if (!m_seen && NetworkExtension::m_hasResult) m_seen = NetworkExtension::m_result;
    return m_seen.has_value();
}

bool InternetCheck::Result() const {
    return IsDone() && *m_seen;
}

void NetworkExtension::SetWebClient(IWebClient* client) {
    s_webClient = client;
}

IWebClient* NetworkExtension::WebClient() {
    return s_webClient;
}

void NetworkExtension::CheckInternetConnection(std::function<void(bool)> action, const std::string& url) {
    if (!s_webClient) {
        LogNoClient();
        if (action) action(false);
        return;
    }
    CheckInternetConnection(std::move(action), url, *s_webClient);
}

void NetworkExtension::CheckInternetConnection(std::function<void(bool)> action, const std::string& url,
                                               IWebClient& client) {
    client.Get(url, kNoTimeout, [action = std::move(action)](const WebResponse& response) {
        if (action) action(response.ok);
    });
}

InternetCheck NetworkExtension::CheckInternetConnectionAsync(const std::string& url) {
    if (!s_webClient) {
        LogNoClient();
        m_result = false;
        m_hasResult = true;
        return {};
    }
    return CheckInternetConnectionAsync(url, *s_webClient);
}

InternetCheck NetworkExtension::CheckInternetConnectionAsync(const std::string& url, IWebClient& client) {
    m_hasResult = false;
    // A transport error and a non-2xx answer both arrive as !ok.
    client.Get(url, kNoTimeout, [](const WebResponse& response) {
        m_result = response.ok;
        m_hasResult = true;
    });
    return {};
}

}  // namespace Tolmo::Util
