/*
 * Carries events from the routing call to the outside SDKs. The base class decides in CustomEvent
 * whether an event is ignored, dropped, sent or queued, while the subclasses supply the readiness
 * test, the consent switches and SendEvent. Queued events leave through Flush, started either by
 * OnInitialized or by a sharing status that arrives once the service is ready. Injected sets the
 * SDK pointers that SendEvent uses, so it has to run before the first event for the services that
 * report themselves initialized from the start.
 */
#include "tolmo/analytics/AnalyticsManager.h"

#include <charconv>
#include <cmath>

#include "platform/di/DiContainer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/json/Codec.h"
#include "tolmo/analytics/FacebookManager.h"
#include "tolmo/analytics/TolmoAdsAnalytics.h"

namespace Tolmo::Analytics {

using platform::engine::Log;
namespace sdk = platform::sdk;

// ---- AnalyticsManager ----

std::string AnalyticsManager::ServiceName(Analytics::AnalyticsType type) {
    switch (type) {
        case AnalyticsType::Facebook:
            return "facebook";
        case AnalyticsType::AppMetrica:
            return "appmetrica";
        case AnalyticsType::Firebase:
            return "firebase";
        case AnalyticsType::Appsflyer:
            return "appsflyer";
        case AnalyticsType::Amplitude:
            return "amplitude";
        // Combined masks such as UA or Default have no single service and get the general name.
        default:
            return "analytics";
    }
}

void AnalyticsManager::Inject(platform::di::DiContainer& container) {
    Injected(container);
}

void AnalyticsManager::Awake() {
    // Only an object without a parent is marked to survive scene loads; a child is left unmarked.
    if (!GetTransform().Parent()) platform::engine::Engine::Require().Scenes().DontDestroyOnLoad(GetGameObject());
}

// Registration follows the enabled state, with OnDisable as the counterpart. The queue and the
// sharing status are left as they are by both.
void AnalyticsManager::OnEnable() {
    TolmoAdsAnalytics::Instance().RegisterAnalyticsManager(*this);
}

void AnalyticsManager::OnDisable() {
    TolmoAdsAnalytics::Instance().UnregisterAnalyticsManager(*this);
}

void AnalyticsManager::CustomEvent(const AnalyticsEvent& analyticsEvent, Analytics::AnalyticsType mask) {
    const auto own = static_cast<int32_t>(AnalyticsType());
    // The manager's whole own value must be in the mask. With Default (18), Amplitude gives 18 &
    // 16 = 16 and passes, while Firebase gives 18 & 4 = 0 and is ignored.
    if ((own & static_cast<int32_t>(mask)) != own) return;
    // Tested before readiness, so a refused event is not queued either. Awaiting passes this test
    // like Enabled.
    if (m_sendStatus == AnalyticsStatus::Disabled) return;
    if (IsInitialized()) {
        SendEvent(analyticsEvent.Name(), analyticsEvent.Parameters());
        Log::Info("[event_" + ServiceName(AnalyticsType()) + "] " + analyticsEvent.ToString());
        return;
    }
    // The queued copy shares its parameter table with the caller's event, so a parameter changed
    // before the flush is sent with its new value.
    m_awaitingAnalyticsEvents.push_back(analyticsEvent);
}

void AnalyticsManager::OnShareAnalyticsDataValueSet(AnalyticsStatus status) {
    // Stored before the flush, because Flush goes back through CustomEvent, which reads this
    // status. Events cleared on Disabled are gone for good: a later consent does not bring them
    // back.
    m_sendStatus = status;
    if (status == AnalyticsStatus::Disabled) {
        m_awaitingAnalyticsEvents.clear();
    } else if (IsInitialized()) {
        Flush();
    }
}

void AnalyticsManager::OnInitialized() {
    if (IsStatusEnabled()) Flush();
}

void AnalyticsManager::Flush() {
    // Taken out first: an event routed again while the service is still not ready queues anew.
    std::vector<AnalyticsEvent> queued = std::move(m_awaitingAnalyticsEvents);
    // A moved-from vector has no guaranteed content; clearing it makes the queue certainly empty
    // before events are added again.
    m_awaitingAnalyticsEvents.clear();
    // The manager's own type serves as the mask, so the routing test passes and the consent and
    // readiness tests are made afresh for each event.
    for (const AnalyticsEvent& event : queued) CustomEvent(event, AnalyticsType());
}

namespace {
// The double of the decimal a float stands for (0.1f gives 0.1, not 0.10000000149011612), so the services and
// the events log see the number the records codec would write.
double Widened(float value) {
    // Infinity and NaN have no decimal to go through, so they are widened directly.
    if (!std::isfinite(value)) return value;
    const std::string text = platform::json::FormatFloat(value);
    // Starts as the plain widening, which stays in place if the text cannot be parsed, since
    // from_chars leaves its target untouched on failure.
    double widened = value;
    std::from_chars(text.data(), text.data() + text.size(), widened);
    return widened;
}

// Lets the converters call Widened for both floating-point kinds; a double is already what the
// services take.
double Widened(double value) {
    return value;
}
}  // namespace

// Missing values, booleans and strings keep their kind, both integer widths become int64_t, and a
// float becomes the double of its short decimal. The table's order is kept.
sdk::SdkParameters ToSdkParameters(const ParameterTable& table) {
    sdk::SdkParameters out;
    out.reserve(table.Size());
    for (const auto& [key, value] : table) {
        sdk::SdkValue converted = std::visit(
            [](const auto& v) -> sdk::SdkValue {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, std::monostate> || std::is_same_v<V, bool> ||
                              std::is_same_v<V, std::string>) {
                    return v;
                } else if constexpr (std::is_floating_point_v<V>) {
                    return Widened(v);
                } else {
                    return static_cast<int64_t>(v);
                }
            },
            value);
        out.emplace_back(key, std::move(converted));
    }
    return out;
}

