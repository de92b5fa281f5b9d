// The analytics dispatcher: merges the default parameters into each event and hands it to every
// registered service manager, which decides by the routing mask whether the event is its own. One per
// world, reached by Instance().
#pragma once

#include <vector>

#include "tolmo/analytics/Analytics.h"

namespace Tolmo::Analytics {

class AnalyticsManager;

class TolmoAdsAnalytics final : public IAnalytics {
public:
    // The current world's dispatcher, made on first use.
    static TolmoAdsAnalytics& Instance();

    ParametersFillerList& ParametersFiller() override { return m_parametersFiller; }
    void CustomEvent(const std::string& customEvent, const ParameterTable* customEventParams,
                     AnalyticsType analyticsType, bool trackDefaultParams) override;
    void CustomEvent(const AnalyticsEvent& analyticsEvent, AnalyticsType analyticsType,
                     bool trackDefaultParams) override;
    void OnShareAnalyticsDataValueSet(AnalyticsStatus status) override;
    using IAnalytics::CustomEvent;

    // A manager registered after a consent change hears the current status at once.
    void RegisterAnalyticsManager(AnalyticsManager& manager);
    void UnregisterAnalyticsManager(AnalyticsManager& manager);

    AnalyticsStatus SendStatus() const { return m_sendStatus; }
    const std::vector<AnalyticsManager*>& Managers() const { return m_managers; }

private:
    std::vector<AnalyticsManager*> m_managers;
    AnalyticsStatus m_sendStatus = AnalyticsStatus::Enabled;
    ParametersFillerList m_parametersFiller;
};

}  // namespace Tolmo::Analytics
