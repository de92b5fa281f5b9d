// The vaultrun executable itself on a fresh data directory: a headless run to the menu stores the user,
// `prefs` reads it back, and the next run finds what is stored instead of starting over.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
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

// The one key these tests read and write the user under. The same text with ".corrupt" appended
// names the copy kept of a record that cannot be loaded.
const std::string kUserKey = "Modules.Core.Modules.Scripts.Model.User.User";

using Outcome = testing_support::VaultrunRun;
using testing_support::ReadFile;

Outcome Vaultrun(const std::vector<std::string>& args) {
    return testing_support::RunVaultrun(args);
}

// 300 is the limit on frames, not a wait for the menu, so exit code 0 alone does not show that the
// menu was reached. The callers also look for the MenuState line in stderr.
Outcome PlayToTheMenu(const fs::path& dataDir) {
    return Vaultrun({"play", "--headless", "--max-frames", "300", "--data-dir", dataDir.string()});
}

// Calling rfind with position 0 can match only at the start of the line, so a line that mentions
// "[error]" further on is not counted. Empty input gives an empty list, which is what a run
// without errors is compared with.
std::vector<std::string> ErrorLines(const std::string& err) {
    std::vector<std::string> lines;
    std::stringstream stream(err);
    for (std::string line; std::getline(stream, line);) {
        if (line.rfind("[error]", 0) == 0) lines.push_back(line);
    }
    return lines;
}

// The whole of stderr is one line.
bool OneLine(const std::string& err) {
    // The empty check has to come first, because back() on an empty string is undefined. Asking
    // for the final newline as well as a count of one refuses "a\nb", which has one newline but
    // two lines.
    return !err.empty() && err.back() == '\n' && std::count(err.begin(), err.end(), '\n') == 1;
}

std::string DefaultUser() {
    return ReadFile(fs::path(VAULTRUN_FIXTURES_DIR) / "records" / "default_user.json");
}

// The game's first run: the framework's default user given the shop's default skin, owned and equipped.
std::string FirstRunUser() {
    return ReadFile(fs::path(VAULTRUN_FIXTURES_DIR) / "records" / "first_run_game_user.json");
}

TEST(PlayAndPrefsTest, AFirstRunStoresTheUserThatPrefsReadsAndTheNextRunFindsIt) {
    testing_support::TempDir data;
    // The test does not create this subdirectory, so the first run has to make it.
    const fs::path dir = data.Path() / "fresh";

    const Outcome first = PlayToTheMenu(dir);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_NE(first.err.find("Game state entered: MenuState"), std::string::npos) << first.err;
    EXPECT_EQ(ErrorLines(first.err), std::vector<std::string>{});

    const Outcome get = Vaultrun({"prefs", "get", kUserKey, "--data-dir", dir.string()});
    ASSERT_EQ(get.exitCode, 0) << get.err;
    // Both sides are raw text, so key order, indentation and the final newline must match the
    // fixture as well as the values.
    EXPECT_EQ(get.out, FirstRunUser()) << "the default user with the shop's default skin, in the stored form";

    // The player's progress as another tool would write it: the next run must keep it, not start over.
    json user = json::parse(DefaultUser());
    // The outer braces are the array's list, and the braces within them hold key and value pairs
    // that nlohmann::json turns into one object. The item is written with a plain Value only. The
    // fuller form is expected after the next run.
    user["Items"] = json::array({{{"$type",
                                   "Modules.Core.Modules.Scripts.Model.Item.Currency.CoinsCurrency, "
                                   "Tolmo.Core.Modules"},
                                  {"Id", "Coins"},
                                  {"Value", 500.0}}});
    user["AttemptsCount"] = 3;
    const std::string progress = user.dump(2);
    ASSERT_EQ(Vaultrun({"prefs", "set", kUserKey, progress, "--type", "string", "--data-dir", dir.string()}).exitCode,
              0);

    const Outcome second = PlayToTheMenu(dir);
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_NE(second.err.find("Game state entered: MenuState"), std::string::npos) << second.err;
    EXPECT_EQ(ErrorLines(second.err), std::vector<std::string>{});
    const Outcome again = Vaultrun({"prefs", "get", kUserKey, "--data-dir", dir.string()});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    // Kept as stored; the shop's default skin, which it does not own, is added and equipped.
    const json skin = json::parse(FirstRunUser())["EquippedItems"].at(0);
    // Starting from the record as it was set means that AttemptsCount and the other fields must
    // come back unchanged. Only the two item lists are replaced below.
    json kept = user;
    // The coins come back with IsEquipable and ReactiveValue added, and 500.0 then stands both
    // inside ReactiveValue and in Value. The skin has to be second, since JSON arrays compare in
    // order.
    kept["Items"] = json::array({{{"$type",
                                   "Modules.Core.Modules.Scripts.Model.Item.Currency.CoinsCurrency, "
                                   "Tolmo.Core.Modules"},
                                  {"Id", "Coins"},
                                  {"IsEquipable", false},
                                  {"ReactiveValue", {{"Value", 500.0}, {"HasValue", true}}},
                                  {"Value", 500.0}},
                                 skin});
    kept["EquippedItems"] = json::array({skin});
    // Parsed values are compared here, so the layout of the text and the order of keys do not
    // matter, unlike in the check after the first run.
    EXPECT_EQ(json::parse(again.out), kept) << "found as stored, not replaced by a default user";
}

