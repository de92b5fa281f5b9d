// Internet reachability checks: a web GET to a URL, answered through a callback or awaited by a routine.
//
// The requests go through an IWebClient: the one passed in, else the current world's one set with
// SetWebClient (the boot sets it; tests set a fake). Whoever owns the client pumps its Update() once per
// frame; answers arrive from there. Without any client a check fails at once, with an error line.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/net/NetFwd.h"

namespace Tolmo::Util {

// What CheckInternetConnectionAsync returns: routines `co_await` it (by lvalue), then read Result().
// All checks of a world share one pair of flags, so checks that overlap all end with the answer that
// first arrives; one check at a time is what is supported.
class InternetCheck {
public:
    // True once the shared result flag is set; from then on Result() keeps the value seen at that moment.
    bool IsDone() const;
    // The answer; false while not done.
    bool Result() const;

private:
    mutable std::optional<bool> m_seen;
};

class NetworkExtension {
public:
    // Shared by every asynchronous check of one world.
    struct Flags {
        bool m_hasResult = false;
        bool m_result = false;
    };

    // The current world's client; not owned; null clears it.
    static void SetWebClient(platform::net::IWebClient* client);
    static platform::net::IWebClient* WebClient();

    // Sends a GET to url; when it ends, action(true) if it succeeded, action(false) otherwise.
    static void CheckInternetConnection(std::function<void(bool)> action, const std::string& url);
    static void CheckInternetConnection(std::function<void(bool)> action, const std::string& url,
                                        platform::net::IWebClient& client);

    // Clears the shared "has result" flag and sends a GET to url; its answer sets the shared flags.
    static InternetCheck CheckInternetConnectionAsync(const std::string& url);
    static InternetCheck CheckInternetConnectionAsync(const std::string& url, platform::net::IWebClient& client);

private:
    friend class InternetCheck;

    // The current world's flags.
    static Flags& SharedFlags();
};

}  // namespace Tolmo::Util
