/*
 * Runs the program's check-content command on fixture directories and compares exit code, standard
 * output and standard error with what each directory should give. CheckContent sends both streams
 * to files in a temporary directory, reads them back and returns them with the exit code. The
 * tests tell three endings apart: 0 with a count of the assets, 1 with a line for each problem,
 * and 2 when there is no catalogue to read. Each call has its own temporary directory, so the
 * tests share no state.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/Content.h"
#include "support/TempDir.h"

namespace {

using testing_support::Lines;

struct CommandResult {
    // Stays -1 when the command did not exit normally, a value none of the expected codes has.
    int exitCode = -1;
    std::string out;
    std::string err;
};

// A file that cannot be opened gives an empty string, not an error.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Runs `vaultrun check-content --content-dir <dir>`.
CommandResult CheckContent(const std::filesystem::path& contentDir) {
    // The directory is removed when this object goes, so both files have to be read before the
    // function returns.
    testing_support::TempDir scratch;
    const std::filesystem::path& temp = scratch.Path();
    // The single quotes keep a path with blanks together as one shell word.
    const std::string command = std::string("'") + VAULTRUN_APP_PATH + "' check-content --content-dir '" +
                                contentDir.string() + "' >'" + (temp / "out").string() + "' 2>'" +
                                (temp / "err").string() + "'";
    const int status = std::system(command.c_str());
    CommandResult run;
    // std::system returns a wait status, not the exit code: on Linux exit code 1 arrives as 256,
    // and WEXITSTATUS turns it back into 1.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadFile(temp / "out");
    run.err = ReadFile(temp / "err");
    return run;
}

std::filesystem::path Fixture(const std::string& name) {
    return std::filesystem::path(VAULTRUN_FIXTURES_DIR) / "levels" / name;
}

TEST(CheckContentTest, GoodContentPasses) {
    const CommandResult run = CheckContent(Fixture("good"));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // Its four level configurations, and the flow graph and core configuration the game starts from.
    EXPECT_NE(run.out.find("6 configuration assets and 3 level assets are good"), std::string::npos) << run.out;
}

TEST(CheckContentTest, EachProblemIsOneLineNamingWhatIsWrong) {
    const CommandResult run = CheckContent(Fixture("bad"));
    EXPECT_EQ(run.exitCode, 1);
    const std::string prefix = "vaultrun check-content: ";
    const std::string levels = prefix + "LevelsConfig 'LevelsConfig': ";
    // The whole list is compared, so a missing line, an extra one or a changed order fails. The
    // first line is about an asset, the others about the level configuration and carry its name.
    EXPECT_EQ(Lines(run.err), (std::vector<std::string>{
                                  prefix + "asset 'Misspelt': config type 'RepeatQueueLevelConfig' is not known",
                                  levels + "no entry is repeatable, so level indexes past the end (3 and up) "
                                           "cannot be served",
                                  levels + "entry 1 (level_id \"empty\") has an empty sub-level list",
                                  levels + "sub-level \"missing\": levels does not contain this sublevel!",
                                  levels + "sub-level \"unkeyed\": RuntimeKey Is not Valid",
                                  levels + "level asset 'Level_a' is not a template description (a JSON object)",
                                  levels + "level asset 'NotALevel' is a Text, not an object template or a scene",
                              }));
}

TEST(CheckContentTest, UnloadableConfigurationAndMissingCatalogueFail) {
    const CommandResult broken = CheckContent(Fixture("broken-strategy"));
    EXPECT_EQ(broken.exitCode, 1);
    EXPECT_NE(broken.err.find("repeat_levels_config \"Nowhere\" is not in the catalogue"), std::string::npos)
        << broken.err;

    // A directory that does not exist ends with 2 and not 1: there was no content to judge, so the
    // only line names the catalogue file that was looked for.
    const CommandResult missing = CheckContent(Fixture("no-such-dir"));
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_EQ(Lines(missing.err), (std::vector<std::string>{"vaultrun check-content: no catalogue at " +
                                                            (Fixture("no-such-dir") / "catalog.json").string()}));
}

}  // namespace
