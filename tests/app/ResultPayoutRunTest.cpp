// `vaultrun play --headless --autoplay` pays the result screens' coins: on a fresh data directory the stored
// balance is the start plus what the bot saw the coins panel count up, every won level offered its
// multiplier, and --screenshot-dir keeps a shot of the result screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>

#include "support/Content.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

double StoredCoins(const std::string& userJson) {
    const nlohmann::json user = nlohmann::json::parse(userJson);
    for (const auto& item : user["Items"]) {
        if (item.value("Id", "") == "Coins") return item["ReactiveValue"]["Value"].get<double>();
    }
    return -1;
}

// The number after `label` in the summary; -1 when the line is missing.
double SummaryFigure(const std::string& summary, const std::string& label) {
    std::smatch match;
    if (!std::regex_search(summary, match, std::regex(label + R"(: (-?\d+))"))) return -1;
    return std::stod(match[1]);
}

TEST(ResultPayoutRunTest, TheStoredBalanceIsWhatTheCoinsPanelCountedUp) {
    for (const int seed : {1, 3}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        testing_support::TempDir scratch;
        const fs::path data = scratch.Path() / "data";
        const fs::path events = scratch.Path() / "events.jsonl";
        const fs::path shots = scratch.Path() / "shots";
        const auto run = testing_support::RunVaultrun(
            "play --headless --autoplay --levels 3 --seed " + std::to_string(seed) + " --data-dir " + data.string() +
            " --events-out " + events.string() + " --screenshot-dir " + shots.string());
        ASSERT_EQ(run.exitCode, 0) << run.err;
        ASSERT_NE(run.out.find("levels: 3 (won 3, lost 0)"), std::string::npos) << run.out;

        const double paid = SummaryFigure(run.out, "coins paid by results");
        const auto user = testing_support::RunVaultrun(
            "prefs get Modules.Core.Modules.Scripts.Model.User.User "
            "--data-dir " +
            data.string());
        ASSERT_EQ(user.exitCode, 0) << user.err;
        const double stored = StoredCoins(user.out);
        // A fresh user starts with no coins; the bot may have spent some in the shop.
        const double spent = SummaryFigure(run.out, "coins spent in the shop");
        ASSERT_GE(spent, 0) << run.out;
        EXPECT_EQ(stored, paid - spent) << run.out;
        EXPECT_GT(stored, 0);
        EXPECT_EQ(SummaryFigure(run.out, "coins"), stored);

        // Each won level offered its multiplier once per service that takes the event.
        std::ifstream in(events);
        int offers = 0;
        int accepted = 0;
        int skipped = 0;
        for (std::string line; std::getline(in, line);) {
            const auto event = nlohmann::json::parse(line);
            if (event["service"] != "appmetrica") continue;
            const std::string name = event["name"];
            if (name.rfind("offer_", 0) != 0) continue;
            EXPECT_EQ(event["params"]["popup_name"], "result_screen_multi_coins") << line;
            offers += name == "offer_show_popup";
            accepted += name == "offer_accept_popup";
            skipped += name == "offer_skip_popup";
        }
        EXPECT_EQ(offers, 3);
        EXPECT_EQ(accepted + skipped, 3) << "each offer taken or declined";
        EXPECT_TRUE(fs::exists(shots / "result.png"));
    }
}

}  // namespace