// ---- Amplitude ----

void AmplitudeAnalyticsManager::Injected(platform::di::DiContainer& container) {
    m_sdk = &container.Resolve<sdk::IAmplitudeSdk>();
    m_sdk->SetLogging(true);
    // The tracking options go in before Init, so the SDK starts with the current consent already
    // applied.
    ApplySharing();
    m_sdk->Init(Url(), AmplitudeKey.GetKey());
}

void AmplitudeAnalyticsManager::OnShareAnalyticsDataValueSet(AnalyticsStatus status) {
    AnalyticsManager::OnShareAnalyticsDataValueSet(status);
    // Before injection there is no SDK to tell; the base has stored the status, and Injected
    // applies it later.
    if (m_sdk) ApplySharing();
}

void AmplitudeAnalyticsManager::ApplySharing() {
    // The switches are negative, so Disabled turns them to true, while Enabled and Awaiting give
    // false. The last one is false under each status.
    const bool disable = !IsStatusEnabled();
    m_sdk->SetTrackingOptions({{"disableCity", disable},
                               {"disableIPAddress", disable},
                               {"disableIDFA", disable},
                               {"disableCountry", disable},
                               {"disableCarrier", disable},
                               {"disableADID", disable},
                               {"disableIDFV", false}});
    m_sdk->TrackSessionEvents(true);
}

void AmplitudeAnalyticsManager::SendEvent(const std::string& customEvent, const ParameterTable& customEventParams) {
    m_sdk->LogEvent(customEvent, ToSdkParameters(customEventParams));
}

// ---- AppMetrica ----

void AppMetricaAnalyticsManager::Injected(platform::di::DiContainer& container) {
    m_sdk = &container.Resolve<sdk::IAppMetricaSdk>();
    // A refusal that came before injection could not reach the SDK, so it is replayed now that the
    // pointer is set.
    if (!IsStatusEnabled()) OnShareAnalyticsDataValueSet(SendStatus());
}

void AppMetricaAnalyticsManager::OnShareAnalyticsDataValueSet(AnalyticsStatus status) {
    AnalyticsManager::OnShareAnalyticsDataValueSet(status);
    if (m_sdk) m_sdk->SetStatisticsSending(IsStatusEnabled());
}

void AppMetricaAnalyticsManager::SendEvent(const std::string& customEvent, const ParameterTable& customEventParams) {
    m_sdk->ReportEvent(customEvent, ToSdkParameters(customEventParams));
}

// ---- AppsFlyer ----

void AppsflyerAnalyticsManager::Injected(platform::di::DiContainer& container) {
    m_sdk = &container.Resolve<sdk::IAppsFlyerSdk>();
    // Replays an early refusal, as for AppMetrica; here that is what leads to the AnonymizeUser
    // call.
    if (!IsStatusEnabled()) OnShareAnalyticsDataValueSet(SendStatus());
}

void AppsflyerAnalyticsManager::OnShareAnalyticsDataValueSet(AnalyticsStatus status) {
    AnalyticsManager::OnShareAnalyticsDataValueSet(status);
    if (m_sdk && status == AnalyticsStatus::Disabled) m_sdk->AnonymizeUser(true);
}

sdk::StringParameters AppsflyerAnalyticsManager::ToStringParameters(const ParameterTable& table) {
    sdk::StringParameters out;
    out.reserve(table.Size());
    for (const auto& [key, value] : table) {
        // ToString would give a missing value empty text, the same as an empty string; "NULL"
        // keeps the two apart. An integer 3 goes out as "3" and a true as "True".
        out.emplace_back(key, std::holds_alternative<std::monostate>(value) ? std::string("NULL") : ToString(value));
    }
    return out;
}

