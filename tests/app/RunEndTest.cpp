// A run ends cleanly whatever it is doing at its last frame: `--max-frames` cutting it at every frame of
// the boot and the first screens (panels still waiting for their templates among them), and `--levels`
// ending it right after a lost level, while the result screens come and go.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "support/Content.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

using Outcome = testing_support::VaultrunRun;

std::string LastLines(const std::string& text, size_t count) {
    size_t at = text.size();
    for (size_t i = 0; i <= count && at != std::string::npos && at > 0; ++i) at = text.rfind('\n', at - 1);
    return at == std::string::npos ? text : text.substr(at + 1);
}

TEST(RunEndTest, ARunCutAtAnyOfItsFirstSixtyFramesExitsCleanlyOnAFreshAndOnAUsedDataDirectory) {
    testing_support::TempDir data;
    const fs::path used = data.Path() / "used";
    const Outcome first =
        testing_support::RunVaultrun({"play", "--headless", "--max-frames", "300", "--data-dir", used.string()});
    ASSERT_EQ(first.exitCode, 0) << first.err;

    for (const bool fresh : {true, false}) {
        SCOPED_TRACE(fresh ? "a fresh data directory" : "a data directory a run has used");
        std::vector<int> failed;
        std::string firstFailure;
        for (int frames = 1; frames <= 60; ++frames) {
            const fs::path dir = fresh ? data.Path() / ("fresh" + std::to_string(frames)) : used;
            const Outcome run = testing_support::RunVaultrun(
                {"play", "--headless", "--max-frames", std::to_string(frames), "--data-dir", dir.string()});
            if (run.exitCode == 0) continue;
            if (failed.empty()) {
                firstFailure = "exit " + std::to_string(run.exitCode) + " after:\n" + LastLines(run.err, 12);
            }
            failed.push_back(frames);
        }
        EXPECT_EQ(failed, std::vector<int>{})
            << "the runs cut at these frames failed; the first one's " << firstFailure;
    }
}

TEST(RunEndTest, ARunEndingWithALostLevelExitsCleanly) {
    testing_support::TempDir scratch;
    // The game's content with the first level's gates priced out of reach: the bot loses it, whatever it
    // throws.
    const fs::path content = scratch.Path() / "content";
    fs::copy(VAULTRUN_CONTENT_DIR, content, fs::copy_options::recursive);
    const fs::path level = content / "levels" / "level_01.level.json";
    const std::string text = testing_support::ReadFile(level);
    const std::string priced = std::regex_replace(text, std::regex(R"("price": [0-9]+)"), R"("price": 1000000)");
    ASSERT_NE(priced, text) << "the first level has gates";
    std::ofstream(level, std::ios::binary | std::ios::trunc) << priced;

    const Outcome run = testing_support::RunVaultrun({"play", "--headless", "--autoplay", "--levels", "1", "--seed",
                                                      "1", "--content-dir", content.string(), "--data-dir",
                                                      (scratch.Path() / "data").string()});
    EXPECT_EQ(run.exitCode, 0) << LastLines(run.err, 12);
    EXPECT_NE(run.out.find("levels: 1 (won 0, lost 1)"), std::string::npos) << run.out;
}

}  // namespace
