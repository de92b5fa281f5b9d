/*
 * Serves remote configuration from a file or a URL and answers the other Firebase calls from fixed
 * values. Parsed text lands in m_fetched while GetRemoteValue reads m_active, so a fetched value
 * shows only after ActivateRemoteConfig has copied one map to the other. Answers that need no web
 * request are queued through Later and run by Update; a URL's answer comes from the web client's
 * callback instead.
 */
#include "platform/desktop/DesktopFirebase.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "platform/engine/Log.h"
#include "platform/json/Codec.h"
#include "platform/net/NetworkWaits.h"

namespace platform::desktop {

using engine::Log;
using Json = nlohmann::json;

bool ParseRemoteValues(std::string_view text, std::map<std::string, std::string, std::less<>>& values,
                       std::string& error) {
    Json root;
    try {
        // As deep as a stored record may be: deeper text is refused before it is built.
        root = Json::parse(text.begin(), text.end(), [](int depth, Json::parse_event_t, Json&) {
            // Returning false would merely discard this element and let the parse go on; throwing
            // ends it and lands in the catch below.
            if (depth >= ::platform::json::kMaxDepth) {
                throw std::invalid_argument("nested deeper than " + std::to_string(::platform::json::kMaxDepth) +
                                            " levels");
            }
            return true;
        });
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    if (!root.is_object()) {
        error = "not a JSON object";
        return false;
    }
    // Filled aside so that a bad value leaves the caller's map untouched: {"a": "1", "b": null}
    // fails at b and stores neither.
    std::map<std::string, std::string, std::less<>> read;
    for (const auto& [key, value] : root.items()) {
        if (value.is_string()) {
            read[key] = value.get<std::string>();
        } else if (value.is_number() || value.is_boolean()) {
            // The text is written anew from the parsed value: true gives "true", and 1.50 gives
            // "1.5".
            read[key] = value.dump();
        } else {
            error = "the value of \"" + key + "\" is not a string, a number or a boolean";
            return false;
        }
    }
    values = std::move(read);
    return true;
}

bool IsRemoteConfigUrl(std::string_view source) {
    return source.starts_with("http://") || source.starts_with("https://");
}

DesktopFirebaseSdk::DesktopFirebaseSdk(std::string source, net::IWebClient* web, bool offline,
                                       double fetchTimeoutSeconds)
    : m_source(std::move(source)), m_web(web), m_offline(offline), m_fetchTimeoutSeconds(fetchTimeoutSeconds) {}

DesktopFirebaseSdk::~DesktopFirebaseSdk() {
    // The pending callback captures this, so it must not outlive the object.
    if (m_request != 0 && m_web) m_web->Cancel(m_request);
}

void DesktopFirebaseSdk::CheckAndFixDependencies(std::function<void(sdk::DependencyStatus)> done) {
    Later([done = std::move(done)] { done(sdk::DependencyStatus::Available); });
}

bool DesktopFirebaseSdk::GetDefaultApp(std::string&) {
    return true;
}

void DesktopFirebaseSdk::GetInstallationToken(bool, std::function<void(bool ok, const std::string& token)> done) {
    Later([done = std::move(done)] { done(true, "desktop-installation"); });
}

std::string DesktopFirebaseSdk::SourceForLog() const {
    // A URL may carry credentials: the line shows it as every web log line does.
    return IsRemoteConfigUrl(m_source) ? net::LoggableUrl(m_source) : m_source;
}

bool DesktopFirebaseSdk::TakeAnswer(std::string_view text) {
    std::string error;
    // A failed parse leaves m_fetched as the last good answer set it.
    if (ParseRemoteValues(text, m_fetched, error)) return true;
    Log::Warning("Remote config from " + SourceForLog() + " is not usable: " + error);
    return false;
}

void DesktopFirebaseSdk::FetchRemoteConfig(double, std::function<void(bool ok)> done) {
    if (m_source.empty()) {
        Later([done = std::move(done)] { done(false); });
        return;
    }
    if (!IsRemoteConfigUrl(m_source)) {
        std::ifstream file(m_source, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        bool ok = false;
        // This catches a file that did not open. An empty file passes, and its empty text is then
        // refused by the parser.
        if (!file) {
            Log::Warning("Remote config file " + m_source + " cannot be read");
        } else {
            ok = TakeAnswer(text.str());
        }
        Later([done = std::move(done), ok] { done(ok); });
        return;
    }
    if (m_offline || !m_web) {
        Later([done = std::move(done)] { done(false); });
        return;
    }
    if (m_request != 0) m_web->Cancel(m_request);
    // The boot's headless loop waits for the answer without stepping the game.
    m_requestHold = net::NetworkWaits::Current().Hold();
    // The callback must not run inside Get, or m_request would be cleared first and then set to a
    // finished request's id. CurlWebClient answers even an immediate failure from its Update.
    m_request = m_web->Get(m_source, m_fetchTimeoutSeconds, [this, done = std::move(done)](const net::WebResponse& r) {
        m_request = 0;
        bool ok = false;
        if (!r.ok) {
            Log::Warning("Remote config from " + SourceForLog() + " failed: " + r.error);
        } else {
            ok = TakeAnswer(r.body);
        }
        done(ok);
        m_requestHold.Disconnect();
    });
}

void DesktopFirebaseSdk::ActivateRemoteConfig(std::function<void()> done) {
    // Copied rather than moved, so activating again without a new fetch keeps the same values.
    m_active = m_fetched;
    Later(std::move(done));
}

// A key that is absent and a key whose value is empty give the same result.
std::string DesktopFirebaseSdk::GetRemoteValue(std::string_view key) const {
    const auto it = m_active.find(key);
    return it == m_active.end() ? std::string() : it->second;
}

void DesktopFirebaseSdk::LogNonFatal(const std::string& message) {
    if (m_crashlytics) Log::Info("[crashlytics] non-fatal: " + message);
}

void DesktopFirebaseSdk::Update() {
    // Answers queued by these callbacks wait for the next call.
    std::vector<std::function<void()>> due = std::move(m_due);
    // A moved-from vector has unspecified contents, so it is emptied before callbacks add to it.
    // They push to m_due while the loop walks the local list, which keeps its iterators valid.
    m_due.clear();
    for (auto& action : due) action();
}

}  // namespace platform::desktop
