/*
 * Counts sessions, watched adverts and finished levels in a stored record and sends an event when
 * a count reaches a threshold. Inject supplies the services, Initialize hooks up advert events and
 * the session_id filler, and Init, run by UAEventsWaiter, loads or creates the record and opens
 * the session. The record keeps the highest threshold already sent for each kind of count, which
 * prevents repeats across launches. Marks change in memory before the event goes out, and the
 * record is saved afterwards.
 */
#include "tolmo/ua/UAEventsController.h"

#include "platform/di/DiContainer.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace Tolmo::Analytics {

using platform::engine::Log;
using platform::json::DateTime;

namespace {

constexpr int64_t kTicksPerDay = 86'400 * DateTime::kTicksPerSecond;

DateTime UtcNow() {
    return DateTime::Utc(platform::engine::Engine::Require().UtcNowTicks());
}

DateTime LocalNow() {
    const auto& world = platform::engine::Engine::Require();
    const int64_t offset = world.UtcOffsetTicks();
    // The second argument is the offset in minutes: two hours is 7,200 seconds' worth of ticks,
    // which divided by 60 seconds' worth gives 120.
    return DateTime::Local(world.UtcNowTicks() + offset, static_cast<int>(offset / (60 * DateTime::kTicksPerSecond)));
}

int64_t UnixSeconds(const DateTime& value) {
    return (value.UtcTicks() - platform::engine::kUnixEpochTicks) / DateTime::kTicksPerSecond;
}

}  // namespace

// A field of AnalyticsData that is not listed here does not reach the archive, so its value would
// not survive a restart.
void AnalyticsData::Serialize(platform::json::Archive& a) {
    a.Field("m_firstLaunch", m_firstLaunch);
    a.Field("m_lastLaunch", m_lastLaunch);
    a.Field("m_loggedSession", m_loggedSession);
    a.Field("m_sessionsCount", m_sessionsCount);
    a.Field("m_loggedSet", m_loggedSet);
    a.Field("m_watchedAdsCount", m_watchedAdsCount);
    a.Field("m_loggedWatchedAds", m_loggedWatchedAds);
    a.Field("m_dayOneEventSended", m_dayOneEventSended);
    a.Field("m_dayOneLongSessionSended", m_dayOneLongSessionSended);
    a.Field("m_dayTwoLongSessionSended", m_dayTwoLongSessionSended);
    a.Field("m_dayThreeLongSessionSended", m_dayThreeLongSessionSended);
    a.Field("m_wasDay1Retention", m_wasDay1Retention);
}

void UAEventsController::SetPersistence(std::unique_ptr<Data::Record> record) {
    if (!record) return;
    if (!dynamic_cast<AnalyticsData*>(record.get())) throw std::logic_error("AnalyticsData expected");
    // The type was checked above, so the cast holds. Ownership passes to m_data and the previous
    // record is destroyed, which invalidates references obtained from Data().
    m_data.reset(static_cast<AnalyticsData*>(record.release()));
}

void UAEventsController::Inject(platform::di::DiContainer& container) {
    m_ads = &container.Resolve<Ads::IAds>();
    m_storage = &container.Resolve<Data::IStorage>();
    m_analytics = &container.Resolve<IAnalytics>();
    m_appsFlyer = &container.Resolve<platform::sdk::IAppsFlyerSdk>();
    m_referrer = &container.Resolve<platform::sdk::IInstallReferrerBridge>();
}

void UAEventsController::Initialize() {
    Log::Info("Initialize UAEvent");
    m_adConnections.push_back(m_ads->EventRewardedVideoAdRewarded().Subscribe([this] { OnAdWatched(); }));
    m_adConnections.push_back(m_ads->EventInterstitialAdClosed().Subscribe([this] { OnAdWatched(); }));
    // Clicks are heard and not counted.
    m_adConnections.push_back(m_ads->EventRewardedVideoAdClicked().Subscribe([] {}));
    m_adConnections.push_back(m_ads->EventInterstitialAdClicked().Subscribe([] {}));
    m_adConnections.push_back(m_ads->EventBannerAdClicked().Subscribe([] {}));
    // The lambda reads m_data at each call, so it follows a record swapped in by SetPersistence.
    m_filler = m_analytics->ParametersFiller().Add(
        [this](ParameterTablePtr table) { return SetAnalitycsParams(std::move(table), *m_data); });
}

void UAEventsController::Dispose() {
    // The filler captures this, so it must not outlive the controller. The null check covers
    // disposal without a prior Inject.
    if (m_analytics) m_analytics->ParametersFiller().Remove(m_filler);
    m_adConnections.clear();
    m_resumed = {};
}

ParameterTablePtr UAEventsController::SetAnalitycsParams(ParameterTablePtr table, const AnalyticsData& data) {
    if (!table) table = std::make_shared<ParameterTable>();
    table->Set("session_id", data.m_sessionsCount);
    return table;
}

void UAEventsController::Send(const std::string& name, AnalyticsType mask) {
    m_analytics->CustomEvent(AnalyticsEvent(name), mask, false);
}

