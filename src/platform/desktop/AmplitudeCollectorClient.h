// Amplitude on the desktop: events are kept in an outbox in the store ("analytics_outbox", at most 1,000,
// the oldest dropped with a warning) and posted to the collector in batches, so a crash or an outage loses
// none. The batch form (ours):
//   {"key": K, "events": [{"id": "<device>-<n>", "name": ..., "device": ..., "time_ms": ..., "params": {...}}]}
// An id is given once, when the event enters the outbox, and never changes, so a collector can drop
// repeats. A batch goes when 50 events wait or the oldest waited 2 s; 5xx, 408, 429 and network errors
// back off from 1 s doubling to 60 s; any other refusal drops that batch with one error line. All timing
// follows the injected monotonic clock. Without a URL, or offline, nothing is posted and events stay stored.
// The key never reaches a log line.
#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/engine/Time.h"
#include "platform/net/IWebClient.h"
#include "platform/sdk/AnalyticsSdks.h"
#include "platform/sdk/EventsLog.h"
#include "platform/store/IKeyValueStore.h"

namespace platform::desktop {

struct AmplitudeCollectorOptions {
    std::string url;  // empty: never post
    std::string apiKey;
    bool offline = false;
    // Of the device id, when the store has none yet.
    uint64_t deviceSeed = 0;
    size_t maxBatch = 50;
    double maxBatchWaitSeconds = 2;
    size_t maxOutbox = 1000;
    double requestTimeoutSeconds = 10;
    double firstBackoffSeconds = 1;
    double maxBackoffSeconds = 60;
};

class AmplitudeCollectorClient final : public sdk::IAmplitudeSdk {
public:
    static constexpr const char* kOutboxKey = "analytics_outbox";
    static constexpr const char* kSequenceKey = "analytics_event_sequence";

    // `web` may be null (nothing is posted). `jitter` gives a fraction in [0, 1) that stretches each back-off
    // by up to a tenth; null uses a generator of the client's own.
    AmplitudeCollectorClient(sdk::EventsLog& log, store::IKeyValueStore& store, net::IWebClient* web,
                             const engine::IClock& clock, AmplitudeCollectorOptions options,
                             std::function<double()> jitter = {});
    ~AmplitudeCollectorClient() override;

    void SetLogging(bool) override {}
    void SetTrackingOptions(const std::map<std::string, bool>&) override {}
    void TrackSessionEvents(bool) override {}
    // The collector and key come from the options; the content's values are not used on the desktop.
    void Init(const std::string&, const std::string&) override {}
    void LogEvent(const std::string& name, const sdk::SdkParameters& parameters) override;

    // Once per frame, after the web client's Update: ends a post unanswered for the request time-out and
    // starts the next batch when one is due.
    void Update();
    // For a normal exit: posts what waits, batch after batch, pumping the web client, for at most
    // `maxSeconds` of the clock; the rest stays stored for the next start.
    void FlushBlocking(double maxSeconds, const std::function<void()>& pumpAndWait);

    size_t OutboxSize() const { return m_outbox.size(); }
    bool IsPosting() const { return m_inFlight != 0; }
    double CurrentBackoff() const { return m_backoff; }
    const std::string& DeviceId() const { return m_deviceId; }

private:
    bool CanPost() const;
    void Post(size_t count);
    void OnResponse(size_t count, const net::WebResponse& response);
    void SaveOutbox();

    sdk::EventsLog& m_log;
    store::IKeyValueStore& m_store;
    net::IWebClient* m_web;
    const engine::IClock& m_clock;
    AmplitudeCollectorOptions m_options;
    std::function<double()> m_jitter;
    std::string m_deviceId;
    int64_t m_sequence = 0;
    nlohmann::json m_outbox = nlohmann::json::array();
    // When the oldest waiting event arrived (or the outbox was read at start).
    double m_oldestSince = 0;
    double m_nextAttempt = 0;
    double m_backoff = 0;
    net::RequestId m_inFlight = 0;
    // Of the batch in flight, the events still at the outbox's front.
    size_t m_inFlightCount = 0;
    double m_postedAt = 0;
};

}  // namespace platform::desktop
