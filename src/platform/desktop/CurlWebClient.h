// The desktop web client over libcurl (GET and POST): non-blocking transfers advanced by Update() on the main thread
// (no threads), TLS verified, redirects followed up to a limit.
#pragma once

#include <memory>
#include <string>

#include "platform/net/IWebClient.h"

namespace platform::desktop {

namespace detail {
struct Transfer;
}

struct CurlWebClientOptions {
    // PEM file of trusted certificates used instead of the system's; empty keeps the system store.
    std::string caFile;
    long maxRedirects = 5;
    std::string userAgent = "Vaultrun/0.1";
    // Bodies larger than this fail the request rather than exhaust memory.
    size_t maxBodyBytes = 32u * 1024u * 1024u;
};

class CurlWebClient final : public net::IWebClient {
public:
    CurlWebClient();
    explicit CurlWebClient(CurlWebClientOptions options);
    // Pending requests are dropped without their callbacks.
    ~CurlWebClient() override;
    CurlWebClient(const CurlWebClient&) = delete;
    CurlWebClient& operator=(const CurlWebClient&) = delete;

    net::RequestId Get(const std::string& url, double timeoutSeconds, net::WebCallback callback) override;
    net::RequestId Post(const std::string& url, const std::string& body, const std::string& contentType,
                        double timeoutSeconds, net::WebCallback callback) override;
    void Cancel(net::RequestId id) override;
    void Update() override;
    size_t PendingCount() const override;
    net::WebResponse GetBlocking(const std::string& url, double timeoutSeconds) override;

private:
    struct Impl;
    net::RequestId Start(std::unique_ptr<detail::Transfer> transfer, const std::string& url, double timeoutSeconds,
                         net::WebCallback callback);
    std::unique_ptr<Impl> m_impl;
};

}  // namespace platform::desktop
