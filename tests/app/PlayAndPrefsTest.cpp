// The vaultrun executable itself on a fresh data directory: a headless run to the menu stores the user,
// `prefs` reads it back, and the next run finds what is stored instead of starting over.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/Content.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The load error names this string twice, as the record and as its key, so the expected messages
// below are built from it. The copy of a broken record lives under the same key with ".corrupt"
// added.
const std::string kUserKey = "Modules.Core.Modules.Scripts.Model.User.User";

using Outcome = testing_support::VaultrunRun;
using testing_support::ReadFile;

Outcome Vaultrun(const std::vector<std::string>& args) {
    return testing_support::RunVaultrun(args);
}

// The frame limit ends the run without input. Calls with the same directory continue from what the
// earlier one stored, which is what the tests rely on.
Outcome PlayToTheMenu(const fs::path& dataDir) {
    return Vaultrun({"play", "--headless", "--max-frames", "300", "--data-dir", dataDir.string()});
}

std::vector<std::string> ErrorLines(const std::string& err) {
    std::vector<std::string> lines;
    std::stringstream stream(err);
    for (std::string line; std::getline(stream, line);) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test: a line that mentions "[error]" further in is not collected.
        if (line.rfind("[error]", 0) == 0) lines.push_back(line);
    }
    return lines;
}

// The fixture is compared with the output character for character, so its indentation and key
// order matter as much as its values.
std::string DefaultUser() {
    return ReadFile(fs::path(VAULTRUN_FIXTURES_DIR) / "records" / "default_user.json");
}

TEST(PlayAndPrefsTest, AFirstRunStoresTheUserThatPrefsReadsAndTheNextRunFindsIt) {
    testing_support::TempDir data;
    // Only the parent exists at this point; the first run has to cope with a data directory that
    // is not there yet.
    const fs::path dir = data.Path() / "fresh";

    const Outcome first = PlayToTheMenu(dir);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_NE(first.err.find("Game state entered: MenuState"), std::string::npos) << first.err;
    EXPECT_EQ(ErrorLines(first.err), std::vector<std::string>{});

    const Outcome get = Vaultrun({"prefs", "get", kUserKey, "--data-dir", dir.string()});
    ASSERT_EQ(get.exitCode, 0) << get.err;
    EXPECT_EQ(get.out, DefaultUser() + "\n") << "the default user, in the stored form";

    // The player's progress as another tool would write it: the next run must keep it, not start over.
    json user = json::parse(DefaultUser());
    // The coins and the attempt count make the record differ from the default one, so a run that
    // started over would fail the last comparison.
    user["Items"] = json::array({{{"$type",
                                   "Modules.Core.Modules.Scripts.Model.Item.Currency.CoinsCurrency, "
                                   "Tolmo.Core.Modules"},
                                  {"Id", "Coins"},
                                  {"Value", 500.0}}});
    user["AttemptsCount"] = 3;
    // The exact text is kept because the final check compares text, not parsed values: a rewrite
    // with other spacing or key order would fail too.
    const std::string progress = user.dump(2);
    ASSERT_EQ(Vaultrun({"prefs", "set", kUserKey, progress, "--type", "string", "--data-dir", dir.string()}).exitCode,
              0);

    const Outcome second = PlayToTheMenu(dir);
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_NE(second.err.find("Game state entered: MenuState"), std::string::npos) << second.err;
    EXPECT_EQ(ErrorLines(second.err), std::vector<std::string>{});
    const Outcome again = Vaultrun({"prefs", "get", kUserKey, "--data-dir", dir.string()});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(again.out, progress + "\n") << "found as stored, not replaced by a default user";
}

TEST(PlayAndPrefsTest, ABrokenUserRecordIsKeptAsideAndTheRunStillReachesTheMenu) {
    testing_support::TempDir data;
    const std::string dir = data.Path().string();
    // The text stops after a comma with the outer object still open, so it cannot be parsed as
    // JSON.
    const std::string broken = R"({"Items": [{"Value": 500.0}], )";
    ASSERT_EQ(Vaultrun({"prefs", "set", kUserKey, broken, "--type", "string", "--data-dir", dir}).exitCode, 0);

    const Outcome run = PlayToTheMenu(dir);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("Game state entered: MenuState"), std::string::npos) << run.err;
    const std::vector<std::string> errors = ErrorLines(run.err);
    // This has to stop the test when there is no error line, as errors[0] is read next.
    ASSERT_EQ(errors.size(), 1u) << run.err;
    EXPECT_NE(errors[0].find("Error on load " + kUserKey + " by key '" + kUserKey + "'"), std::string::npos);
    EXPECT_NE(errors[0].find("a copy is kept under '" + kUserKey + ".corrupt'"), std::string::npos);

    const Outcome aside = Vaultrun({"prefs", "get", kUserKey + ".corrupt", "--data-dir", dir});
    ASSERT_EQ(aside.exitCode, 0) << aside.err;
    EXPECT_EQ(aside.out, broken + "\n");
    // The broken text must be found under both keys: the copy is an addition, and the original
    // stays where it was.
    EXPECT_EQ(Vaultrun({"prefs", "get", kUserKey, "--data-dir", dir}).out, broken + "\n")
        << "nothing was written over it at load";
}

}  // namespace
