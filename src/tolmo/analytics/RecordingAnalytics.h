// An IAnalytics that sends to nobody but remembers every event it sent, in order: the name, the final
// parameters (the caller's, then the default-parameter chain's) and the routing mask. Tests assert on it;
// a sink, when set, hears each event as it is sent (the app writes them out as JSON lines).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tolmo/analytics/Analytics.h"

namespace Tolmo::Analytics {

struct RecordedEvent {
    std::string Name;
    ParameterTable Parameters;
    AnalyticsType Mask = AnalyticsType::Default;

    // The value under `key`, or null.
    const ParameterValue* Find(std::string_view key) const { return Parameters.Find(key); }
    bool ReachesService(AnalyticsType service) const { return HasFlag(Mask, service); }
};

class RecordingAnalytics final : public IAnalytics {
public:
    using Sink = std::function<void(const RecordedEvent&)>;

    ParametersFillerList& ParametersFiller() override { return m_fillers; }
    void CustomEvent(const std::string& eventName, const ParameterTable* parameters, AnalyticsType analyticsType,
                     bool trackDefaultParams) override;
    void CustomEvent(const AnalyticsEvent& analyticsEvent, AnalyticsType analyticsType,
                     bool trackDefaultParams) override;
    void OnShareAnalyticsDataValueSet(AnalyticsStatus status) override { m_status = status; }
    using IAnalytics::CustomEvent;

    void SetSink(Sink sink) { m_sink = std::move(sink); }
    AnalyticsStatus Status() const { return m_status; }

    const std::vector<RecordedEvent>& Events() const { return m_events; }
    // The sent events of that name, in order.
    std::vector<const RecordedEvent*> EventsNamed(std::string_view name) const;
    std::vector<std::string> Names() const;
    void Clear() { m_events.clear(); }

private:
    ParametersFillerList m_fillers;
    std::vector<RecordedEvent> m_events;
    Sink m_sink;
    AnalyticsStatus m_status = AnalyticsStatus::Enabled;
};

}  // namespace Tolmo::Analytics
