// The analytics interface every caller talks to: named events with typed parameters, a routing mask of
// services, and default-parameter fillers merged into each event.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace Tolmo::Analytics {

// One bit per analytics service. All (30) leaves Facebook out on purpose.
enum class AnalyticsType : int32_t {
    Facebook = 1,
    AppMetrica = 2,
    Firebase = 4,
    Appsflyer = 8,
    Amplitude = 16,
    UA = 12,
    Default = 18,
    All = 30,
};
constexpr bool HasFlag(AnalyticsType mask, AnalyticsType bit) {
    return (static_cast<int32_t>(mask) & static_cast<int32_t>(bit)) != 0;
}

enum class AnalyticsStatus { Enabled = 0, Disabled = 1, Awaiting = 2 };
std::string_view ToString(AnalyticsStatus status);

struct AnalyticsStatusExtension {
    // While consent is awaited, events go out as if it were given.
    static bool IsEnabled(AnalyticsStatus status) { return status != AnalyticsStatus::Disabled; }
};

// A parameter keeps its kind; each service renders it its own way. std::monostate is a missing value.
using ParameterValue = std::variant<bool, int32_t, int64_t, float, double, std::string, std::monostate>;
// The value's own text, as the log form shows it ("3", "120", "1.5", "True"; empty for a missing value).
std::string ToString(const ParameterValue& value);

// Parameters in insertion order; setting an existing key replaces its value in place.
class ParameterTable {
public:
    void Set(std::string key, ParameterValue value);
    const ParameterValue* Find(std::string_view key) const;
    bool Contains(std::string_view key) const { return Find(key) != nullptr; }
    size_t Size() const { return m_entries.size(); }
    bool Empty() const { return m_entries.empty(); }
    auto begin() const { return m_entries.begin(); }
    auto end() const { return m_entries.end(); }

private:
    std::vector<std::pair<std::string, ParameterValue>> m_entries;
};

using ParameterTablePtr = std::shared_ptr<ParameterTable>;

// A name and a parameter table; copies share the table.
class AnalyticsEvent {
public:
    explicit AnalyticsEvent(std::string name)
        : m_name(std::move(name)), m_parameters(std::make_shared<ParameterTable>()) {}
    const std::string& Name() const { return m_name; }
    ParameterTable& Parameters() const { return *m_parameters; }
    AnalyticsEvent& AddParameter(std::string parameterName, ParameterValue value) {
        m_parameters->Set(std::move(parameterName), std::move(value));
        return *this;
    }
    // name ("key": "value", ...)
    std::string ToString() const;

private:
    std::string m_name;
    ParameterTablePtr m_parameters;
};

// Given nothing, a filler makes a new table; it sets its own keys and returns the table.
using ParametersFillerFn = std::function<ParameterTablePtr(ParameterTablePtr)>;

class ParametersFillerList {
public:
    // Returns a handle for Remove.
    uint64_t Add(ParametersFillerFn filler);
    void Remove(uint64_t handle);
    size_t Count() const { return m_fillers.size(); }
    // Runs the chain from a new empty table; null when a filler returned nothing.
    ParameterTablePtr Run() const;

private:
    std::vector<std::pair<uint64_t, ParametersFillerFn>> m_fillers;
    uint64_t m_next = 1;
};

class IAnalytics {
public:
    virtual ~IAnalytics() = default;
    virtual ParametersFillerList& ParametersFiller() = 0;
    virtual void CustomEvent(const std::string& eventName, const ParameterTable* parameters = nullptr,
                             AnalyticsType analyticsType = AnalyticsType::Default, bool trackDefaultParams = true) = 0;
    virtual void CustomEvent(const AnalyticsEvent& analyticsEvent, AnalyticsType analyticsType = AnalyticsType::Default,
                             bool trackDefaultParams = true) = 0;
    virtual void OnShareAnalyticsDataValueSet(AnalyticsStatus status) = 0;
};

// Helper for senders: the event form of a name and parameters, with the default parameters merged when
// asked for, as every sending implementation must do.
AnalyticsEvent PrepareEvent(const std::string& eventName, const ParameterTable* parameters);
void MergeDefaultParameters(const AnalyticsEvent& analyticsEvent, const ParametersFillerList& fillers);

// The decorator every caller gets: adds "secs_in_game" (whole seconds of real time since start).
class TolmoAnalyticsProxy final : public IAnalytics {
public:
    explicit TolmoAnalyticsProxy(IAnalytics& analytics);
    ~TolmoAnalyticsProxy() override;

    IAnalytics& Analytics() const { return m_analytics; }
    ParametersFillerList& ParametersFiller() override { return m_analytics.ParametersFiller(); }
    void CustomEvent(const std::string& eventName, const ParameterTable* parameters, AnalyticsType analyticsType,
                     bool trackDefaultParams) override {
        m_analytics.CustomEvent(eventName, parameters, analyticsType, trackDefaultParams);
    }
    void CustomEvent(const AnalyticsEvent& analyticsEvent, AnalyticsType analyticsType,
                     bool trackDefaultParams) override {
        m_analytics.CustomEvent(analyticsEvent, analyticsType, trackDefaultParams);
    }
    void OnShareAnalyticsDataValueSet(AnalyticsStatus status) override {
        m_analytics.OnShareAnalyticsDataValueSet(status);
    }
    using IAnalytics::CustomEvent;

    static ParameterTablePtr SetDefaultParameters(ParameterTablePtr customEventParams);

private:
    IAnalytics& m_analytics;
    uint64_t m_fillerHandle;
};

// Bound until the real dispatcher replaces it: accepts every event and drops it.
class TolmoAnalitycsDummy final : public IAnalytics {
public:
    ParametersFillerList& ParametersFiller() override { return m_fillers; }
    void CustomEvent(const std::string&, const ParameterTable*, AnalyticsType, bool) override {}
    void CustomEvent(const AnalyticsEvent&, AnalyticsType, bool) override {}
    void OnShareAnalyticsDataValueSet(AnalyticsStatus status) override;
    using IAnalytics::CustomEvent;

private:
    ParametersFillerList m_fillers;
};

}  // namespace Tolmo::Analytics
