// The shipped multiplier table: every level index of the shipped catalogue has its item, with no gaps,
// every multiplier multiplies, and past the table every level offers one.
#include <gtest/gtest.h>

#include <set>

#include "game/GameInstallation.h"
#include "game/GameTypes.h"
#include "support/ShippedGame.h"
#include "support/TestWorld.h"
#include "tolmo/flow/configs/GameCoreConfig.h"
#include "tolmo/flow/levels/LevelsConfig.h"
#include "tolmo/result/LevelMultipliersConfig.h"
#include "tolmo/setup/GameCoreInstallation.h"

namespace {

TEST(ShippedMultipliersTest, EveryShippedLevelOffersAMultiplierAboveOne) {
    testing_support::TestWorld world;
    ASSERT_EQ(testing_support::LoadShippedCatalog(), "");
    // The game's types are registered before either config is loaded, because both loads below ask
    // for typed objects.
    Content::VaultrunContent::RegisterGameTypes();
    const auto table =
        Tolmo::GameCore::LoadLevelMultipliersConfig(Tolmo::ResultScreen::LevelMultipliersConfig::kAssetKey);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->ContentProblems(), std::vector<std::string>{});
    EXPECT_EQ(table->m_showMultiplierEachLevel, 1);
    const auto core = Tolmo::GameCore::LoadGameCoreConfig(Content::VaultrunContent::GameOptions::kCoreConfigKey);
    ASSERT_TRUE(core);
    const size_t levels = core->LevelsConfig().Levels.size();
    ASSERT_GT(levels, 0u);
    std::set<int> covered;
    // The set drops repeated levels and keeps the rest sorted, so a gap shows up as a missing
    // index and the last element is the highest level the table covers.
    for (const auto& item : table->m_levelMultipliersItems) covered.insert(item.m_level);
    // Walks the catalogue's levels rather than the table's items, so a level added to the
    // catalogue without an item fails here under its own index.
    for (int level = 0; level < static_cast<int>(levels); ++level) {
        EXPECT_TRUE(covered.count(level)) << "level index " << level;
        EXPECT_GT(table->GetLevelMultiplier(level, 0), 1) << "level index " << level;
    }
    // If the table ends at index 9, this asks for index 10, which has no item of its own and still
    // has to get a multiplier above 1.
    EXPECT_GT(table->GetLevelMultiplier(*covered.rbegin() + 1, 0), 1) << "past the table, every level";
}

}  // namespace
