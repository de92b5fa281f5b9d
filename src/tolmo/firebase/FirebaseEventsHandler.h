// Reports the outcome of applying remote configuration: "remote_config_applied", "remote_config_received" or
// "remote_config_timeout" (AppMetrica, with the default parameters), and every configuration issue of the
// run in one lower-case "[remote_config_issue]: " error line, also a non-fatal crash report unless the
// fetch timed out.
#pragma once

#include <vector>

#include "platform/assets/IInjectable.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "tolmo/analytics/Analytics.h"
#include "tolmo/remoteconfig/RemoteConfigIssue.h"

namespace Tolmo::Firebase {

class FirebaseEventsHandler final : public platform::engine::Component, public platform::assets::IInjectable {
public:
    // The issues recorded in the current world so far, shared by every handler.
    static std::vector<RemoteConfig::AffectedParameter>& AffectedParameters();

    void Inject(platform::di::DiContainer& container) override;
    void Start() override;
    void OnDisable() override;

    // The error line's text for these issues: "[remote_config_issue]: " and the lower-cased report.
    static std::string IssueReport(const std::vector<RemoteConfig::AffectedParameter>& parameters);

private:
    void OnConfigUpdated(bool isTimeOut);
    void WriteIssueReport(bool isTimeOut);

    Analytics::IAnalytics* m_analytics = nullptr;
    platform::engine::Connection m_updated;
    platform::engine::Connection m_issue;
};

}  // namespace Tolmo::Firebase
