/*
 * Builds the response values that web clients hand out and shortens URLs for logging.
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
    response.status = status;
    // An empty text is replaced so that a failure explains itself; `ok` stays false whatever the
    // status.
    response.error = error.empty() ? std::string("request failed") : std::move(error);
    return response;
}

std::string LoggableUrl(std::string url) {
    url = url.substr(0, url.find_first_of("?#"));
    const size_t scheme = url.find("://");
    const size_t start = scheme == std::string::npos ? 0 : scheme + 3;
    const size_t end = url.find('/', start);
    // Searches backwards from the first slash after the host, so an '@' in the path is not
    // mistaken for the end of the credentials: "u:p@h/a?t=1" becomes "h/a".
    const size_t at = url.rfind('@', end == std::string::npos ? std::string::npos : end);
    if (at != std::string::npos && at >= start) url.erase(start, at + 1 - start);
    return url;
}

}  // namespace platform::net
