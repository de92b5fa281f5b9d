/*
 * Holds the event data that analytics senders share: typed parameters, their text form, the
 * ordered table and the filler chain that supplies default parameters. PrepareEvent copies a
 * caller's table into a new event; MergeDefaultParameters then runs the chain and writes its
 * result over that event's table. TolmoAnalyticsProxy keeps its own filler in the wrapped
 * analytics' list from construction to destruction, so the wrapped object must outlive the proxy.
 */
#include "tolmo/analytics/Analytics.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace Tolmo::Analytics {

std::string_view ToString(AnalyticsStatus status) {
    switch (status) {
        case AnalyticsStatus::Enabled:
            return "Enabled";
        case AnalyticsStatus::Disabled:
            return "Disabled";
        case AnalyticsStatus::Awaiting:
            return "Awaiting";
    }
    return "?";
}

namespace {
template <class F>
std::string Shortest(F value) {
    // Without a precision, to_chars writes the fewest digits that read back as the same F, so 0.1f
    // gives "0.1". That form fits easily in 64 characters, and it is not null-terminated, hence
    // the end pointer.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}
}  // namespace

std::string ToString(const ParameterValue& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::monostate>) {
                return "";
            } else if constexpr (std::is_same_v<V, bool>) {
                return v ? "True" : "False";
            } else if constexpr (std::is_same_v<V, std::string>) {
                return v;
            } else if constexpr (std::is_floating_point_v<V>) {
                return Shortest(v);
            } else {
                return std::to_string(v);
            }
        },
        value);
}

void ParameterTable::Set(std::string key, ParameterValue value) {
    for (auto& entry : m_entries) {
        if (entry.first == key) {
            entry.second = std::move(value);
            return;
        }
    }
    m_entries.emplace_back(std::move(key), std::move(value));
}

// The pointer leads into the entry vector: a later Set that adds a key may move the entries and
// leave it dangling.
const ParameterValue* ParameterTable::Find(std::string_view key) const {
    for (const auto& entry : m_entries) {
        if (entry.first == key) return &entry.second;
    }
    return nullptr;
}

std::string AnalyticsEvent::ToString() const {
    std::string out = m_name + " (";
    for (const auto& [key, value] : *m_parameters) out += "\"" + key + "\": \"" + Analytics::ToString(value) + "\", ";
    // Cuts the separator after the last pair: ("x": "1", becomes ("x": "1". An empty table has no
    // separator, and cutting there would eat the opening bracket.
    if (!m_parameters->Empty()) out.resize(out.size() - 2);
    return out + ")";
}

uint64_t ParametersFillerList::Add(ParametersFillerFn filler) {
    const uint64_t handle = m_next++;
    m_fillers.emplace_back(handle, std::move(filler));
    return handle;
}

void ParametersFillerList::Remove(uint64_t handle) {
    std::erase_if(m_fillers, [handle](const auto& f) { return f.first == handle; });
}

ParameterTablePtr ParametersFillerList::Run() const {
    ParameterTablePtr table = std::make_shared<ParameterTable>();
    const auto fillers = m_fillers;  // a filler may add or remove fillers
    // Each filler receives what the one before it returned, so it must accept null.
    for (const auto& [handle, filler] : fillers) table = filler(table);
    return table;
}

AnalyticsEvent PrepareEvent(const std::string& eventName, const ParameterTable* parameters) {
    AnalyticsEvent analyticsEvent(eventName);
    if (parameters) {
        for (const auto& [key, value] : *parameters) analyticsEvent.AddParameter(key, value);
    }
    return analyticsEvent;
}

void MergeDefaultParameters(const AnalyticsEvent& analyticsEvent, const ParametersFillerList& fillers) {
    if (ParameterTablePtr defaults = fillers.Run()) {
        // Defaults win over a parameter of the same name. The write reaches the table shared by
        // the event's copies, which is why a const event can be changed here.
        for (const auto& [key, value] : *defaults) analyticsEvent.Parameters().Set(key, value);
    }
}

TolmoAnalyticsProxy::TolmoAnalyticsProxy(IAnalytics& analytics)
    : m_analytics(analytics),
      m_fillerHandle(analytics.ParametersFiller().Add(&TolmoAnalyticsProxy::SetDefaultParameters)) {}

TolmoAnalyticsProxy::~TolmoAnalyticsProxy() {
    m_analytics.ParametersFiller().Remove(m_fillerHandle);
}

ParameterTablePtr TolmoAnalyticsProxy::SetDefaultParameters(ParameterTablePtr customEventParams) {
    if (!customEventParams) customEventParams = std::make_shared<ParameterTable>();
    const double seconds = platform::engine::Engine::Require().RealtimeSinceStartup();
    // The fraction is dropped, not rounded: 59.9 gives 59.
    customEventParams->Set("secs_in_game", static_cast<int32_t>(std::trunc(seconds)));
    return customEventParams;
}

void TolmoAnalitycsDummy::OnShareAnalyticsDataValueSet(AnalyticsStatus status) {
    platform::engine::Log::Info(
        std::string("TolmoAnalitycsDummy. OnShareAnalyticsDataValueSet: ") + std::string(ToString(status)) +
        " (IsEnabled=" + (AnalyticsStatusExtension::IsEnabled(status) ? "True" : "False") + ")");
}

}  // namespace Tolmo::Analytics
