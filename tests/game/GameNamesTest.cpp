// Names and defaults that stored data, the panel registry and content rely on.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/model/GameConfig.h"
#include "game/model/GameDataModel.h"
#include "game/ui/TransactPanel.h"
#include "game/ui/UIPanels.h"

namespace {

using namespace Content::VaultrunContent;

TEST(GameNamesTest, TheRecordKeyThePanelRowAndTheConfigurationDefaults) {
    EXPECT_EQ(GameDataModel::kFullTypeName, "Modules.Core.Modules.Scripts.Model.GameData.GameDataModel");
    EXPECT_EQ(GameDataModel().SaveKey(), "Modules.Core.Modules.Scripts.Model.GameData.GameDataModel");
    const auto rows = UIPanels::Panels();
    ASSERT_EQ(rows.count("Content.VaultrunContent.Prefabs.Transact.Transact.TransactPanel"), 1u);
    EXPECT_EQ(rows.at(std::string(TransactPanel::kFullTypeName)), UIPanels::kTransactPanelKey);

    const auto defaults = GameConfig::FromJson(nlohmann::json::object());
    EXPECT_EQ(defaults->FollowerRegardMoneyMinCount(), 500);
    EXPECT_EQ(defaults->DefaultLevelSoftMoneyProfit(), 100);
    EXPECT_TRUE(defaults->RemoteFields().empty()) << "nothing of it is bound remotely";
    EXPECT_THROW(GameConfig::FromJson({{"DefaultLevelSoftMoneyProfits", 1}}), std::invalid_argument);
}

}  // namespace
