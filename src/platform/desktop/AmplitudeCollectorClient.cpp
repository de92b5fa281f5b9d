#include "platform/desktop/AmplitudeCollectorClient.h"

#include <algorithm>
#include <charconv>
#include <random>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/sdk/DeviceId.h"

namespace platform::desktop {

using engine::Log;
using nlohmann::json;

namespace {

json ToJson(const sdk::SdkValue& value) {
    return std::visit(
        [](const auto& v) -> json {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::monostate>) {
                return nullptr;
            } else {
                return v;
            }
        },
        value);
}

bool IsRetryable(const net::WebResponse& response) {
    const long status = response.status;
    if (status == 0) return true;  // no answer: the network
    return status >= 500 || status == 408 || status == 429 || (!net::IsSuccessStatus(status) && status < 400);
}

bool IsPostable(const json& event) {
    return event.is_object() && event.contains("id") && event["id"].is_string() && event.contains("name") &&
           event["name"].is_string();
}

}  // namespace

AmplitudeCollectorClient::AmplitudeCollectorClient(sdk::EventsLog& log, store::IKeyValueStore& store,
                                                   net::IWebClient* web, const engine::IClock& clock,
                                                   AmplitudeCollectorOptions options, std::function<double()> jitter)
    : m_log(log),
      m_store(store),
      m_web(web),
      m_clock(clock),
      m_options(std::move(options)),
      m_jitter(std::move(jitter)) {
    if (!m_jitter) {
        auto generator = std::make_shared<std::mt19937>(std::random_device{}());
        m_jitter = [generator] { return std::uniform_real_distribution<double>(0.0, 1.0)(*generator); };
    }
    m_deviceId = sdk::StoredDeviceId(m_store, m_options.deviceSeed);
    // Read as stored, not as text only: a row set by hand as an integer would otherwise read as absent and
    // the numbering start again from 1.
    const store::ReadResult sequence = m_store.Read(kSequenceKey);
    if (sequence.status != store::ReadStatus::Absent) {
        bool readable = false;
        if (const auto* text = std::get_if<std::string>(&sequence.entry.value);
            sequence.status == store::ReadStatus::Present && text) {
            const auto parsed = std::from_chars(text->data(), text->data() + text->size(), m_sequence);
            readable = parsed.ec == std::errc() && parsed.ptr == text->data() + text->size();
        } else if (const int* number = std::get_if<int>(&sequence.entry.value);
                   sequence.status == store::ReadStatus::Present && number) {
            m_sequence = *number;
            readable = true;
        }
        if (!readable || m_sequence < 0) {
            // Numbering again from 1 would repeat ids a collector already took and drops; the wall clock's
            // milliseconds lie beyond any number given so far at one event per millisecond.
            m_sequence = (engine::SystemWallClock().UtcNowTicks() - engine::kUnixEpochTicks) / 10'000;
            Log::Warning("analytics: the stored event numbering is unreadable; it goes on from the clock");
        }
    }
    const std::string stored = m_store.GetString(kOutboxKey);
    if (!stored.empty()) {
        json parsed = json::parse(stored, nullptr, false);
        if (parsed.is_array()) {
            // A record without its id and name cannot be posted (nor recognised again by a collector), and
            // a collector refusing the batch over it would drop the sound events with it.
            size_t unreadable = 0;
            for (json& event : parsed) {
                if (IsPostable(event)) {
                    m_outbox.push_back(std::move(event));
                } else {
                    ++unreadable;
                }
            }
            if (unreadable > 0) {
                Log::Warning("analytics: " + std::to_string(unreadable) +
                             " unreadable events in the stored outbox were dropped");
            }
        } else {
            Log::Warning("analytics: the stored outbox is unreadable; it is started again");
        }
    }
    m_oldestSince = m_clock.Now();
}

AmplitudeCollectorClient::~AmplitudeCollectorClient() {
    if (m_inFlight != 0 && m_web) m_web->Cancel(m_inFlight);
}

