// A scripted web client for tests: answers per URL after a chosen number of frames and records requests.
#pragma once

#include <deque>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/net/IWebClient.h"

namespace platform::net {

struct ScriptedResponse {
    WebResponse response;
    // Extra Update() calls before delivery: 0 answers on the first Update() after Get().
    int delayFrames = 0;
    // Never answers (a hung server); GetBlocking reports a time-out instead.
    bool never = false;
    // Answers nothing until the request's time-out has passed on the world's wall clock, then a transport
    // failure "timed out" (a request without a time-out hangs as with `never`).
    bool timesOut = false;

    static ScriptedResponse Http(long status, std::string body = {}, int delayFrames = 0);
    static ScriptedResponse Ok(std::string body, int delayFrames = 0) {
        return Http(200, std::move(body), delayFrames);
    }
    static ScriptedResponse Failure(std::string error, int delayFrames = 0);
    static ScriptedResponse Never();
    static ScriptedResponse TimeOut();
};

struct RecordedRequest {
    std::string url;
    double timeoutSeconds = 0;
    bool blocking = false;
    std::string method = "GET";
    std::string body;
    std::string contentType;
};

class FakeWebClient final : public IWebClient {
public:
    FakeWebClient();

    // Every request to url gets this response (replaces the URL's script).
    void SetResponse(const std::string& url, ScriptedResponse response);
    // Appends to url's script: requests take entries in order and the last one keeps answering, so
    // "fail, fail, succeed" is three calls.
    void EnqueueResponse(const std::string& url, ScriptedResponse response);
    // For URLs without a script; initially a transport failure naming the URL.
    void SetDefaultResponse(ScriptedResponse response) { m_default = std::move(response); }

    const std::vector<RecordedRequest>& Requests() const { return m_requests; }
    size_t RequestCount(std::string_view url) const;
    void ClearRequests() { m_requests.clear(); }

    RequestId Get(const std::string& url, double timeoutSeconds, WebCallback callback) override;
    RequestId Post(const std::string& url, const std::string& body, const std::string& contentType,
                   double timeoutSeconds, WebCallback callback) override;
    void Cancel(RequestId id) override;
    void Update() override;
    size_t PendingCount() const override { return m_pending.size(); }
    WebResponse GetBlocking(const std::string& url, double timeoutSeconds) override;

private:
    struct Pending {
        RequestId id;
        std::optional<std::uint64_t> dueUpdate;    // empty: never answers, unless it times out
        std::optional<std::int64_t> timeoutTicks;  // wall-clock ticks at which it fails as timed out
        WebResponse response;
        WebCallback callback;
    };

    ScriptedResponse Next(const std::string& url);
    RequestId Start(RecordedRequest request, WebCallback callback);

    std::map<std::string, std::deque<ScriptedResponse>, std::less<>> m_scripts;
    std::optional<ScriptedResponse> m_default;
    std::vector<RecordedRequest> m_requests;
    std::vector<Pending> m_pending;
    std::uint64_t m_updates = 0;
    RequestId m_nextId = 1;
};

}  // namespace platform::net
