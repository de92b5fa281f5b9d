// The game-core module, loaded with the game scene: it starts the result screen for a finished level,
// adds the default analytics parameters "level_number", "sublevel_id" and "coins" to every event, holds
// the boot loading screen until the loading state has been left, and offers the debug options.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "tolmo/analytics/Analytics.h"
#include "tolmo/data/DataFwd.h"
#include "tolmo/flow/FlowFwd.h"
#include "tolmo/flow/main/IGameCore.h"
#include "tolmo/modules/BaseModule.h"
#include "tolmo/modules/IModuleLoadingWaiter.h"

namespace Tolmo::GameCore::Main {

class GameCoreModule : public Modules::Module, public IGameCore, public Modules::IModuleLoadingWaiter {
public:
    static constexpr std::string_view kTypeName = "GameCoreModule";
    std::string_view TypeName() const override { return kTypeName; }

    void ShowResult(SessionArgs& args) override;
    // True while the loading state has not been left.
    bool NeedWaitLoadingScreen() override;

    // What the default-parameter function sets: "level_number" (int), "sublevel_id", "coins" (double).
    virtual Tolmo::Analytics::ParameterTablePtr DefaultParameters(Tolmo::Analytics::ParameterTablePtr parameters);
    // The sub-level id reported with events: the one being played, or the last of the level just won.
    virtual std::string GetSublevelId();

    Debug::DebugGame* DebugOptions() const { return m_debugGame.get(); }

protected:
    void OnInject(platform::di::DiContainer& container) override;
    void OnInit() override;
    void OnDeInit() override;
    void BindInherited(platform::di::DiContainer& container) override;
    // Registers the debug options with the console, where the console is on (debug builds).
    virtual void InitDebug();

private:
    Gameplay::ILoadingState* m_loadingState = nullptr;
    ResultScreen::IResultScreenController* m_resultScreenController = nullptr;
    Tolmo::Analytics::IAnalytics* m_analytics = nullptr;
    ::Modules::Core::Modules::Scripts::Model::User::User* m_user = nullptr;
    Configs::GameCoreConfig* m_gameCoreConfig = nullptr;
    platform::di::DiContainer* m_injectedFrom = nullptr;
    uint64_t m_fillerHandle = 0;
    std::shared_ptr<Debug::DebugGame> m_debugGame;
};

}  // namespace Tolmo::GameCore::Main