void AmplitudeCollectorClient::LogEvent(const std::string& name, const sdk::SdkParameters& parameters) {
    // A text, not a number: the sequence may outgrow what the store's integers hold.
    const std::string id = m_deviceId + "-" + std::to_string(++m_sequence);
    m_store.SetString(kSequenceKey, std::to_string(m_sequence));
    json params = json::object();
    for (const auto& [key, value] : parameters) params[key] = ToJson(value);
    const engine::Engine* world = engine::Engine::Current();
    const int64_t utcTicks = world ? world->UtcNowTicks() : engine::SystemWallClock().UtcNowTicks();
    if (m_outbox.empty()) m_oldestSince = m_clock.Now();
    m_outbox.push_back({{"id", id},
                        {"name", name},
                        {"device", m_deviceId},
                        {"time_ms", (utcTicks - engine::kUnixEpochTicks) / 10'000},
                        {"params", std::move(params)}});
    if (m_outbox.size() > m_options.maxOutbox) {
        const size_t over = m_outbox.size() - m_options.maxOutbox;
        m_outbox.erase(m_outbox.begin(), m_outbox.begin() + static_cast<std::ptrdiff_t>(over));
        // The batch in flight is the outbox's front: what was dropped of it is no longer there to take off
        // when the answer comes, and taking off as many would take unsent events.
        m_inFlightCount -= std::min(over, m_inFlightCount);
        Log::Warning("analytics: the outbox is full (" + std::to_string(m_options.maxOutbox) +
                     " events); the oldest was dropped");
    }
    SaveOutbox();
    m_log.Write("amplitude", name, parameters, id);
}

void AmplitudeCollectorClient::SaveOutbox() {
    m_store.SetString(kOutboxKey, m_outbox.dump(-1, ' ', false, json::error_handler_t::replace));
}

bool AmplitudeCollectorClient::CanPost() const {
    return m_web && !m_options.url.empty() && !m_options.offline && m_inFlight == 0 && !m_outbox.empty();
}

void AmplitudeCollectorClient::Update() {
    const double now = m_clock.Now();
    if (m_inFlight != 0 && now - m_postedAt >= m_options.requestTimeoutSeconds) {
        // The clock decides, whatever the transport does: no answer in time is a network error.
        m_web->Cancel(m_inFlight);
        OnResponse(m_inFlightCount, net::MakeTransportFailure("no answer within the time-out"));
    }
    if (!CanPost()) return;
    if (now < m_nextAttempt) return;
    if (m_outbox.size() < m_options.maxBatch && now - m_oldestSince < m_options.maxBatchWaitSeconds) return;
    Post(std::min(m_outbox.size(), m_options.maxBatch));
}

void AmplitudeCollectorClient::Post(size_t count) {
    json body = {{"key", m_options.apiKey}, {"events", json::array()}};
    for (size_t i = 0; i < count; ++i) body["events"].push_back(m_outbox[i]);
    m_inFlightCount = count;
    m_postedAt = m_clock.Now();
    m_inFlight = m_web->Post(m_options.url, body.dump(-1, ' ', false, json::error_handler_t::replace),
                             "application/json", m_options.requestTimeoutSeconds,
                             [this, count](const net::WebResponse& response) { OnResponse(count, response); });
}

void AmplitudeCollectorClient::OnResponse(size_t count, const net::WebResponse& response) {
    m_inFlight = 0;
    const size_t stillStored = std::exchange(m_inFlightCount, 0);
    const double now = m_clock.Now();
    if (response.ok || !IsRetryable(response)) {
        if (!response.ok) {
            Log::Error("analytics: the collector refused " + std::to_string(count) + " events with HTTP " +
                       std::to_string(response.status) + "; they are dropped");
        }
        // The batch was the outbox's front; events that came meanwhile are behind it.
        const size_t sent = std::min(stillStored, m_outbox.size());
        m_outbox.erase(m_outbox.begin(), m_outbox.begin() + static_cast<std::ptrdiff_t>(sent));
        SaveOutbox();
        m_backoff = 0;
        m_nextAttempt = now;
        m_oldestSince = now;
        return;
    }
    m_backoff = m_backoff == 0 ? m_options.firstBackoffSeconds : std::min(m_backoff * 2, m_options.maxBackoffSeconds);
    m_nextAttempt = now + m_backoff * (1.0 + 0.1 * m_jitter());
    Log::Warning("analytics: posting " + std::to_string(count) + " events failed (" + response.error +
                 "); next try in " + std::to_string(static_cast<int>(m_backoff)) + " s");
}

void AmplitudeCollectorClient::FlushBlocking(double maxSeconds, const std::function<void()>& pumpAndWait) {
    const double deadline = m_clock.Now() + maxSeconds;
    // A back-off begun during the run is not waited out: the exit tries at once.
    m_nextAttempt = std::min(m_nextAttempt, m_clock.Now());
    while (m_clock.Now() < deadline) {
        if (m_inFlight == 0) {
            if (!CanPost()) return;
            // A failure backs off as during the run; a try that would come after the limit waits for the next
            // start.
            if (m_nextAttempt >= deadline) return;
            if (m_clock.Now() >= m_nextAttempt) Post(std::min(m_outbox.size(), m_options.maxBatch));
        }
        pumpAndWait();
    }
}

}  // namespace platform::desktop
