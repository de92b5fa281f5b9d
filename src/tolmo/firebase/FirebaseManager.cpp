/*
 * Runs the Firebase start-up as a chain of SDK answers: dependencies, default app, installation
 * token, fetch, activation. The answers come from the SDK's Update, which the pump added in Start
 * keeps calling, and each passes through Guarded. Progress is published in m_isReady, m_isFetched
 * and m_isFetchTried, and the ways the chain can end call EndBootWork. UpdateConfigs is a separate
 * step, called from outside, that applies remote values through m_valueSource and stores the last
 * good ones.
 */
#include "tolmo/firebase/FirebaseManager.h"

#include <nlohmann/json.hpp>

#include "platform/di/DiContainer.h"
#include "platform/engine/Check.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "platform/engine/WorldValue.h"
#include "platform/net/NetworkWaits.h"
#include "tolmo/analytics/TolmoAdsAnalytics.h"

namespace Tolmo::Firebase {

using platform::engine::Log;
namespace sdk = platform::sdk;

namespace {
using InstanceSlot = platform::engine::WorldValue<FirebaseManager*, FirebaseManager>;
}

// Null both when the slot was never made and when OnDestroy has cleared it.
FirebaseManager* FirebaseManager::Instance() {
    FirebaseManager* const* instance = InstanceSlot::Find();
    return instance ? *instance : nullptr;
}

template <class... Args, class F>
std::function<void(Args...)> FirebaseManager::Guarded(F action) {
    // Holds m_alive weakly: the token dies with the manager, so a late answer finds it expired and
    // never touches the captured this. A shared pointer here would keep the token alive and defeat
    // the check.
    return [alive = std::weak_ptr<FirebaseManager*>(m_alive), action = std::move(action)](Args... args) {
        if (alive.lock()) action(args...);
    };
}

void FirebaseManager::Inject(platform::di::DiContainer& container) {
    m_config = &container.Resolve<FirebaseConfig>();
    m_sdk = &container.Resolve<sdk::IFirebaseSdk>();
    m_store = &container.Resolve<platform::store::IKeyValueStore>();
}

void FirebaseManager::Awake() {
    InstanceSlot::Value() = this;
    // Only a root object is marked to persist; a child shares its parent's lifetime.
    if (!GetTransform().Parent()) platform::engine::Engine::Require().Scenes().DontDestroyOnLoad(GetGameObject());
}

void FirebaseManager::OnDestroy() {
    // Clears the slot only while it still names this manager, so a newer one that has taken it
    // stays registered.
    if (InstanceSlot::Value() == this) InstanceSlot::Value() = nullptr;
}

void FirebaseManager::Start() {
    ENGINE_CHECK(m_config && m_sdk && m_store, "FirebaseManager was not injected before its first frame");
    // Loaded before the SDK is asked anything, so the last good values are there whatever it
    // answers.
    LoadDefaultConfigs();
    auto& waits = platform::net::NetworkWaits::Current();
    // The SDK answers from its Update: every frame, and while a headless boot waits on the network.
    m_sdkPump = waits.AddPump([this] { m_sdk->Update(); });
    // Bounded like the boot's wait, so an SDK that never answers cannot hold a headless run for good.
    if (IsRemoteConfigEnable()) m_bootWork = waits.After(m_config->WaitRemotesTimeout(), [] {});
    m_sdk->CheckAndFixDependencies(
        Guarded<sdk::DependencyStatus>([this](sdk::DependencyStatus status) { OnDependencies(status); }));
}

// Unavailable dependencies end the start-up with m_isReady still false.
void FirebaseManager::OnDependencies(sdk::DependencyStatus status) {
    if (status != sdk::DependencyStatus::Available) {
        Log::Warning("Could not resolve all Firebase dependencies: " + std::string(sdk::DependencyStatusName(status)));
        EndBootWork();
        return;
    }
    // Set before the default app is looked up, so observers can see true and then false again if
    // that lookup fails.
    m_isReady.SetValue(true);
    std::string error;
    if (!m_sdk->GetDefaultApp(error)) {
        Log::Error("Error occured while try get FirebaseApp. See console for details");
        if (!error.empty()) Log::Error(error);
        m_isReady.SetValue(false);
        // No fetch will follow, so this releases whoever waits for the attempt to be over.
        m_isFetchTried.SetValue(true);
        EndBootWork();
        return;
    }
    // From here on GetConfig asks the SDK; before this it returns an empty string.
    m_firebaseApp = true;
    m_sdk->SetLogLevel(sdk::FirebaseLogLevel::Error);
    m_sdk->SetCrashlyticsCollectionEnabled(true);
    if (!m_isReady.Value()) return;
    // A failed token request does not stop the chain: ok only decides whether the log line is
    // written.
    m_sdk->GetInstallationToken(true, Guarded<bool, const std::string&>([this](bool ok, const std::string&) {
                                    // The token itself is a credential: it never reaches a log.
                                    if (ok) Log::Info("Firebase installation token received");
                                    if (IsRemoteConfigEnable()) {
                                        Fetch();
                                    } else {
                                        EndBootWork();
                                    }
                                }));
}

void FirebaseManager::Fetch() {
    m_sdk->FetchRemoteConfig(0, Guarded<bool>([this](bool fetched) {
                                 // Activation is requested even after a failed fetch. Its answer
                                 // can also outlive the manager, so it gets a guard of its own.
                                 m_sdk->ActivateRemoteConfig(Guarded<>([this, fetched] {
                                     // Set before m_isFetchTried, so an observer of the attempt's
                                     // end already reads the final result.
                                     m_isFetched.SetValue(fetched);
                                     if (fetched) {
                                         // Read only after activation, because GetConfig returns
                                         // active values. With no group set, no segment event is
                                         // sent.
                                         const std::string group = GetConfig(m_config->GroupIdKey);
                                         if (!group.empty()) {
                                             Analytics::ParameterTable parameters;
                                             parameters.Set("segment_name", group);
                                             Analytics::TolmoAdsAnalytics::Instance().CustomEvent(
                                                 "ab_segment", &parameters, Analytics::AnalyticsType::Default, false);
                                         }
                                     }
                                     m_isFetchTried.SetValue(true);
                                     EndBootWork();
                                 }));
                             }));
}

// Lets a waiting headless boot go on before the time limit set in Start. A new way of ending the
// chain must call this too, or the boot waits the limit out.
void FirebaseManager::EndBootWork() {
    m_bootWork.Disconnect();
}

std::string FirebaseManager::GetConfig(std::string_view key) const {
    if (!m_firebaseApp) return {};
    return m_sdk->GetRemoteValue(key);
}

// The last good value, or an empty string for an unknown key, which looks the same as a stored
// empty value.
std::string FirebaseManager::GetDefaultConfig(std::string_view key) const {
    const auto it = m_defaultConfigs.find(key);
    return it == m_defaultConfigs.end() ? std::string() : it->second;
}

void FirebaseManager::SetDefaultValue(std::string_view key, std::string_view value) {
    m_defaultConfigs[std::string(key)] = std::string(value);
}

// FirebaseEventsHandler looks these three names up again, so they must stay the same on both
// sides.
void FirebaseManager::HandleRemoteConfigIssue(std::string_view parameterName, std::string_view receivedValue,
                                              std::string_view appliedValue) {
    ConfigIssue issue;
    issue["parameter_name"] = std::string(parameterName);
    issue["received_value"] = std::string(receivedValue);
    issue["applied_value"] = std::string(appliedValue);
    m_eventOnConfigIssue.Invoke(issue);
}

// Issues the mapper reports through m_valueSource are raised inside the loop, ahead of the update
// event; FirebaseEventsHandler relies on that order to choose its outcome.
void FirebaseManager::UpdateConfigs(bool isTimeOut) {
    if (!IsRemoteConfigEnable()) return;
    for (RemoteConfig::RemoteConfig* config : RemoteConfig::RemoteConfig::LiveConfigs()) {
        // An earlier configuration's change may have ended a later one.
        if (RemoteConfig::RemoteConfig::IsLive(config))
            RemoteConfig::ConfigMapper::SetRemappedData(*config, m_valueSource);
    }
    // Saved once after all configurations and before the event, so listeners find the store up to
    // date.
    SaveDefaultConfigs();
    m_eventOnConfigUpdated.Invoke(isTimeOut);
}

std::string FirebaseManager::GroupID() const {
    return m_isReady.Value() ? GetConfig(m_config->GroupIdKey) : std::string();
}

void FirebaseManager::LoadDefaultConfigs() {
    m_defaultConfigs.clear();
    const std::string text = m_store->GetString(m_config->DefaultConfigsKey);
    if (text.empty()) return;
    // With exceptions off, malformed text gives a discarded value, which is not an object and so
    // takes the warning path below.
    const auto stored = nlohmann::json::parse(text, nullptr, false);
    if (!stored.is_object()) {
        Log::Warning("The stored " + m_config->DefaultConfigsKey +
                     " is not a JSON object; starting without last good values");
        return;
    }
    for (const auto& [key, value] : stored.items()) {
        // Entries that are not strings are skipped: {"a":"1","b":2} loads only a.
        if (value.is_string()) m_defaultConfigs[key] = value.get<std::string>();
    }
}

void FirebaseManager::SaveDefaultConfigs() {
    nlohmann::json stored = nlohmann::json::object();
    for (const auto& [key, value] : m_defaultConfigs) stored[key] = value;
    // By default dump throws on invalid UTF-8; the replace handler writes a substitute character
    // instead, so one bad remote value cannot stop the save.
    m_store->SetString(m_config->DefaultConfigsKey,
                       stored.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

}  // namespace Tolmo::Firebase