TEST(PlayAndPrefsTest, ABrokenUserRecordIsKeptAsideAndTheRunStillReachesTheMenu) {
    testing_support::TempDir data;
    const std::string dir = data.Path().string();
    // The array is closed but the object around it is not, so this is no valid JSON. It can still
    // be stored, because it is set as a plain string.
    const std::string broken = R"({"Items": [{"Value": 500.0}], )";
    ASSERT_EQ(Vaultrun({"prefs", "set", kUserKey, broken, "--type", "string", "--data-dir", dir}).exitCode, 0);

    const Outcome run = PlayToTheMenu(dir);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("Game state entered: MenuState"), std::string::npos) << run.err;
    const std::vector<std::string> errors = ErrorLines(run.err);
    // This must be an ASSERT, because the checks below index errors[0].
    ASSERT_EQ(errors.size(), 1u) << run.err;
    EXPECT_NE(errors[0].find("Error on load " + kUserKey + " by key '" + kUserKey + "'"), std::string::npos);
    EXPECT_NE(errors[0].find("a copy is kept under '" + kUserKey + ".corrupt'"), std::string::npos);

    const Outcome aside = Vaultrun({"prefs", "get", kUserKey + ".corrupt", "--data-dir", dir});
    ASSERT_EQ(aside.exitCode, 0) << aside.err;
    // `prefs get` ends the value with a newline that is not part of what was set, so one is added
    // to the expected text.
    EXPECT_EQ(aside.out, broken + "\n");
    EXPECT_EQ(Vaultrun({"prefs", "get", kUserKey, "--data-dir", dir}).out, broken + "\n")
        << "nothing was written over it at load";
}

