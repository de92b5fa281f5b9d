/*
 * Looks up the user's location over the web during boot and keeps the result in the service. The
 * waiter asks the service, which owns at most one GeoRequest; that request sends, retries on
 * failure and ends with either the parsed data or the defaults. The result is stored in the
 * service first and then handed to the caller. A failed lookup also ends in a response, so the
 * boot goes on without an answer.
 */
#include "tolmo/privacy/IpApiService.h"

#include "platform/di/DiContainer.h"
#include "platform/engine/Check.h"
#include "platform/engine/Log.h"
#include "platform/net/NetworkWaits.h"

namespace Tolmo::Privacy {

using platform::engine::Log;

GeoRequest::GeoRequest(const IpApiConfig& config, platform::net::IWebClient& web, Response response)
    : m_config(config), m_web(web), m_response(std::move(response)) {}

GeoRequest::~GeoRequest() {
    // The web callback captures this request, so a call still in flight must be cancelled before
    // the object goes. Zero means that none is in flight.
    if (m_request != 0) m_web.Cancel(m_request);
}

void GeoRequest::Send() {
    ++m_requestCount;
    m_hold = platform::net::NetworkWaits::Current().Hold();
    m_request = m_web.Get(m_config.URL(), m_config.RequestTimeout(),
                          [this](const platform::net::WebResponse& answer) { OnAnswer(answer); });
}

void GeoRequest::OnAnswer(const platform::net::WebResponse& answer) {
    m_request = 0;
    if (!answer.ok) {
        // The count includes the first send, so the configured number is that of the retries: with
        // 2, failures at counts 1 and 2 send again and the failure at count 3 ends the lookup,
        // after three sends.
        if (m_requestCount <= m_config.RequestTryCount()) {
            Send();
            return;
        }
        End(GeoData{});
        return;
    }
    GeoData data;
    if (!GeoData::FromJson(answer.body, data)) {
        // An answer that cannot be read ends the lookup with the defaults.
        Log::Warning("Geo lookup: the answer is not a JSON object; the defaults stay");
        End(GeoData{});
        return;
    }
    data.IsInited = true;
    // Copied because End may destroy this request; the log line after it uses only this local.
    const std::string body = answer.body;
    End(data);
    Log::Info("Received: " + body);
}

void GeoRequest::End(const GeoData& data) {
    m_hold.Disconnect();
    // The response may end this request (its owner starts another lookup): nothing is touched after it.
    Response response = std::move(m_response);
    // A moved-from std::function has an unspecified state, so it is cleared explicitly.
    m_response = nullptr;
    if (response) response(data);
}

void IpApiService::Inject(platform::di::DiContainer& container) {
    m_config = &container.Resolve<IpApiConfig>();
    m_reachability = &container.Resolve<platform::net::IReachability>();
    m_container = &container;
}

bool IpApiService::HasInternet() const {
    return m_reachability->IsReachable();
}

void IpApiService::GeoDataRequest(std::function<void(const GeoData&)> response) {
    auto* web = m_container->TryResolve<platform::net::IWebClient>();
    ENGINE_CHECK(web, "IpApiService: no IWebClient is bound, so the geo lookup cannot be sent");
    // A lookup started while one runs replaces it; the older one answers nobody.
    auto request =
        std::make_unique<GeoRequest>(*m_config, *web, [this, response = std::move(response)](const GeoData& data) {
            // Stored before the caller is told, so a caller that reads the service in its response
            // sees the new data.
            m_geoData = data;
            if (response) response(data);
        });
    // The reference is taken before the move empties the pointer. The assignment then destroys the
    // older request, which cancels its call.
    GeoRequest& started = *request;
    m_request = std::move(request);
    started.Send();
}

void IpApiWaiter::Inject(platform::di::DiContainer& container) {
    AbstractWaiter::Inject(container);
    m_service = &container.Resolve<IpApiService>();
}

std::shared_ptr<Boot::AbstractCommand> IpApiWaiter::GetWaiter() {
    if (m_service->Config().URL().empty()) return nullptr;
    return AbstractWaiter::GetWaiter();
}

void IpApiWaiter::Execute() {
    // Offline, the step completes at once and the service's data stays as it was.
    if (!m_service->HasInternet() || m_service->Config().URL().empty()) {
        Complete(true);
        return;
    }
    m_service->GeoDataRequest([this](const GeoData&) { Complete(true); });
}

void IpApiInstaller::InstallBindings() {
    platform::di::DiContainer& c = Container();
    // A configuration or reachability that is already bound takes precedence over the ones
    // supplied here.
    if (!c.HasBinding<IpApiConfig>()) c.BindInstance(m_config);
    if (!c.HasBinding<platform::net::IReachability>()) {
        c.Bind<platform::net::IReachability>().To<platform::net::SettableReachability>().AsSingle();
    }
    c.Bind<IpApiService>().AsSingle();
    c.BindInterfacesAndSelfTo<IpApiWaiter, Boot::IWaiter>().AsSingle();
}

}  // namespace Tolmo::Privacy
