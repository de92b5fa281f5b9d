// The geo lookup: at boot a web GET to the consent service's endpoint, retried after failures, whose JSON
// answer becomes the user's GeoData; the boot waiter holds the loading screen until the lookup ends.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/di/Installer.h"
#include "platform/engine/Connection.h"
#include "platform/net/IReachability.h"
#include "platform/net/IWebClient.h"
#include "tolmo/boot/Waiter.h"
#include "tolmo/privacy/GeoData.h"

namespace Tolmo::Privacy {

class IpApiConfig {
public:
    std::string m_url;
    int32_t m_requestTimeout = 3;
    int32_t m_requestTryCount = 3;

    const std::string& URL() const { return m_url; }
    int32_t RequestTimeout() const { return m_requestTimeout; }
    int32_t RequestTryCount() const { return m_requestTryCount; }
};

// One lookup: GETs the URL, again after each failure while no more than RequestTryCount requests were made,
// and calls back once, with the answer or the defaults.
class GeoRequest {
public:
    using Response = std::function<void(const GeoData&)>;
    GeoRequest(const IpApiConfig& config, platform::net::IWebClient& web, Response response);
    ~GeoRequest();
    GeoRequest(const GeoRequest&) = delete;
    GeoRequest& operator=(const GeoRequest&) = delete;

    void Send();
    int RequestCount() const { return m_requestCount; }

private:
    void OnAnswer(const platform::net::WebResponse& answer);
    void End(const GeoData& data);

    const IpApiConfig& m_config;
    platform::net::IWebClient& m_web;
    Response m_response;
    int m_requestCount = 0;
    platform::net::RequestId m_request = 0;
    // A headless boot waits for the answer rather than stepping the game.
    platform::engine::Connection m_hold;
};

class IpApiService {
public:
    void Inject(platform::di::DiContainer& container);

    const GeoData& Data() const { return m_geoData; }
    const IpApiConfig& Config() const { return *m_config; }
    bool HasInternet() const;
    // Starts a lookup; when it ends, the service keeps its GeoData and response gets it.
    void GeoDataRequest(std::function<void(const GeoData&)> response);

private:
    GeoData m_geoData;
    const IpApiConfig* m_config = nullptr;
    const platform::net::IReachability* m_reachability = nullptr;
    platform::di::DiContainer* m_container = nullptr;
    std::unique_ptr<GeoRequest> m_request;
};

class IpApiWaiter final : public Boot::AbstractWaiter {
public:
    int Order() const override { return -100; }
    void Inject(platform::di::DiContainer& container);
    // None without an endpoint to ask: with nothing to wait for the boot spends no frame on it.
    std::shared_ptr<Boot::AbstractCommand> GetWaiter() override;

protected:
    // Without reachability, or without an endpoint to ask, there is no lookup.
    void Execute() override;

private:
    IpApiService* m_service = nullptr;
};

// The configuration (a host's bound IpApiConfig wins over the editor-set one), the service and the waiter;
// the network counts as reachable unless a host bound its own IReachability.
class IpApiInstaller final : public platform::di::ComponentInstaller {
public:
    static constexpr const char* kClassName = "IpApiInstaller";
    void InstallBindings() override;

    IpApiConfig m_config;
};

}  // namespace Tolmo::Privacy
