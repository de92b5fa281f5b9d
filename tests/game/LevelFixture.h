// A world with what a level of the game asks for: the content's catalogue, the player loaded through the
// game's installer, the flow's relay, the interface manager, the game's record and configuration, and
// recorded analytics. Levels are shown the way the level loader shows them, and the sub-level start is
// entered through the relay.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/level/GameInstaller.h"
#include "game/level/VaultrunLevelInfo.h"
#include "game/model/GameConfig.h"
#include "game/model/GameDataModel.h"
#include "game/player/Player.h"
#include "game/states/CustomSubLevelStartState.h"
#include "platform/di/SignalBus.h"
#include "platform/engine/Camera.h"
#include "support/TestWorld.h"
#include "tolmo/analytics/RecordingAnalytics.h"
#include "tolmo/flow/gameplay/StateManagerProxy.h"
#include "tolmo/ui/UIInstaller.h"
#include "tolmo/ui/UIManager.h"

namespace game_testing {

class LevelFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The level template under `key` instantiated the way the level loader does it, then initialised.
    Content::VaultrunContent::VaultrunLevelInfo* ShowLevel(const std::string& key);
    // A level description (a template's JSON) added to the catalogue under `name`, then shown.
    Content::VaultrunContent::VaultrunLevelInfo* ShowLevelDescription(const nlohmann::json& description,
                                                                      const std::string& name = "TestLevel");
    // Reports the entry of the game's sub-level start state, as the state machine does after its OnEnter.
    void EnterSubLevelStart();
    // Reports its exit, as the state machine does when the level's result moves the flow on.
    void LeaveSubLevelStart();
    // Takes the shown level down as the level loader does.
    void HideLevel();

    Content::VaultrunContent::Player& ThePlayer() { return *installer.LoadedPlayer(); }
    // Runs until the track ends (the level has its result) or the frames run out.
    bool RunToTrackEnd(int maxFrames = 20000);
    // The player makes no pool phase (an empty template list never calls back), so a test about something
    // else runs past the pool without holding a finger.
    void SkipPoolPhase() { ThePlayer().m_finishPasePrefab.clear(); }

    testing_support::TestWorld world;
    platform::di::SignalBus* bus = nullptr;
    Tolmo::Analytics::RecordingAnalytics analytics;
    Content::VaultrunContent::GameConfig config;
    Content::VaultrunContent::GameDataModel* gameData = nullptr;
    Content::VaultrunContent::GameInstaller installer;
    Tolmo::GameCore::Gameplay::StateManagerProxy* proxy = nullptr;
    Tolmo::UI::UIInstaller uiInstaller;
    Tolmo::UI::UIManager* ui = nullptr;
    platform::engine::Camera* camera = nullptr;
    platform::engine::Transform* levelRoot = nullptr;
    platform::engine::Ref<Content::VaultrunContent::VaultrunLevelInfo> level;
    std::unique_ptr<Content::VaultrunContent::CustomSubLevelStartState> subLevelStart =
        std::make_unique<Content::VaultrunContent::CustomSubLevelStartState>();
    // Scaled times at which the relay heard a level result.
    std::vector<double> completedAt;
    std::vector<double> failedAt;

private:
    platform::engine::Connection m_completed;
    platform::engine::Connection m_failed;
};

}  // namespace game_testing
