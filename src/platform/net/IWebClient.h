// Web GET and POST requests for the game and its tools: asynchronous ones answered on the main thread, plus a
// blocking form for command-line tools.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace platform::net {

struct WebResponse {
    // The transfer completed AND the status is 2xx. `status` and `body` are kept either way.
    bool ok = false;
    // HTTP status of the final response after redirects; 0 when no response arrived.
    long status = 0;
    // Exactly the bytes received, never parsed or repaired.
    std::string body;
    // Why ok is false (transport error text, or "HTTP <status>"); empty on success.
    std::string error;
};

// 2xx.
bool IsSuccessStatus(long status);
// The response for a transfer that completed with this status: ok only for 2xx, error "HTTP <status>" else.
WebResponse MakeHttpResponse(long status, std::string body);
// A transfer that failed before a complete response arrived.
WebResponse MakeTransportFailure(std::string error, long status = 0);
// A URL as a log line may show it: without a password (or user) before the host, and without the query and
// fragment, where tokens travel.
std::string LoggableUrl(std::string url);

using WebCallback = std::function<void(const WebResponse&)>;
using RequestId = std::uint64_t;

class IWebClient {
public:
    virtual ~IWebClient() = default;

    // Starts a GET. The callback is invoked by a later Update(), never from inside Get(), and exactly once
    // unless the request is cancelled or the client is destroyed first. timeoutSeconds bounds the whole
    // transfer (connect, redirects, body); zero or less means no time-out.
    virtual RequestId Get(const std::string& url, double timeoutSeconds, WebCallback callback) = 0;
    // Starts a POST of `body` with that Content-Type; delivered like Get.
    virtual RequestId Post(const std::string& url, const std::string& body, const std::string& contentType,
                           double timeoutSeconds, WebCallback callback) = 0;
    // Drops a pending request; its callback will not run. Unknown or finished ids are ignored.
    virtual void Cancel(RequestId id) = 0;
    // Called once per frame on the main thread: advances transfers and delivers finished responses.
    // Callbacks may start or cancel requests; those started from a callback finish on a later Update().
    virtual void Update() = 0;
    // Requests started and not yet delivered or cancelled.
    virtual size_t PendingCount() const = 0;

    // For tools: performs one request and waits for it. Do not call from the game loop.
    virtual WebResponse GetBlocking(const std::string& url, double timeoutSeconds) = 0;
};

}  // namespace platform::net
