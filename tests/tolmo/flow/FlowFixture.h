// A world with everything the game states ask for: the content's flow graph on a state machine, a level
// loader over the content's placeholder level, the interface manager, the modules controller, and
// recording stand-ins for analytics (behind the real proxy), ads and the result screen.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/di/SignalBus.h"
#include "platform/engine/Animator.h"
#include "platform/engine/AnimatorController.h"
#include "support/TestWorld.h"
#include "tolmo/ads/Ads.h"
#include "tolmo/analytics/RecordingAnalytics.h"
#include "tolmo/data/user/User.h"
#include "tolmo/flow/configs/GameCoreConfig.h"
#include "tolmo/flow/gameplay/StateManagerProxy.h"
#include "tolmo/flow/level/LevelLoader.h"
#include "tolmo/flow/main/GameCoreDataModel.h"
#include "tolmo/flow/main/IGameCore.h"
#include "tolmo/modules/MetaCoreInstaller.h"
#include "tolmo/ui/UIInstaller.h"
#include "tolmo/ui/UIManager.h"

namespace flow_testing {

// Counts what the flow asks of the ads and hands back the rewarded callbacks it was given.
class FakeAds final : public Tolmo::Ads::AdsWithOwnEvents {
public:
    int clearInterstitialTimer = 0;
    std::vector<std::string> interstitials;
    bool rewardedAvailable = true;
    int rewardedRequests = 0;
    Tolmo::Ads::Action onClosed, onFinished, onSuccess;
    Tolmo::Ads::ErrorAction onError;
    bool skipRewarded = false, skipInterstitial = false;
    int banners = 0;

    bool IsSkipRewardedVideo() const override { return skipRewarded; }
    void SetIsSkipRewardedVideo(bool skip) override { skipRewarded = skip; }
    bool IsRewardedVideoAvailable() const override { return rewardedAvailable; }
    bool IsSkipInterstitial() const override { return skipInterstitial; }
    void SetIsSkipInterstitial(bool skip) override { skipInterstitial = skip; }
    bool IsInterstitialAvailable() const override { return false; }
    void TryShowRewardedVideo(Tolmo::Ads::Action closed, Tolmo::Ads::Action finished, Tolmo::Ads::Action success,
                              Tolmo::Ads::ErrorAction error, const std::string&) override {
        ++rewardedRequests;
        onClosed = std::move(closed);
        onFinished = std::move(finished);
        onSuccess = std::move(success);
        onError = std::move(error);
    }
    bool ShowInterstitial(const std::string& placement = {}) override {
        interstitials.push_back(placement);
        return false;
    }
    void DisplayBanner() override { ++banners; }
    void HideBanner() override { --banners; }
    void ClearInterstitialTimer() override { ++clearInterstitialTimer; }
    void StopInterstitialCooldown() override {}
    void OnShareAdsDataValueSet(Tolmo::Analytics::AnalyticsStatus) override {}
};

// Records the result screens asked for; `onShow` may act as the screen (e.g. return to the menu).
class FakeGameCore final : public Tolmo::GameCore::Main::IGameCore {
public:
    struct Shown {
        bool isWin;
        int restartsCount;
    };
    std::vector<Shown> shown;
    std::function<void()> onShow;
    void ShowResult(Tolmo::GameCore::Main::SessionArgs& args) override {
        shown.push_back({args.IsWin, args.RestartsCount});
        if (onShow) onShow();
    }
};

class FlowFixture : public ::testing::Test {
protected:
    using User = ::Modules::Core::Modules::Scripts::Model::User::User;

    FlowFixture();
    ~FlowFixture() override;

    // The catalogue: {"levels_config_list": [...]}; every sub-level id named maps to the placeholder level.
    void SetLevels(const std::string& levelsJson);
    // Makes the state machine (the content's graph unless another is given), injects its states and runs the
    // first frame (the default state is entered).
    void StartFlow(std::shared_ptr<const platform::engine::AnimatorController> graph = nullptr);
    // Destroys the state machine with its states at once, as an unloaded scene does: no exit is reported.
    void DestroyFlow();
    static std::shared_ptr<const platform::engine::AnimatorController> ContentGraph();

    template <class TState>
    bool RunUntilIn(int frames = 60) {
        return world.RunUntil([&] { return dynamic_cast<TState*>(proxy->CurrentState()) != nullptr; }, frames);
    }
    template <class TState>
    bool IsIn() const {
        return dynamic_cast<TState*>(proxy->CurrentState()) != nullptr;
    }
    bool RunUntilShown(const std::string& levelId);
    int Param(const char* name) const { return stateMachine->GetInteger(name); }
    nlohmann::json StoredUser();
    std::vector<std::string> EventNames() const { return recorder.Names(); }
    // Runs from the menu (start button) to the sub-level start with its level shown.
    void StartLevelFromMenu();
    void Progress(int levelIndex, int subLevel = 0);

    testing_support::TestWorld world;
    Tolmo::Analytics::RecordingAnalytics recorder;
    FakeAds ads;
    FakeGameCore gameCore;
    Tolmo::Modules::LoaderConfigs loaderConfigs;
    std::shared_ptr<Tolmo::GameCore::Configs::GameCoreConfig> config;
    Tolmo::GameCore::Gameplay::StateManagerProxy* proxy = nullptr;
    User* user = nullptr;
    Tolmo::GameCore::Main::DataModel* gameCoreData = nullptr;
    Tolmo::GameCore::Level::LevelLoader* levelLoader = nullptr;
    Tolmo::UI::UIManager* ui = nullptr;
    platform::engine::Animator* stateMachine = nullptr;
    platform::di::SignalBus* signals = nullptr;

private:
    platform::engine::Ref<platform::engine::GameObject> m_flowObject;
    platform::engine::Ref<platform::engine::GameObject> m_loaderObject;
    platform::engine::Ref<platform::engine::GameObject> m_uiObject;
    Tolmo::UI::UIInstaller m_uiInstaller;
};

}  // namespace flow_testing
