// User-acquisition milestones: the install, the n-th session, the first session of a day, returning a day
// after the first launch, the n-th advert watched and the n-th level finished, each sent once (mask UA,
// no default parameters) and counted in the stored record "AnalyticsData". Every other event gets
// "session_id".
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/di/DiFwd.h"
#include "platform/di/Lifecycle.h"
#include "platform/engine/Event.h"
#include "platform/json/DateTime.h"
#include "platform/sdk/AnalyticsSdks.h"
#include "tolmo/ads/Ads.h"
#include "tolmo/analytics/Analytics.h"
#include "tolmo/boot/Waiter.h"
#include "tolmo/data/Record.h"
#include "tolmo/data/Storage.h"
#include "tolmo/flow/gameplay/ILevelCompleteListener.h"

namespace Tolmo::Analytics {

// The stored progress behind the milestones. Defaults describe a user with no sessions; Init fills
// in the dates when nothing is stored.
class AnalyticsData final : public Data::RecordOf<AnalyticsData> {
public:
    static constexpr const char* SavePath = "AnalyticsData";

    // Set once in UTC, so the 24-hour retention check is unaffected by time zone changes.
    platform::json::DateTime m_firstLaunch;
    // Local time, since it is compared by calendar day. It is rewritten only when the day differs,
    // so it holds the first launch of that day and not the latest one.
    platform::json::DateTime m_lastLaunch;
    // Highest session threshold already sent, not a session number: after the fourth session it is
    // 3. m_loggedSet and m_loggedWatchedAds work the same way.
    int32_t m_loggedSession = 0;
    int32_t m_sessionsCount = 0;
    int32_t m_loggedSet = 0;
    int32_t m_watchedAdsCount = 0;
    int32_t m_loggedWatchedAds = 0;
    bool m_dayOneEventSended = false;
    bool m_dayOneLongSessionSended = false;
    bool m_dayTwoLongSessionSended = false;
    bool m_dayThreeLongSessionSended = false;
    // Set once and never cleared by the controller, which makes day_1_retention a one-time event.
    bool m_wasDay1Retention = false;

    void Serialize(platform::json::Archive& archive) override;
};

class UAEventsController final : public Data::IPersistence,
                                 public GameCore::Gameplay::ILevelCompleteListener,
                                 public platform::di::IInitializable,
                                 public platform::di::IDisposable {
public:
    static constexpr std::string_view kFullTypeName = "Tolmo.Analytics.UAEventsController";

    void Inject(platform::di::DiContainer& container);
    void Initialize() override;
    void Dispose() override;
    // The session start; the waiter runs it.
    void Init();
    void OnLevelComplete(int levelNumber) override;
    static ParameterTablePtr SetAnalitycsParams(ParameterTablePtr table, const AnalyticsData& data);

    // The reference is valid until SetPersistence installs another record, so it should not be
    // kept.
    AnalyticsData& Data() { return *m_data; }

    bool JustCreate() const override { return m_justCreate; }
    void SetJustCreate(bool justCreate) override { m_justCreate = justCreate; }
    Data::Record* Persistence() override { return m_data.get(); }
    // Takes ownership. Null leaves the current record in place, and a record of another type
    // throws std::logic_error.
    void SetPersistence(std::unique_ptr<Data::Record> record) override;
    std::unique_ptr<Data::Record> NewRecord() const override { return std::make_unique<AnalyticsData>(); }
    std::string_view FullTypeName() const override { return kFullTypeName; }

private:
    void OnAdWatched();
    void CheckRetention();
    void SendAttribution();
    void Send(const std::string& name, AnalyticsType mask = AnalyticsType::UA);
    void Save();

    // These three lists must stay in ascending order, because the loops raise the stored mark as
    // they go. Adding a value below a user's mark has no effect for that user.
    const std::vector<int> m_sessionsForLog{1, 3, 5, 10};
    const std::vector<int> m_setsForLog{1, 3, 7, 14, 30, 60};
    const std::vector<int> m_watchAdsForLog{10, 30, 50, 100};

    // Never null: it starts with a default record and SetPersistence ignores null, so the methods
    // dereference it unchecked.
    std::unique_ptr<AnalyticsData> m_data = std::make_unique<AnalyticsData>();
    bool m_justCreate = false;
    // The service pointers are not owned and stay null until Inject, which has to come before
    // Initialize and Init.
    Ads::IAds* m_ads = nullptr;
    Data::IStorage* m_storage = nullptr;
    IAnalytics* m_analytics = nullptr;
    platform::sdk::IAppsFlyerSdk* m_appsFlyer = nullptr;
    platform::sdk::IInstallReferrerBridge* m_referrer = nullptr;
    // Handle returned when the parameter filler is added; Dispose needs it to remove that filler.
    uint64_t m_filler = 0;
    std::vector<platform::engine::Connection> m_adConnections;
    platform::engine::Connection m_resumed;
};

// Start-up waiter (order -60): runs the session start.
class UAEventsWaiter final : public Boot::AbstractWaiter {
public:
    int Order() const override { return -60; }
    void Inject(platform::di::DiContainer& container);

protected:
    void Execute() override;

private:
    // Not owned; resolved in Inject, which must precede Execute.
    UAEventsController* m_controller = nullptr;
};

}  // namespace Tolmo::Analytics
