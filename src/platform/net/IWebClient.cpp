/*
 * Builds WebResponse values whose ok and error agree: a successful one has no error, a failed one
 * has a text.
 */
#include "platform/net/IWebClient.h"

namespace platform::net {

bool IsSuccessStatus(long status) {
    return status >= 200 && status < 300;
}

WebResponse MakeHttpResponse(long status, std::string body) {
    WebResponse response;
    response.ok = IsSuccessStatus(status);
    response.status = status;
    response.body = std::move(body);
    if (!response.ok) response.error = "HTTP " + std::to_string(status);
    return response;
}

WebResponse MakeTransportFailure(std::string error, long status) {
    WebResponse response;
    // ok keeps its default of false, so even a 200 passed here stays a failure.
    response.status = status;
    response.error = error.empty() ? std::string("request failed") : std::move(error);
    return response;
}

}  // namespace platform::net
