/*
 * Plays a web client from scripts held in memory, one queue of answers per URL. A request takes
 * its answer from the script when it starts, is recorded, and waits in m_pending with a frame
 * number, a wall-clock deadline or neither. Update advances the frame counter and delivers the
 * entries that have come due. GetBlocking draws on the same scripts and record but returns its
 * answer directly, without the pending list.
 */
#include "platform/net/FakeWebClient.h"

#include <algorithm>

#include "platform/engine/Time.h"

namespace platform::net {

ScriptedResponse ScriptedResponse::Http(long status, std::string body, int delayFrames) {
    return {MakeHttpResponse(status, std::move(body)), delayFrames, false};
}

ScriptedResponse ScriptedResponse::Failure(std::string error, int delayFrames) {
    return {MakeTransportFailure(std::move(error)), delayFrames, false};
}

ScriptedResponse ScriptedResponse::Never() {
    return {MakeTransportFailure("timed out"), 0, true};
}

ScriptedResponse ScriptedResponse::TimeOut() {
    // Here `never` stays true so that no frame delivers the answer; `timesOut` makes Start set a
    // deadline, and the prepared failure is what Update hands over then.
    return {MakeTransportFailure("timed out"), 0, true, true};
}

FakeWebClient::FakeWebClient() = default;

void FakeWebClient::SetResponse(const std::string& url, ScriptedResponse response) {
    auto& script = m_scripts[url];
    script.clear();
    script.push_back(std::move(response));
}

void FakeWebClient::EnqueueResponse(const std::string& url, ScriptedResponse response) {
    m_scripts[url].push_back(std::move(response));
}

size_t FakeWebClient::RequestCount(std::string_view url) const {
    return static_cast<size_t>(
        std::count_if(m_requests.begin(), m_requests.end(), [&](const RecordedRequest& r) { return r.url == url; }));
}

// Consumes an entry only while another one follows it, so the last one stays and repeats: with A
// and B queued, three requests get A, B and B.
ScriptedResponse FakeWebClient::Next(const std::string& url) {
    const auto it = m_scripts.find(url);
    if (it == m_scripts.end() || it->second.empty()) {
        if (m_default) return *m_default;
        return ScriptedResponse::Failure("no scripted response for " + url);
    }
    auto& script = it->second;
    ScriptedResponse next = script.front();
    if (script.size() > 1) script.pop_front();
    return next;
}

RequestId FakeWebClient::Get(const std::string& url, double timeoutSeconds, WebCallback callback) {
    return Start({url, timeoutSeconds, false, "GET", {}, {}}, std::move(callback));
}

RequestId FakeWebClient::Post(const std::string& url, const std::string& body, const std::string& contentType,
                              double timeoutSeconds, WebCallback callback) {
    return Start({url, timeoutSeconds, false, "POST", body, contentType}, std::move(callback));
}

RequestId FakeWebClient::Start(RecordedRequest request, WebCallback callback) {
    // The answer is fixed now, so scripts are used up in the order requests start, not the order
    // they finish, and changing a script later leaves pending requests alone.
    ScriptedResponse scripted = Next(request.url);
    m_requests.push_back(std::move(request));
    const RequestId id = m_nextId++;
    std::optional<std::uint64_t> due;
    // Update increments the counter before comparing. At m_updates 5 a delay of 0 gives 6, which
    // the next Update reaches, and a delay of 2 gives 8; negative delays count as 0.
    if (!scripted.never) due = m_updates + 1 + static_cast<std::uint64_t>(std::max(0, scripted.delayFrames));
    std::optional<std::int64_t> timeout;
    // `request` has been moved from, so its time-out is read back from the record.
    if (scripted.timesOut && m_requests.back().timeoutSeconds > 0) {
        timeout = engine::Time::UtcNowTicks() +
                  static_cast<std::int64_t>(m_requests.back().timeoutSeconds * engine::kTicksPerSecond);
    }
    m_pending.push_back({id, due, timeout, std::move(scripted.response), std::move(callback)});
    return id;
}

void FakeWebClient::Cancel(RequestId id) {
    // The request stays in the record, and the script entry it took is not put back.
    std::erase_if(m_pending, [id](const Pending& p) { return p.id == id; });
}

void FakeWebClient::Update() {
    ++m_updates;
    // One at a time, re-scanning after each callback, because a callback may cancel or add requests;
    // requests added now are due on a later Update().
    const bool anyTimeout =
        std::any_of(m_pending.begin(), m_pending.end(), [](const Pending& p) { return p.timeoutTicks.has_value(); });
    const std::int64_t now = anyTimeout ? engine::Time::UtcNowTicks() : 0;
    for (;;) {
        const auto it = std::find_if(m_pending.begin(), m_pending.end(), [this, now](const Pending& p) {
            return (p.dueUpdate && *p.dueUpdate <= m_updates) || (p.timeoutTicks && *p.timeoutTicks <= now);
        });
        if (it == m_pending.end()) return;
        // Taken out of the list before the call, since the callback may grow or shrink m_pending
        // and invalidate `it`. Entries due together are delivered in the order they were started.
        Pending done = std::move(*it);
        m_pending.erase(it);
        if (done.callback) done.callback(done.response);
    }
}

WebResponse FakeWebClient::GetBlocking(const std::string& url, double timeoutSeconds) {
    m_requests.push_back({url, timeoutSeconds, true, "GET", {}, {}});
    // Delay and time-out flags are ignored here, so nothing waits.
    return Next(url).response;
}

}  // namespace platform::net
