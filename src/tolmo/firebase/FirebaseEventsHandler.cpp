/*
 * Listens to the FirebaseManager's two events and turns them into analytics events and an issue
 * report. Each issue is added to a list held by the world, and the update event then picks the
 * outcome by whether that list is empty. Issues must therefore arrive before the update they
 * belong to. Nothing here empties the list, so one issue also marks later updates.
 */
#include "tolmo/firebase/FirebaseEventsHandler.h"

#include <cctype>

#include "platform/di/DiContainer.h"
#include "platform/engine/Application.h"
#include "platform/engine/Check.h"
#include "platform/engine/Log.h"
#include "platform/engine/WorldValue.h"
#include "tolmo/firebase/FirebaseManager.h"

namespace Tolmo::Firebase {

using Analytics::AnalyticsType;
using platform::engine::Log;

std::vector<RemoteConfig::AffectedParameter>& FirebaseEventsHandler::AffectedParameters() {
    return platform::engine::WorldValue<std::vector<RemoteConfig::AffectedParameter>, FirebaseEventsHandler>::Value();
}

std::string FirebaseEventsHandler::IssueReport(const std::vector<RemoteConfig::AffectedParameter>& parameters) {
    RemoteConfig::RemoteConfigIssue issue{platform::engine::Application::Version(), parameters};
    std::string text = issue.ToJson();
    // Lower-cases the whole report, values included, so a received "ABC" is shown as "abc". The
    // unsigned char cast is needed because tolower is undefined for negative values.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return "[remote_config_issue]: " + text;
}

void FirebaseEventsHandler::Inject(platform::di::DiContainer& container) {
    m_analytics = &container.Resolve<Analytics::IAnalytics>();
}

// Needs the manager to exist and Inject to have run, and is the only place that connects the two
// events.
void FirebaseEventsHandler::Start() {
    FirebaseManager* manager = FirebaseManager::Instance();
    ENGINE_CHECK(manager, "FirebaseEventsHandler found no FirebaseManager at its first frame");
    ENGINE_CHECK(m_analytics, "FirebaseEventsHandler was not injected before its first frame");
    m_updated = manager->EventOnConfigUpdated().Subscribe([this](bool isTimeOut) { OnConfigUpdated(isTimeOut); });
    // Captures no handler, since the list belongs to the world. A key absent from the issue is
    // recorded as an empty string.
    m_issue = manager->EventOnConfigIssue().Subscribe([](const ConfigIssue& issue) {
        auto value = [&issue](const char* key) {
            const auto it = issue.find(key);
            return it == issue.end() ? std::string() : it->second;
        };
        AffectedParameters().push_back({value("parameter_name"), value("received_value"), value("applied_value")});
    });
}

void FirebaseEventsHandler::OnDisable() {
    m_updated.Disconnect();
    m_issue.Disconnect();
}

void FirebaseEventsHandler::OnConfigUpdated(bool isTimeOut) {
    if (isTimeOut) {
        m_analytics->CustomEvent("remote_config_timeout", nullptr, AnalyticsType::AppMetrica, true);
        // Written on a timeout even when no issue was recorded.
        WriteIssueReport(true);
    } else if (AffectedParameters().empty()) {
        m_analytics->CustomEvent("remote_config_applied", nullptr, AnalyticsType::AppMetrica, true);
    } else {
        m_analytics->CustomEvent("remote_config_received", nullptr, AnalyticsType::AppMetrica, true);
        WriteIssueReport(false);
    }
}

void FirebaseEventsHandler::WriteIssueReport(bool isTimeOut) {
    const std::string message = IssueReport(AffectedParameters());
    Log::Error(message);
    if (isTimeOut) return;
    // Looks the manager up again, as it may be gone by now; the error line has been logged either
    // way.
    if (FirebaseManager* manager = FirebaseManager::Instance()) manager->Sdk().LogNonFatal(message);
}

}  // namespace Tolmo::Firebase
