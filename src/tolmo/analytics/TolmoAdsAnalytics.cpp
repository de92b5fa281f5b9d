/*
 * Fans events and consent changes out to the registered managers. A named event is first turned
 * into an event object, and default parameters are merged once, ahead of the loop over managers.
 * Managers are held as plain pointers, so each has to unregister before it is destroyed.
 */
#include "tolmo/analytics/TolmoAdsAnalytics.h"

#include <algorithm>
#include <memory>

#include "platform/engine/WorldValue.h"
#include "tolmo/analytics/AnalyticsManager.h"

namespace Tolmo::Analytics {

TolmoAdsAnalytics& TolmoAdsAnalytics::Instance() {
    auto& instance = platform::engine::WorldValue<std::shared_ptr<TolmoAdsAnalytics>, TolmoAdsAnalytics>::Value();
    if (!instance) instance = std::make_shared<TolmoAdsAnalytics>();
    return *instance;
}

void TolmoAdsAnalytics::CustomEvent(const std::string& customEvent, const ParameterTable* customEventParams,
                                    AnalyticsType analyticsType, bool trackDefaultParams) {
    CustomEvent(PrepareEvent(customEvent, customEventParams), analyticsType, trackDefaultParams);
}

void TolmoAdsAnalytics::CustomEvent(const AnalyticsEvent& analyticsEvent, AnalyticsType analyticsType,
                                    bool trackDefaultParams) {
    if (trackDefaultParams) MergeDefaultParameters(analyticsEvent, m_parametersFiller);
    // A manager may register or unregister others while it sends.
    const std::vector<AnalyticsManager*> managers = m_managers;
    for (AnalyticsManager* manager : managers) {
        // The copy may still hold a manager that an earlier one removed: if A unregisters B while
        // sending, B is skipped here. A manager added during the loop is not in the copy and
        // misses this event.
        if (std::find(m_managers.begin(), m_managers.end(), manager) == m_managers.end()) continue;
        manager->CustomEvent(analyticsEvent, analyticsType);
    }
}

void TolmoAdsAnalytics::OnShareAnalyticsDataValueSet(AnalyticsStatus status) {
    // Stored before the loop, so a manager registered during it is given the new status by its
    // registration.
    m_sendStatus = status;
    const std::vector<AnalyticsManager*> managers = m_managers;
    for (AnalyticsManager* manager : managers) {
        if (std::find(m_managers.begin(), m_managers.end(), manager) == m_managers.end()) continue;
        manager->OnShareAnalyticsDataValueSet(status);
    }
}

void TolmoAdsAnalytics::RegisterAnalyticsManager(AnalyticsManager& manager) {
    m_managers.push_back(&manager);
    if (manager.SendStatus() != m_sendStatus) manager.OnShareAnalyticsDataValueSet(m_sendStatus);
}

void TolmoAdsAnalytics::UnregisterAnalyticsManager(AnalyticsManager& manager) {
    // Removes every entry for this manager, so one call undoes even a repeated registration.
    std::erase(m_managers, &manager);
}

}  // namespace Tolmo::Analytics
