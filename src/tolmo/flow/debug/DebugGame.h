// The game core's debug options: drive the flow (finish, fail, restart or reload the level, jump to a
// level number), change the coins, trigger adverts and a test event, open feature modules.
#pragma once

#include <string>

#include "platform/debug/OptionContainer.h"
#include "platform/di/DiFwd.h"
#include "platform/rx/Disposable.h"
#include "tolmo/ads/AdsFwd.h"
#include "tolmo/analytics/AnalyticsFwd.h"
#include "tolmo/data/DataFwd.h"
#include "tolmo/flow/FlowFwd.h"
#include "tolmo/modules/ModulesFwd.h"

namespace Tolmo::GameCore::Debug {

class DebugGame final : public platform::debug::OptionContainer {
public:
    DebugGame() : OptionContainer("DebugGame") {}

    // Takes the dependencies, then watches the level number every frame (Init).
    void Inject(platform::di::DiContainer& container);

    int LevelNumber() const;
    void SetLevelNumber(int value);
    std::string LevelId() const;
    double CoinsCount() const;
    void SetCoinsCount(double value);
    void ReloadLevel();

protected:
    void DescribeOptions(platform::debug::DebugOptions& options) override;

private:
    void Init();
    void OnTick();

    int m_lastLevelNumberValue = 0;
    Modules::ModulesController* m_modulesController = nullptr;
    Gameplay::ILevelResult* m_levelResult = nullptr;
    Tolmo::Ads::IAds* m_ads = nullptr;
    Tolmo::Analytics::IAnalytics* m_analytics = nullptr;
    Configs::GameCoreConfig* m_gameCoreConfig = nullptr;
    ::Modules::Core::Modules::Scripts::Model::User::User* m_user = nullptr;
    Level::LevelLoader* m_levelLoader = nullptr;
    platform::rx::Disposable m_tick;
};

}  // namespace Tolmo::GameCore::Debug
