// The bot's shop visits in `vaultrun play --autoplay`: on a menu it visits the shop it buys the cheapest
// item it can afford, every purchase is one "game_get_skin" per service in the events file, and the stored
// balance is the start plus what the results paid minus the prices it pressed.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/Content.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The tests seed the player under this key with `prefs set`, and StoredCoins reads the same key
// back, so the starting and the final balance come from one record.
const std::string kUserKey = "Modules.Core.Modules.Scripts.Model.User.User";

// The -1 defaults let a missing summary line fail a check: without the shop line, purchases stays
// -1 and the tests' `purchases >= 1` assertion stops them.
struct ShopFigures {
    double spent = -1;
    int purchases = -1;
    // The coins the results paid, when the summary says.
    double paid = 0;
    double coins = -1;
};

// Each figure is searched for on its own, so the order of the summary's lines does not matter and
// a line that is absent leaves its field at the default.
ShopFigures Read(const std::string& summary) {
    ShopFigures figures;
    std::smatch match;
    // One line fills two fields: "coins spent in the shop: 2500 (1 purchase)" gives spent 2500 and
    // purchases 1, and the optional "s" lets the plural match too.
    if (std::regex_search(summary, match, std::regex(R"(coins spent in the shop: (\d+) \((\d+) purchases?\))"))) {
        figures.spent = std::stod(match[1]);
        figures.purchases = std::stoi(match[2]);
    }
    if (std::regex_search(summary, match, std::regex(R"(coins paid by results: (\d+))"))) {
        figures.paid = std::stod(match[1]);
    }
    // The newline and two-space indent tie the match to the start of a summary line, and the
    // number must be followed by a space. Unlike the other two figures, a negative balance is
    // accepted.
    if (std::regex_search(summary, match, std::regex(R"(\n  coins: (-?\d+) )"))) figures.coins = std::stod(match[1]);
    return figures;
}

// The "game_get_skin" events one service sent, in order.
std::vector<json> GetSkinEvents(const fs::path& events, const std::string& service) {
    std::vector<json> found;
    std::stringstream lines(testing_support::ReadFile(events));
    for (std::string line; std::getline(lines, line);) {
        // The file holds one JSON object per line. A blank or cut-off line makes parse throw,
        // which fails the test instead of quietly lowering the count.
        const json event = json::parse(line);
        if (event["service"] == service && event["name"] == "game_get_skin") found.push_back(event);
    }
    return found;
}

// Reads the balance through a second vaultrun process, so it sees only what the play run has
// written to disk; call it after that run has returned. A user without a coins item gives -1.
double StoredCoins(const std::string& dir) {
    const auto get = testing_support::RunVaultrun({"prefs", "get", kUserKey, "--data-dir", dir});
    // EXPECT rather than ASSERT, because gtest's fatal assertions can only be used in functions
    // that return void.
    EXPECT_EQ(get.exitCode, 0) << get.err;
    const json stored = json::parse(get.out);
    for (const json& item : stored["Items"]) {
        if (item["Id"] == "Coins") return item["Value"].get<double>();
    }
    return -1;
}

