// The Firebase side of the game: brings the SDK up at its first frame (dependencies, default app, log
// level, crash reports, installation token), fetches and activates the remote configuration, keeps the last
// good value of every remote key in the store under "firebase_default_config" and applies remote values to
// every live remote configuration. Its readiness tells the Firebase analytics manager when to send.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/assets/IInjectable.h"
#include "platform/engine/Component.h"
#include "platform/engine/Connection.h"
#include "platform/engine/Event.h"
#include "platform/rx/ReactiveProperty.h"
#include "platform/sdk/FirebaseSdk.h"
#include "platform/store/IKeyValueStore.h"
#include "tolmo/analytics/AnalyticsManager.h"
#include "tolmo/remoteconfig/ConfigMapper.h"

namespace Tolmo::Firebase {

class FirebaseConfig {
public:
    bool m_isRemoteConfigEnable = true;
    float m_waitRemotesTimeout = 10;
    std::string DefaultConfigsKey = "firebase_default_config";
    std::string GroupIdKey = "group_id";

    bool IsRemoteConfigEnable() const { return m_isRemoteConfigEnable; }
    float WaitRemotesTimeout() const { return m_waitRemotesTimeout; }
};

// "parameter_name", "received_value", "applied_value".
using ConfigIssue = std::map<std::string, std::string, std::less<>>;

class FirebaseManager final : public platform::engine::Component,
                              public platform::assets::IInjectable,
                              public Analytics::IFirebaseReadiness {
public:
    static constexpr const char* kTemplateKey = "FirebaseManager";

    // The current world's manager, set when it is created; null before and after.
    static FirebaseManager* Instance();

    const FirebaseConfig& Config() const { return *m_config; }
    bool HasFirebaseApp() const { return m_firebaseApp; }
    const platform::rx::IReadOnlyReactiveProperty<bool>& IsReady() const override { return m_isReady; }
    const platform::rx::IReadOnlyReactiveProperty<bool>& IsFetched() const { return m_isFetched; }
    const platform::rx::IReadOnlyReactiveProperty<bool>& IsFetchTried() const { return m_isFetchTried; }
    platform::engine::EventSink<bool> EventOnConfigUpdated() { return m_eventOnConfigUpdated.Sink(); }
    platform::engine::EventSink<const ConfigIssue&> EventOnConfigIssue() { return m_eventOnConfigIssue.Sink(); }

    // The active remote value of key; empty when the service has none or is not up.
    std::string GetConfig(std::string_view key) const;
    std::string GetDefaultConfig(std::string_view key) const;
    void SetDefaultValue(std::string_view key, std::string_view value);
    void HandleRemoteConfigIssue(std::string_view parameterName, std::string_view receivedValue,
                                 std::string_view appliedValue);
    // Applies remote values to every live remote configuration, stores the last good values and raises
    // EventOnConfigUpdated. Nothing while remote configuration is off.
    void UpdateConfigs(bool isTimeOut);
    std::string GroupID() const;
    bool IsRemoteConfigEnable() const { return m_config->IsRemoteConfigEnable(); }
    platform::sdk::IFirebaseSdk& Sdk() const { return *m_sdk; }

    void Inject(platform::di::DiContainer& container) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    // What applying remote values needs of the manager.
    class ValueSource final : public RemoteConfig::IRemoteValueSource {
    public:
        explicit ValueSource(FirebaseManager& manager) : m_manager(manager) {}
        bool IsReady() const override { return m_manager.m_isReady.Value(); }
        std::string RemoteText(std::string_view key) const override { return m_manager.GetConfig(key); }
        std::string LastGoodText(std::string_view key) const override { return m_manager.GetDefaultConfig(key); }
        void StoreLastGoodText(std::string_view key, std::string_view text) override {
            m_manager.SetDefaultValue(key, text);
        }
        void ReportIssue(std::string_view key, std::string_view receivedText, std::string_view appliedText) override {
            m_manager.HandleRemoteConfigIssue(key, receivedText, appliedText);
        }

    private:
        FirebaseManager& m_manager;
    };

    void LoadDefaultConfigs();
    void SaveDefaultConfigs();
    void OnDependencies(platform::sdk::DependencyStatus status);
    void Fetch();
    void EndBootWork();
    // `action` for an SDK answer, skipped when this manager is gone by the time it arrives.
    template <class... Args, class F>
    std::function<void(Args...)> Guarded(F action);

    const FirebaseConfig* m_config = nullptr;
    platform::sdk::IFirebaseSdk* m_sdk = nullptr;
    platform::store::IKeyValueStore* m_store = nullptr;
    bool m_firebaseApp = false;
    platform::rx::ReactiveProperty<bool> m_isReady{false};
    platform::rx::ReactiveProperty<bool> m_isFetched{false};
    platform::rx::ReactiveProperty<bool> m_isFetchTried{false};
    std::map<std::string, std::string, std::less<>> m_defaultConfigs;
    platform::engine::Event<bool> m_eventOnConfigUpdated;
    platform::engine::Event<const ConfigIssue&> m_eventOnConfigIssue;
    platform::engine::Connection m_sdkPump;
    // While the start-up and fetch are under way, a headless boot waits for them rather than stepping.
    platform::engine::Connection m_bootWork;
    ValueSource m_valueSource{*this};
    std::shared_ptr<FirebaseManager*> m_alive = std::make_shared<FirebaseManager*>(this);
};

}  // namespace Tolmo::Firebase
