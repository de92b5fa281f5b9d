/*
 * Records events in memory in the order they are sent. Both CustomEvent forms meet in the second
 * one, which merges the defaults, stores the event and then tells the sink. The lookups read the
 * same stored list.
 */
#include "tolmo/analytics/RecordingAnalytics.h"

namespace Tolmo::Analytics {

void RecordingAnalytics::CustomEvent(const std::string& eventName, const ParameterTable* parameters,
                                     AnalyticsType analyticsType, bool trackDefaultParams) {
    CustomEvent(PrepareEvent(eventName, parameters), analyticsType, trackDefaultParams);
}

void RecordingAnalytics::CustomEvent(const AnalyticsEvent& analyticsEvent, AnalyticsType analyticsType,
                                     bool trackDefaultParams) {
    // The defaults land in the caller's own table, as with every sending implementation.
    if (trackDefaultParams) MergeDefaultParameters(analyticsEvent, m_fillers);
    // Stores a copy of the table, taken after the merge so it holds the defaults; later changes to
    // the caller's event do not reach it.
    m_events.push_back({analyticsEvent.Name(), analyticsEvent.Parameters(), analyticsType});
    if (m_sink) m_sink(m_events.back());
}

// The pointers refer into m_events and hold only until the next event is recorded or Clear is
// called.
std::vector<const RecordedEvent*> RecordingAnalytics::EventsNamed(std::string_view name) const {
    std::vector<const RecordedEvent*> out;
    for (const auto& event : m_events) {
        if (event.Name == name) out.push_back(&event);
    }
    return out;
}

std::vector<std::string> RecordingAnalytics::Names() const {
    std::vector<std::string> out;
    out.reserve(m_events.size());
    for (const auto& event : m_events) out.push_back(event.Name);
    return out;
}

}  // namespace Tolmo::Analytics