TEST(PlayAndPrefsTest, PrefsSetStoresAValueOnlyWhenTheWholeTextIsOfItsType) {
    struct Case {
        std::string value;
        std::string type;    // empty: guessed
        std::string stored;  // what `prefs list` shows; empty: refused
    };
    // The refused numbers include values just past a limit: 2147483648 is one more than the
    // largest 32-bit int, and 1e39 is above the largest float, about 3.4e38. Guessing turns "1.9"
    // into a float and "12abc" into a string, but 99999999999 is refused rather than stored as
    // another type. An accepted number is stored in its own form, so "+5" is listed as 5.
    const std::vector<Case> cases = {
        {"12abc", "int", ""},
        {"1.9", "int", ""},
        {"1.5x", "float", ""},
        {" 12", "int", ""},
        {"", "int", ""},
        {"2147483648", "int", ""},
        {"0x10", "int", ""},
        {"1e39", "float", ""},
        {"abc", "float", ""},
        {"99999999999", "", ""},
        {"12", "int", "int\t12"},
        {"-7", "int", "int\t-7"},
        {"+5", "int", "int\t5"},
        {"1.5", "float", "float\t1.5"},
        {"12", "float", "float\t12"},
        {"12abc", "", "string\t12abc"},
        {"1.9", "", "float\t1.9"},
        {"12", "", "int\t12"},
        {"12abc", "string", "string\t12abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.value + "' as " + (c.type.empty() ? "guessed" : c.type));
        // A new directory for each case keeps the listing down to what this case stored.
        testing_support::TempDir data;
        const std::string dir = data.Path().string();
        std::vector<std::string> args = {"prefs", "set", "K", c.value, "--data-dir", dir};
        // Without a type the flag is left out altogether, which is what makes the command guess.
        if (!c.type.empty()) args.insert(args.end(), {"--type", c.type});
        const Outcome set = Vaultrun(args);
        const Outcome list = Vaultrun({"prefs", "list", "--data-dir", dir});
        if (c.stored.empty()) {
            EXPECT_EQ(set.exitCode, 2);
            EXPECT_TRUE(OneLine(set.err)) << set.err;
            // The value is quoted in the message even when it is empty, so that case looks for "''
            // is not a valid".
            EXPECT_NE(set.err.find("'" + c.value + "' is not a valid"), std::string::npos) << set.err;
            EXPECT_EQ(list.out, "") << "nothing stored";
        } else {
            EXPECT_EQ(set.exitCode, 0) << set.err;
            EXPECT_EQ(list.out, "K\t" + c.stored + "\n");
        }
    }
}

TEST(PlayAndPrefsTest, AFixedTimeStepOutsideAThousandthToAQuarterOfASecondIsRefused) {
    testing_support::TempDir data;
    const fs::path dir = data.Path() / "data";
    // 0.0009 and 0.2501 lie just outside the two limits. 0x1p-6 is 0.015625 and would be in range,
    // so it is refused for its hexadecimal form. These values go before the accepted ones because
    // they share a directory that must not exist yet.
    for (const std::string dt :
         {"inf", "1e6", "1e300", "1e-300", "0", "-1", "0.0009", "0.2501", "nan", "abc", "0.016x", "0x1p-6"}) {
        SCOPED_TRACE(dt);
        const Outcome run =
            Vaultrun({"play", "--headless", "--max-frames", "2", "--fixed-dt", dt, "--data-dir", dir.string()});
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(OneLine(run.err)) << run.err;
        EXPECT_NE(run.err.find("--fixed-dt"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("from 0.001 to 0.25"), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(dir)) << "no run started";
    }
    // Both limits are themselves accepted, and 1e-3 shows that exponent notation is too.
    for (const std::string dt : {"0.001", "0.25", "1e-3"}) {
        SCOPED_TRACE(dt);
        const Outcome run =
            Vaultrun({"play", "--headless", "--max-frames", "2", "--fixed-dt", dt, "--data-dir", dir.string()});
        EXPECT_EQ(run.exitCode, 0) << run.err;
    }
    const Outcome help = Vaultrun({"play", "--help"});
    EXPECT_NE(help.out.find("from 0.001 to 0.25"), std::string::npos) << help.out;
}

TEST(PlayAndPrefsTest, AnEmptyDataDirIsRefusedInsteadOfTheDefaultOneUsed) {
    testing_support::TempDir home;
    const fs::path defaultDir = home.Path() / "vaultrun";
    // Pointing XDG_DATA_HOME at a temporary directory puts the default data directory where the
    // test can look for it, and keeps the real one of whoever runs the tests out of it.
    const std::string environment = "XDG_DATA_HOME=" + testing_support::ShellQuote(home.Path().string());
    for (const std::string command : {"play --headless --max-frames 2", "prefs list", "prefs get K", "prefs set K 1"}) {
        SCOPED_TRACE(command);
        // The arguments go in as one command line here, with '' as the shell's way to pass an
        // empty argument.
        const Outcome run = testing_support::RunVaultrun(command + " --data-dir ''", environment);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(OneLine(run.err)) << run.err;
        EXPECT_NE(run.err.find("--data-dir"), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(defaultDir)) << "the default directory is left alone";
    }
}

TEST(PlayAndPrefsTest, AStoreThatAnotherProcessKeepsLockedIsRefusedBeforeTheRunStarts) {
    testing_support::TempDir data;
    const std::string dir = data.Path().string();
    // The store has to exist before it is locked, because SQLITE_OPEN_READWRITE without the create
    // flag fails on a missing file. The value also gives the later listing something known to
    // compare with.
    ASSERT_EQ(Vaultrun({"prefs", "set", "K", "1", "--data-dir", dir}).exitCode, 0);
    const fs::path file = data.Path() / "prefs.sqlite3";

    // Another game, as far as the store can tell: a connection holding the write lock.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // EXCLUSIVE takes the lock at once, where a plain BEGIN would wait for the first statement
    // that needs one.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    const Outcome locked = Vaultrun({"play", "--headless", "--max-frames", "30", "--data-dir", dir});
    // The lock must be gone before the listing and the second run below, which use the same store.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    EXPECT_EQ(locked.exitCode, 2);
    EXPECT_TRUE(OneLine(locked.err)) << locked.err;
    EXPECT_NE(locked.err.find(file.string()), std::string::npos) << locked.err;
    EXPECT_NE(locked.err.find("locked by another process"), std::string::npos) << locked.err;
    EXPECT_NE(locked.err.find("close the other game"), std::string::npos) << locked.err;
    EXPECT_NE(locked.err.find("--data-dir"), std::string::npos) << locked.err;
    EXPECT_EQ(Vaultrun({"prefs", "list", "--data-dir", dir}).out, "K\tint\t1\n") << "nothing of a run was stored";

    const Outcome free = PlayToTheMenu(dir);
    EXPECT_EQ(free.exitCode, 0) << free.err;
}

}  // namespace