void UAEventsController::Save() {
    m_storage->Save(*this, AnalyticsData::SavePath);
}

void UAEventsController::Init() {
    bool stored = false;
    // The callback writes to a local, so the subscription ends within this statement. The storage
    // has to answer during Subscribe; otherwise the record counts as absent.
    m_storage->HasProperty(AnalyticsData::SavePath).Subscribe([&](bool has) { stored = has; }).Dispose();
    if (stored) {
        m_storage->Load(*this, AnalyticsData::SavePath).Subscribe([](bool) {}).Dispose();
    } else {
        m_data->m_firstLaunch = UtcNow();
        DateTime yesterday = LocalNow();
        // Dating the last launch one day back makes the day comparison below differ, so the very
        // first session also sends day_1_session.
        yesterday.Ticks -= kTicksPerDay;
        m_data->m_lastLaunch = yesterday;
        Save();
    }
    // Taken after the load, because SetPersistence replaces the object and an earlier reference
    // would dangle.
    AnalyticsData& data = *m_data;
    ++data.m_sessionsCount;
    if (data.m_sessionsCount == 1) {
        AnalyticsEvent install("bi_install");
        install.AddParameter("appsflyer_device_id", m_appsFlyer->GetAppsFlyerId());
        m_analytics->CustomEvent(install, AnalyticsType::Default, false);
        SendAttribution();
    }
    // With 3 sessions and a mark of 1, threshold 1 is skipped, 3 is sent and becomes the mark, and
    // 5 is not reached. The list must ascend, or a high mark would suppress the lower thresholds.
    for (int threshold : m_sessionsForLog) {
        if (data.m_loggedSession < threshold && data.m_sessionsCount >= threshold) {
            data.m_loggedSession = threshold;
            Send("sessions_start_" + std::to_string(threshold));
        }
    }
    // The local date, not only its day of the year: a return a year later to the day is a new day too.
    const DateTime now = LocalNow();
    if (data.m_lastLaunch.Ticks / kTicksPerDay != now.Ticks / kTicksPerDay) {
        data.m_lastLaunch = now;
        Send("day_1_session");
    }
    CheckRetention();
    Save();
    // The application may stay in memory past the 24-hour point, so retention is checked on every
    // resume as well as at start.
    m_resumed = platform::engine::Application::PauseChanged().Subscribe([this](bool paused) {
        if (!paused) CheckRetention();
    });
}

void UAEventsController::CheckRetention() {
    if (m_data->m_wasDay1Retention) return;
    // Whole hours, rounded down: 86,399 seconds give 23 and wait, 86,400 give 24 and send. There
    // is no upper limit, so a first return after a week still counts.
    const int64_t hours = (UnixSeconds(UtcNow()) - UnixSeconds(m_data->m_firstLaunch)) / 3600;
    if (hours < 24) return;
    m_data->m_wasDay1Retention = true;
    Send("day_1_retention");
    Save();
}

// Rewarded and closed interstitial adverts share this one count, although the event name says
// inter. Going from 29 to 30 with a mark of 10 sends ad_performed_inter_30.
void UAEventsController::OnAdWatched() {
    AnalyticsData& data = *m_data;
    ++data.m_watchedAdsCount;
    for (int threshold : m_watchAdsForLog) {
        if (data.m_loggedWatchedAds < threshold && data.m_watchedAdsCount >= threshold) {
            data.m_loggedWatchedAds = threshold;
            Send("ad_performed_inter_" + std::to_string(threshold));
        }
    }
    Save();
}

void UAEventsController::OnLevelComplete(int levelNumber) {
    AnalyticsData& data = *m_data;
    for (int threshold : m_setsForLog) {
        // The level number itself is compared, not a tally of completions. Finishing level 7 with
        // a mark of 0 sends levels 1, 3 and 7 in turn; replaying level 2 later sends nothing.
        if (data.m_loggedSet < threshold && levelNumber >= threshold) {
            data.m_loggedSet = threshold;
            Send("level_" + std::to_string(threshold) + "_finished");
        }
    }
    Save();
}

void UAEventsController::SendAttribution() {
    // The bridge may answer later; the controller lives as long as the application.
    m_referrer->GetAttributionDetails([this](std::optional<std::string> details) {
        if (!details) return;  // no bridge, or the native side failed: nothing is sent
        AnalyticsEvent aso("bi_install_aso");
        aso.AddParameter("appsflyer_device_id", m_appsFlyer->GetAppsFlyerId());
        aso.AddParameter("store_ad_json", *details);
        m_analytics->CustomEvent(aso, AnalyticsType::Amplitude, false);
    });
}

void UAEventsWaiter::Inject(platform::di::DiContainer& container) {
    AbstractWaiter::Inject(container);
    m_controller = &container.Resolve<UAEventsController>();
}

void UAEventsWaiter::Execute() {
    m_controller->Init();
    // Start-up goes on as soon as Init returns; it does not wait for the attribution answer.
    Complete(true);
}

}  // namespace Tolmo::Analytics
