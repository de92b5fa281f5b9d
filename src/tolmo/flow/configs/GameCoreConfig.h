// The flow's switches (preloading, menu, rate-us, result screen, restarts), the level catalogue and its
// asset table, and the result-screen sequence.
#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/AssetReference.h"
#include "platform/assets/AssetsFwd.h"
#include "platform/di/DiFwd.h"
#include "tolmo/flow/levels/LevelsConfig.h"
#include "tolmo/flow/levels/LevelsConfigAddressable.h"
#include "tolmo/remoteconfig/RemoteConfig.h"

namespace Tolmo::GameCore::Configs {

enum class ResultScreenType { Undefined = 0, Result = 1, Module = 2, UiPanel = 3 };
std::string_view ToString(ResultScreenType type);

class GameCoreConfig : public Tolmo::RemoteConfig::RemoteConfig {
public:
    static constexpr std::string_view kConfigTypeName = "GameCoreConfig";

    // One step of the result-screen sequence.
    struct ResultScreenItem {
        ResultScreenType m_resultType = ResultScreenType::Undefined;
        std::optional<std::string> m_moduleName;
        platform::assets::AssetReference m_panelReference;
        bool m_onDefeat = true;
        bool m_onWin = true;

        // The panel's asset key when the reference is valid.
        std::optional<std::string> PanelId() const;
        // "[ResultScreenItem m_resultType=Module m_moduleName=X]" and the like, for log lines.
        std::string ToString() const;
    };

    bool UnloadLevelBeforeResult = false;
    bool LevelPreLoads = true;
    bool ShowMenu = true;
    bool ShowLevelOnMenu = false;
    bool ShowRateUs = true;
    bool ShowResultScreen = true;
    int Restarts = 0;

    std::shared_ptr<Configs::LevelsConfig> m_levelsConfig;
    std::shared_ptr<Configs::LevelsConfigAddressable> m_levelsConfigAddressable;
    float m_retryTimerSeconds = 5;
    std::vector<ResultScreenItem> m_resultScreenItems;
    bool m_showLosePanelOnLose = true;

    // An empty catalogue and table until content names them, so the flow always has something to ask.
    GameCoreConfig();

    Configs::LevelsConfig& LevelsConfig() const { return *m_levelsConfig; }
    Configs::LevelsConfigAddressable& LevelsConfigAddressable() const { return *m_levelsConfigAddressable; }
    float RetryTimerSeconds() const { return m_retryTimerSeconds; }
    const std::vector<ResultScreenItem>& ResultScreenItems() const { return m_resultScreenItems; }
    bool ShowLosePanelOnLose() const { return m_showLosePanelOnLose; }

    // Run by the container when the configuration is injected: the catalogue is injected as well.
    void Init(platform::di::DiContainer& container);
    void Inject(platform::di::DiContainer& container) { Init(container); }

    // Content form (every key optional, unknown keys are errors):
    //   {"UnloadLevelBeforeResult": false, "LevelPreLoads": true, "ShowMenu": true, "ShowLevelOnMenu": false,
    //    "ShowRateUs": true, "ShowResultScreen": true, "Restarts": 0,
    //    "LevelsConfig": "<asset key or name>", "LevelsConfigAddressable": "<asset key or name>",
    //    "RetryTimerSeconds": 5.0, "ShowLosePanelOnLose": true,
    //    "ResultScreenItems": [{"ResultType": "Result"|"Module"|"UiPanel", "ModuleName": "...",
    //                           "PanelReference": "<guid>", "OnDefeat": true, "OnWin": true}]}
    // The two tables are made at once from their catalogue entries (`catalog`, the asset system's when
    // null). Throws std::invalid_argument naming what is wrong.
    static std::unique_ptr<GameCoreConfig> FromJson(const nlohmann::json& document,
                                                    const platform::assets::AssetCatalog* catalog = nullptr);
    // Registers GameCoreConfig (and the level tables) with the asset system's config types. Idempotent.
    static void RegisterConfigTypes();
};

}  // namespace Tolmo::GameCore::Configs
