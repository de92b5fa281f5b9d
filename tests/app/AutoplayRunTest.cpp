// `vaultrun play --autoplay` as a user runs it: a headless run of two levels on a fresh data directory ends
// by itself with its summary and the progress stored; the same seed plays the same game; the bot plays past
// the fifth level; --max-frames cuts a run short; and in a window (SDL's off-screen driver) the bot's clicks
// start the level that is shot.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/Content.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

const std::string kUserKey = "Modules.Core.Modules.Scripts.Model.User.User";

using Outcome = testing_support::VaultrunRun;

// `vaultrun <args>` (arguments are not quoted: the tests' paths have no blanks or quotes).
Outcome Vaultrun(const std::string& args, const std::string& environment = {}) {
    return testing_support::RunVaultrun(args, environment);
}

// The summary without its wall-clock lines, which no two runs share.
std::string GameLines(const std::string& summary) {
    std::stringstream in(summary);
    std::string kept;
    for (std::string line; std::getline(in, line);) {
        if (line.find("wall") == std::string::npos) kept += line + "\n";
    }
    return kept;
}

TEST(AutoplayRunTest, TwoLevelsOnAFreshDataDirectoryEndByThemselvesAndTheSameSeedPlaysTheSameGame) {
    testing_support::TempDir data;
    std::vector<Outcome> runs;
    std::vector<std::string> stored;
    for (const char* name : {"first", "second"}) {
        const std::string dir = (data.Path() / name).string();
        runs.push_back(Vaultrun("play --headless --autoplay --levels 2 --seed 7 --data-dir " + dir));
        ASSERT_EQ(runs.back().exitCode, 0) << runs.back().err;
        stored.push_back(Vaultrun("prefs list --data-dir " + dir).out);
    }
    const std::string& summary = runs[0].out;
    EXPECT_NE(summary.find("levels: 2 (won 2, lost 0)"), std::string::npos) << summary;
    for (const char* line : {"coins: ", "frames: ", "wall time: ", "game seconds per wall second: "}) {
        EXPECT_NE(summary.find(line), std::string::npos) << line << " in\n" << summary;
    }
    EXPECT_EQ(GameLines(runs[1].out), GameLines(summary));
    // The moments of the wall clock (the first launch, each event's time) and the device's own id are the
    // only differences allowed.
    const auto withoutWallClock = [](const std::string& text) {
        const std::regex moments(R"(\d{4}-\d\d-\d\dT[0-9:.]+(Z|[+-]\d\d:\d\d)|"time_ms":\d+|[0-9a-f]{32})");
        return std::regex_replace(text, moments, "<wall clock>");
    };
    EXPECT_EQ(withoutWallClock(stored[1]), withoutWallClock(stored[0])) << "the same records";

    const Outcome user = Vaultrun("prefs get " + kUserKey + " --data-dir " + (data.Path() / "first").string());
    ASSERT_EQ(user.exitCode, 0) << user.err;
    EXPECT_EQ(nlohmann::json::parse(user.out)["CurrentLevelIndex"]["Value"], 2) << "the progress is stored";
}

TEST(AutoplayRunTest, TheBotPlaysPastTheFifthLevel) {
    // Every shipped level can be won, so a run does not stop at one of them for good.
    testing_support::TempDir data;
    const std::string dir = data.Path().string();
    const Outcome run = Vaultrun("play --headless --autoplay --levels 6 --seed 1 --data-dir " + dir);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("levels: 6 (won 6, lost 0)"), std::string::npos) << run.out;
    const Outcome user = Vaultrun("prefs get " + kUserKey + " --data-dir " + dir);
    ASSERT_EQ(user.exitCode, 0) << user.err;
    EXPECT_EQ(nlohmann::json::parse(user.out)["CurrentLevelIndex"]["Value"], 6);
}

TEST(AutoplayRunTest, MaxFramesEndsAnAutoplayRunEarlyWithItsSummary) {
    testing_support::TempDir data;
    const Outcome run =
        Vaultrun("play --headless --autoplay --levels 3 --max-frames 240 --data-dir " + data.Path().string());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("levels: 0 (won 0, lost 0)"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("frames: 240\n"), std::string::npos) << run.out;
}

TEST(AutoplayRunTest, InAnOffscreenWindowTheBotStartsTheLevelThatIsShot) {
    testing_support::TempDir scratch;
    const fs::path shots = scratch.Path() / "shots";
    const Outcome run = Vaultrun("play --autoplay --max-frames 900 --screenshot-dir " + shots.string() +
                                     " --data-dir " + (scratch.Path() / "data").string(),
                                 "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("Game state entered: CustomSubLevelStartState"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Screenshot written: " + (shots / "level.png").string()), std::string::npos) << run.err;
    EXPECT_TRUE(fs::exists(shots / "level.png"));

    // The bot pressed START only after the menu was shot: the shot holds the button, not the bare level.
    int width = 0;
    int height = 0;
    int channels = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> menu(
        stbi_load((shots / "menu.png").string().c_str(), &width, &height, &channels, 3), stbi_image_free);
    ASSERT_TRUE(menu) << "menu.png is a picture";
    ASSERT_EQ(width, 540);
    ASSERT_EQ(height, 960);
    // The START button's corners, 540x960: an orange box from (120, 652) to (420, 747).
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{135, 665}, {405, 665}, {135, 735}, {405, 735}}) {
        const unsigned char* pixel = menu.get() + (static_cast<size_t>(y) * static_cast<size_t>(width) + x) * 3;
        SCOPED_TRACE(testing::Message() << "(" << x << ", " << y << ") is " << int(pixel[0]) << "," << int(pixel[1])
                                        << "," << int(pixel[2]));
        EXPECT_GT(pixel[0], 220);
        EXPECT_GT(pixel[1], 110);
        EXPECT_LT(pixel[1], 170);
        EXPECT_LT(pixel[2], 70);
    }
}

}  // namespace
