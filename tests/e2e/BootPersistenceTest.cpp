/*
 * Runs the game twice on one scratch data directory to check that the user record survives between
 * launches. Each run boots to the end over a SQLite store opened on that directory, then exposes
 * the user for checks. The first run finds no progress and saves 321 coins; the second must read
 * them back. The runs sit in separate blocks, so the first one's boot, store and world are
 * destroyed before the second opens the directory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/desktop/SqliteKeyValueStore.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"
#include "tolmo/data/user/User.h"
#include "tolmo/setup/GameBoot.h"

using namespace Tolmo::Boot;
using Modules::Core::Modules::Scripts::Model::User::User;
using testing_support::TestWorld;

namespace {

std::string Golden() {
    std::ifstream in(std::string(VAULTRUN_FIXTURES_DIR) + "/records/default_user.json", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// One run of the game on a data directory: boot to the end, then hand over the user.
struct GameRun {
    explicit GameRun(const std::filesystem::path& dir) : store(platform::desktop::SqliteKeyValueStore::Open(dir)) {
        boot = std::make_unique<GameBoot>(*store);
        boot->Start();
        finished = world.RunUntil([&] { return boot->IsFinished(); }, 600);
        user = &boot->Container().Resolve<User>();
    }
    // Declaration order matters: the world is built before the store is opened, and destruction
    // runs in reverse, so boot goes before the store it refers to.
    TestWorld world;
    std::unique_ptr<platform::desktop::SqliteKeyValueStore> store;
    std::unique_ptr<GameBoot> boot;
    User* user = nullptr;
    bool finished = false;
};

TEST(BootPersistenceTest, CoinsSavedInOneRunAreThereInTheNext) {
    testing_support::TempDir scratch;
    const auto& dir = scratch.Path();
    {
        GameRun first(dir);
        ASSERT_TRUE(first.finished);
        EXPECT_TRUE(first.user->JustCreate());
        // Compared as exact text, and before the coins change, because the later save replaces
        // this record.
        EXPECT_EQ(first.store->GetString(std::string(User::kFullTypeName)), Golden())
            << "a first launch stores the default user in the stored form";
        EXPECT_EQ(first.user->CoinsCount(), 0.0);
        first.user->SetCoinsCount(321);
        first.user->Save();
    }
    {
        GameRun second(dir);
        ASSERT_TRUE(second.finished);
        EXPECT_FALSE(second.user->JustCreate());
        EXPECT_EQ(second.user->CoinsCount(), 321.0);
        EXPECT_EQ(second.user->CoinsCountReactive().Value(), 321.0);
        EXPECT_TRUE(second.world.Engine().Scenes().GetSceneByBuildIndex(1).IsLoaded());
    }
}

}  // namespace