TEST(ShopRunTest, TheBotBuysTheCheapestItemItCanAffordAndTheBalanceAddsUp) {
    testing_support::TempDir data;
    const std::string dir = (data.Path() / "data").string();
    const fs::path events = data.Path() / "events.jsonl";
    // A player with 1000 coins and nothing bought.
    const json user = {{"Items", json::array({{{"$type",
                                                "Modules.Core.Modules.Scripts.Model.Item.Currency.CoinsCurrency, "
                                                "Tolmo.Core.Modules"},
                                               {"Id", "Coins"},
                                               {"Value", 1000.0}}})}};
    // The user must be stored before the play run starts, in the same data directory, or the bot
    // would begin without the 1000 coins.
    ASSERT_EQ(
        testing_support::RunVaultrun({"prefs", "set", kUserKey, user.dump(), "--type", "string", "--data-dir", dir})
            .exitCode,
        0);
    const auto run = testing_support::RunVaultrun({"play", "--headless", "--autoplay", "--levels", "3", "--seed", "3",
                                                   "--data-dir", dir, "--events-out", events.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const ShopFigures figures = Read(run.out);
    ASSERT_GE(figures.purchases, 1) << run.out;
    // A purchase is sent to both services, so each one is counted separately; counting the whole
    // file would give twice the number of purchases.
    for (const char* service : {"appmetrica", "amplitude"}) {
        SCOPED_TRACE(service);
        const std::vector<json> bought = GetSkinEvents(events, service);
        // Together with the `purchases >= 1` assertion above, this guarantees that bought[0]
        // exists, so it has to stay fatal.
        ASSERT_EQ(static_cast<int>(bought.size()), figures.purchases);
        // Only the first purchase is pinned to an item; what is cheapest afterwards depends on
        // what is already owned and on the coins left.
        EXPECT_EQ(bought[0]["params"]["skin_id"], "decor_cap") << "the cheapest for coins in the shipped shop";
        EXPECT_EQ(bought[0]["params"]["currency_type"], "coins");
    }
    // With 300 paid and 500 spent, for example, 800 must be stored. Exact comparison works because
    // the summary figures are read as whole numbers, which a double holds exactly.
    EXPECT_EQ(StoredCoins(dir), 1000 + figures.paid - figures.spent);
    EXPECT_EQ(figures.coins, StoredCoins(dir)) << "the summary's balance is the stored one";
}

}  // namespace

namespace {

TEST(ShopRunTest, AScreenshotOfTheShopIsTakenOnceItsPanelIsUp) {
    testing_support::TempDir data;
    const fs::path shots = data.Path() / "shots";
    // The second argument selects SDL's offscreen video and dummy audio drivers, so the run needs
    // neither a display nor a sound device.
    const auto run =
        testing_support::RunVaultrun("play --headless --autoplay --levels 2 --seed 3 --data-dir " +
                                         (data.Path() / "data").string() + " --screenshot-dir " + shots.string(),
                                     "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Both the log line and the file are checked; the directory is new for this test, so the
    // picture cannot be left over from another run.
    EXPECT_NE(run.err.find("Screenshot written: " + (shots / "shop.png").string()), std::string::npos) << run.err;
    EXPECT_TRUE(fs::is_regular_file(shots / "shop.png"));
}

}  // namespace

namespace {

TEST(ShopRunTest, AnItemOnTheSecondPageIsReachedByASwipe) {
    // Everything cheaper is owned, so the cheapest left is the last skin, alone on the tab's second page.
    testing_support::TempDir data;
    const std::string dir = (data.Path() / "data").string();
    json items = json::array({{{"$type",
                                "Modules.Core.Modules.Scripts.Model.Item.Currency.CoinsCurrency, "
                                "Tolmo.Core.Modules"},
                               {"Id", "Coins"},
                               {"Value", 5000.0}}});
    for (const char* id : {"skin_classic", "skin_red", "skin_blue", "skin_gold", "skin_robot"}) {
        items.push_back({{"$type", "Tolmo.Modules.Shop.Model.SkinShopItem, Tolmo.Modules.Shop"}, {"Id", id}});
    }
    for (const char* id : {"decor_cap", "decor_crown", "decor_halo"}) {
        items.push_back({{"$type", "Tolmo.Modules.Shop.Model.DecorShopItem, Tolmo.Modules.Shop"}, {"Id", id}});
    }
    const json user = {{"Items", items}, {"CurrentLevelNumber", 9}, {"CurrentLevelIndex", {{"Value", 8}}}};
    ASSERT_EQ(
        testing_support::RunVaultrun({"prefs", "set", kUserKey, user.dump(), "--type", "string", "--data-dir", dir})
            .exitCode,
        0);
    const auto run = testing_support::RunVaultrun(
        {"play", "--headless", "--autoplay", "--levels", "2", "--seed", "3", "--data-dir", dir});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // No events file is requested here, so the purchase is looked for in the log on stderr. The
    // match depends on the order and spacing of the parameters up to the skin's id.
    EXPECT_NE(run.err.find("game_get_skin (\"placement\": \"shop\", \"currency_type\": \"coins\", \"skin_id\": "
                           "\"skin_ghost\""),
              std::string::npos)
        << run.err;
    // This is the total over the whole run, so a second paid purchase would push it past 2500 and
    // fail, even though the 5000 seeded coins leave money to spend.
    EXPECT_EQ(Read(run.out).spent, 2500) << run.out;
}

}  // namespace

namespace {

// Nothing is seeded, so the expected balance has no starting term, and the bot can only buy with
// coins earned during the same run.
TEST(ShopRunTest, OnAFreshDataDirectoryTheBotPaysForWhatTheResultsPaid) {
    testing_support::TempDir data;
    const std::string dir = (data.Path() / "data").string();
    const fs::path events = data.Path() / "events.jsonl";
    const auto run = testing_support::RunVaultrun(
        {"play", "--headless", "--autoplay", "--levels", "3", "--data-dir", dir, "--events-out", events.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const ShopFigures figures = Read(run.out);
    ASSERT_GE(figures.purchases, 1) << "the results paid enough for something\n" << run.out;
    for (const char* service : {"appmetrica", "amplitude"}) {
        EXPECT_EQ(static_cast<int>(GetSkinEvents(events, service).size()), figures.purchases) << service;
    }
    EXPECT_GT(figures.paid, 0) << run.out;
    EXPECT_EQ(StoredCoins(dir), figures.paid - figures.spent) << run.out;
    // Rules out the -1 that StoredCoins returns when no coins item was stored.
    EXPECT_GT(StoredCoins(dir), 0);
}

}  // namespace
