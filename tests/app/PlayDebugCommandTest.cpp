// `vaultrun play --debug`: the console's commands run headless once the boot has registered its options;
// a command the console would refuse ends the run with one line before any level starts.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/Content.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

const std::string kUserKey = "Modules.Core.Modules.Scripts.Model.User.User";

// Each command gets a --debug flag of its own, so the order of the vector is the order on the
// command line.
testing_support::VaultrunRun PlayWith(const fs::path& dataDir, const std::vector<std::string>& commands) {
    std::vector<std::string> args{"play", "--headless", "--max-frames", "300", "--data-dir", dataDir.string()};
    for (const std::string& command : commands) {
        args.push_back("--debug");
        args.push_back(command);
    }
    return testing_support::RunVaultrun(args);
}

// Parsing with exceptions turned off gives a discarded value for bad JSON, which the caller has to
// check before reading fields. The exit code is checked with EXPECT because ASSERT cannot be used
// in a function that returns a value.
nlohmann::json StoredUser(const fs::path& dataDir) {
    const auto get = testing_support::RunVaultrun({"prefs", "get", kUserKey, "--data-dir", dataDir.string()});
    EXPECT_EQ(get.exitCode, 0) << get.err;
    return nlohmann::json::parse(get.out, nullptr, false);
}

std::vector<std::string> LinesStartingWith(const std::string& text, const std::string& prefix) {
    std::vector<std::string> lines;
    std::stringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        if (line.rfind(prefix, 0) == 0) lines.push_back(line);
    }
    return lines;
}

TEST(PlayDebugCommandTest, PropertiesAreSetAndActionsRunInTheGivenOrder) {
    testing_support::TempDir data;
    // The level number moves the stored progress; the coins are saved by their setter; the save action
    // runs after both.
    const auto run = PlayWith(data.Path(), {"Game/LevelNumber=7", "User/CoinsCount=250", "Game/UserSave"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json user = StoredUser(data.Path());
    ASSERT_FALSE(user.is_discarded());
    // The command counts levels from one and the stored index from zero, so level 7 is stored as
    // 6.
    EXPECT_EQ(user["CurrentLevelIndex"]["Value"], 6) << user.dump(2);
    ASSERT_TRUE(user["Items"].is_array()) << user.dump(2);
    bool coins = false;
    // Items without an Id fall back to "" and are passed over. Value is read only once the Id has
    // matched, since indexing a const object with a missing key is not allowed.
    for (const auto& item : user["Items"]) coins = coins || (item.value("Id", "") == "Coins" && item["Value"] == 250.0);
    EXPECT_TRUE(coins) << user.dump(2);
}

TEST(PlayDebugCommandTest, ARefusedCommandIsOneLineAndExitCodeTwoBeforeTheFirstLevel) {
    struct Case {
        const char* command;
        const char* reason;
    };
    // Each reason is a part of the expected message, next to the command itself. The cases cover
    // unknown names, a value of the wrong type, a property that cannot be set, actions and
    // properties used in each other's form, and a name that is missing.
    const Case cases[] = {
        {"Game/NoSuchOption=1", "there is no property Game/NoSuchOption"},
        {"Game/NoSuchAction", "there is no action Game/NoSuchAction"},
        {"Game/LevelNumber=abc", "Game/LevelNumber"},
        {"Game/LevelId=other", "read-only"},
        {"Game/CompleteLevel=1", "is an action"},
        {"Game/LevelNumber", "is a property"},
        {"=3", "Category/Name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        testing_support::TempDir data;
        // A good command before the refused one still runs; nothing after it does.
        const auto run = PlayWith(data.Path(), {"User/CoinsCount=5", c.command, "User/CoinsCount=9"});
        EXPECT_EQ(run.exitCode, 2);
        // The log shares stderr with the refusal, so only lines with the program's own prefix are
        // counted. Exactly one also shows that the command after the refused one added no message.
        const std::vector<std::string> lines = LinesStartingWith(run.err, "vaultrun:");
        ASSERT_EQ(lines.size(), 1u) << run.err;
        EXPECT_NE(lines[0].find(c.command), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
        // The absence of "SubLevel" from the log is the sign that no level began.
        EXPECT_EQ(run.err.find("SubLevel"), std::string::npos) << "no level was started\n" << run.err;
        EXPECT_EQ(LinesStartingWith(run.err, "[warning]").size(), 0u) << run.err;
    }
}

}  // namespace

namespace {

TEST(PlayDebugCommandTest, ShopShowOpensTheShop) {
    testing_support::TempDir data;
    const auto run = PlayWith(data.Path(), {"Modules/ShopShow"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The shop is recognised by the analytics event that the log shows for it. The count must be
    // exactly one, so a shop opened twice would fail too.
    EXPECT_EQ(LinesStartingWith(run.err, "[info] [event_appmetrica] game_open_shop").size(), 1u) << run.err;
}

}  // namespace
