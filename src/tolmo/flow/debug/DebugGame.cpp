/*
 * Offers the running game to the debug options: each option calls a service resolved in Inject or
 * one of this class's own methods. Level number, level id and ReloadLevel all start from the
 * user's CurrentLevelIndex, so no second copy of the progress has to be kept in step. A per-frame
 * tick compares the number with the last one seen and announces changes, whoever made them.
 */
#include "tolmo/flow/debug/DebugGame.h"

#include <string>

#include "platform/engine/Check.h"
#include "platform/engine/Log.h"
#include "platform/rx/FrameStreams.h"
#include "tolmo/ads/Ads.h"
#include "tolmo/analytics/Analytics.h"
#include "tolmo/data/user/User.h"
#include "tolmo/flow/configs/GameCoreConfig.h"
#include "tolmo/flow/gameplay/StateInterfaces.h"
#include "tolmo/flow/level/LevelLoader.h"
#include "tolmo/modules/ModulesController.h"

namespace Tolmo::GameCore::Debug {

void DebugGame::Inject(platform::di::DiContainer& container) {
    m_modulesController = &container.Resolve<Modules::ModulesController>();
    m_levelResult = &container.Resolve<Gameplay::ILevelResult>();
    m_ads = &container.Resolve<Tolmo::Ads::IAds>();
    m_analytics = &container.Resolve<Tolmo::Analytics::IAnalytics>();
    m_gameCoreConfig = &container.Resolve<Configs::GameCoreConfig>();
    m_user = &container.Resolve<::Modules::Core::Modules::Scripts::Model::User::User>();
    m_levelLoader = &container.Resolve<Level::LevelLoader>();
    // Last on purpose: the tick started here reads m_user, so the pointers have to be set first.
    Init();
}

void DebugGame::Init() {
    m_tick = platform::rx::EveryUpdate().Subscribe([this](int64_t) { OnTick(); });
}

void DebugGame::OnTick() {
    const int levelNumber = LevelNumber();
    // The remembered number starts at 0 while index 0 counts as level 1, so at index 0 the first
    // tick already announces both options.
    if (levelNumber == m_lastLevelNumberValue) return;
    m_lastLevelNumberValue = levelNumber;
    NotifyChanged("LevelNumber");
    NotifyChanged("LevelId");
}

int DebugGame::LevelNumber() const {
    return m_user->Data()->CurrentLevelIndex.Value() + 1;
}

void DebugGame::SetLevelNumber(int value) {
    // Its index is one less, and must stay a counter the game can still count down.
    if (value <= ::Modules::Core::Modules::Scripts::Model::User::kCounterMin) {
        platform::engine::Log::Warning("Debug: level number " + std::to_string(value) + " is out of range; unchanged");
        return;
    }
    // Level 5 is stored as index 4. Nothing is announced here; the next tick sees the new number
    // and does that.
    m_user->Data()->CurrentLevelIndex.SetValue(value - 1);
}

std::string DebugGame::LevelId() const {
    return m_gameCoreConfig->LevelsConfig().GetLevelConfig(m_user->Data()->CurrentLevelIndex.Value()).LevelId;
}

double DebugGame::CoinsCount() const {
    return m_user->CoinsCount();
}

void DebugGame::SetCoinsCount(double value) {
    m_user->SetCoinsCount(value);
    // Saved at once, whereas SetLevelNumber makes no such call itself.
    m_user->Save();
}

void DebugGame::ReloadLevel() {
    // The loader is the last pointer Inject resolves, so finding it set means the others are set
    // too.
    ENGINE_CHECK(m_levelLoader, "the game's debug options reload a level before they were injected");
    const auto& progress = *m_user->Data();
    const auto& entry = m_gameCoreConfig->LevelsConfig().GetLevelConfig(progress.CurrentLevelIndex.Value());
    const int subLevel = progress.CurrentSubLevel.Value();
    // An entry with three sub-levels accepts 0 to 2; with an empty list no index passes and the
    // request is dropped.
    if (subLevel < 0 || subLevel >= static_cast<int>(entry.SubLevels.size())) return;
    const std::string id = entry.SubLevels[static_cast<size_t>(subLevel)];
    // A different level is hidden first; when the target itself is showing, it goes straight to
    // Show.
    if (m_levelLoader->IsLevelShowed() && !m_levelLoader->IsLevel(id)) m_levelLoader->TryHideCurrentLevel();
    m_levelLoader->Show(id, {}, false);
}

void DebugGame::DescribeOptions(platform::debug::DebugOptions& options) {
    // These lambdas read the member pointers when an option is used, not while the list is built,
    // so only their use has to wait for Inject.
    options.Property<bool>(
        "IsSkipRewardedVideo", "Ads", [this] { return m_ads->IsSkipRewardedVideo(); },
        [this](bool v) { m_ads->SetIsSkipRewardedVideo(v); });
    options.Property<bool>(
        "IsSkipInterstitial", "Ads", [this] { return m_ads->IsSkipInterstitial(); },
        [this](bool v) { m_ads->SetIsSkipInterstitial(v); });
    options.Action("ShowRewardedVideo", "Ads", [this] { m_ads->TryShowRewardedVideo({}, {}, {}, {}, {}); });
    options.Action("DisplayBanner", "Ads", [this] { m_ads->DisplayBanner(); });
    options.Action("HideBanner", "Ads", [this] { m_ads->HideBanner(); });
    options.Action("ShowInterstitial", "Ads", [this] { m_ads->ShowInterstitial(); });
    options.Action("ClearInterstitialTimer", "Ads", [this] { m_ads->ClearInterstitialTimer(); });

    options.Action("TestEvent", "Analytics", [this] {
        m_analytics->CustomEvent("test_event", nullptr, Tolmo::Analytics::AnalyticsType::All, true);
    });

    options.Property<double>(
        "CoinsCount", "User", [this] { return CoinsCount(); }, [this](double v) { SetCoinsCount(v); });

    options.Property<int>(
        "LevelNumber", "Game", [this] { return LevelNumber(); }, [this](int v) { SetLevelNumber(v); });
    options.Property<std::string>("LevelId", "Game", [this] { return LevelId(); });
    options.Action("CompleteLevel", "Game", [this] { m_levelResult->OnLevelComplete(); });
    options.Action("FailLevel", "Game", [this] { m_levelResult->OnLevelFail(); });
    options.Action("RestartLevel", "Game", [this] { m_levelResult->OnLevelRestart(); });
    options.Action("ReloadLevel", "Game", [this] { ReloadLevel(); });
    for (const char* module : {"FortuneWheelModule", "BonusProgressGiftModule", "GiftsModule"}) {
        // The pointer is captured by value and refers to a string literal, so it stays valid after
        // the loop.
        options.Action(module, "Game", [this, module] { m_modulesController->TryShowModule(module); });
    }
    options.Action("UserSave", "Game", [this] { m_user->Save(); });
}

}  // namespace Tolmo::GameCore::Debug