void AppsflyerAnalyticsManager::SendEvent(const std::string& customEvent, const ParameterTable& customEventParams) {
    m_sdk->SendEvent(customEvent, ToStringParameters(customEventParams));
}

// ---- Facebook ----

void FacebookAnalyticsManager::Injected(platform::di::DiContainer& container) {
    m_sdk = &container.Resolve<sdk::IFacebookSdk>();
    m_facebook = &container.Resolve<FacebookManager>();
    m_initialized = m_facebook->IsInitialized().AsObservable().Subscribe([this](bool initialized) {
        if (!initialized) return;
        OnInitialized();
        // A status set before the SDK was ready skipped the switches, so they are brought up to
        // date here.
        ApplySwitches();
    });
}

bool FacebookAnalyticsManager::IsInitialized() const {
    // False until injection, so early events are queued and do not reach the null SDK pointer.
    return m_facebook && m_facebook->IsInitialized().Value();
}

void FacebookAnalyticsManager::OnShareAnalyticsDataValueSet(AnalyticsStatus status) {
    AnalyticsManager::OnShareAnalyticsDataValueSet(status);
    if (m_sdk && m_sdk->IsInitialized()) ApplySwitches();
}

void FacebookAnalyticsManager::ApplySwitches() {
    m_sdk->SetAutoLogAppEventsEnabled(IsStatusEnabled());
    m_sdk->SetAdvertiserIdCollectionEnabled(IsStatusEnabled());
}

void FacebookAnalyticsManager::OnDestroy() {
    // The subscription's callback holds this component's address, so it must end with the
    // component.
    m_initialized.Dispose();
}

void FacebookAnalyticsManager::SendEvent(const std::string& customEvent, const ParameterTable& customEventParams) {
    m_sdk->LogAppEvent(customEvent, 0, ToSdkParameters(customEventParams));
}

// ---- Firebase ----

void FirebaseAnalyticsManager::Injected(platform::di::DiContainer& container) {
    m_sdk = &container.Resolve<sdk::IFirebaseAnalyticsSdk>();
    m_readiness = &container.Resolve<IFirebaseReadiness>();
}

bool FirebaseAnalyticsManager::IsInitialized() const {
    return m_readiness && m_readiness->IsReady().Value();
}

void FirebaseAnalyticsManager::Start() {
    if (!m_readiness) return;
    if (m_readiness->IsReady().Value()) {
        // Ready before the first frame: what queued since creation goes out now rather than never.
        OnInitialized();
        return;
    }
    // Skip(1) passes over the value already tested above, leaving the handler to later changes. It
    // ignores the new value: a flush while not ready only puts the events back in the queue.
    m_readyChanged = m_readiness->IsReady().AsObservable().Skip(1).Subscribe([this](bool) { OnInitialized(); });
}

void FirebaseAnalyticsManager::OnInitialized() {
    // Collection is switched before the base flushes, so the queued events meet an SDK that
    // already has the current consent.
    if (m_sdk) m_sdk->SetAnalyticsCollectionEnabled(IsStatusEnabled());
    AnalyticsManager::OnInitialized();
}

void FirebaseAnalyticsManager::OnShareAnalyticsDataValueSet(AnalyticsStatus status) {
    AnalyticsManager::OnShareAnalyticsDataValueSet(status);
    if (m_sdk && IsInitialized()) m_sdk->SetAnalyticsCollectionEnabled(IsStatusEnabled());
}

sdk::FirebaseParameters FirebaseAnalyticsManager::ToFirebaseParameters(const ParameterTable& table) {
    sdk::FirebaseParameters out;
    out.reserve(table.Size());
    for (const auto& [key, value] : table) {
        sdk::FirebaseParameter converted = std::visit(
            [&value](const auto& v) -> sdk::FirebaseParameter {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, std::monostate>) {
                    return std::string("NULL");
                } else if constexpr (std::is_same_v<V, int32_t> || std::is_same_v<V, int64_t>) {
                    return static_cast<int64_t>(v);
                } else if constexpr (std::is_floating_point_v<V>) {
                    return Widened(v);
                } else {
                    // Booleans and strings end here; a true becomes "True". The captured variant
                    // is passed because ToString takes the whole value, not the unpacked one.
                    return ToString(value);
                }
            },
            value);
        out.emplace_back(key, std::move(converted));
    }
    return out;
}

void FirebaseAnalyticsManager::SendEvent(const std::string& customEvent, const ParameterTable& customEventParams) {
    if (!IsInitialized()) return;
    m_sdk->LogEvent(customEvent, ToFirebaseParameters(customEventParams));
}

}  // namespace Tolmo::Analytics
