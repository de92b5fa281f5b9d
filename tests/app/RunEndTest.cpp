// A run ends cleanly whatever it is doing at its last frame: `--max-frames` cutting it at every frame of
// the boot and the first screens (panels still waiting for their templates among them), and `--levels`
// ending it right after a lost level, while the result screens come and go.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <nlohmann/json.hpp>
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

// Runs `vaultrun` once per argument list, a few at a time (each run is a process of its own).
std::vector<Outcome> RunAll(const std::vector<std::vector<std::string>>& runs) {
    constexpr size_t kAtOnce = 8;
    std::vector<Outcome> outcomes(runs.size());
    for (size_t from = 0; from < runs.size(); from += kAtOnce) {
        std::vector<std::future<Outcome>> batch;
        for (size_t i = from; i < std::min(runs.size(), from + kAtOnce); ++i) {
            batch.push_back(
                std::async(std::launch::async, [&runs, i] { return testing_support::RunVaultrun(runs[i]); }));
        }
        for (size_t i = 0; i < batch.size(); ++i) outcomes[from + i] = batch[i].get();
    }
    return outcomes;
}

TEST(RunEndTest, ARunCutAtAnyOfItsFirstSixtyFramesExitsCleanlyOnAFreshAndOnAUsedDataDirectory) {
    testing_support::TempDir data;
    std::vector<std::vector<std::string>> runs;
    for (const bool fresh : {true, false}) {
        for (int frames = 1; frames <= 60; ++frames) {
            const std::string name = (fresh ? "fresh" : "used") + std::to_string(frames);
            runs.push_back({"play", "--headless", "--max-frames", std::to_string(frames), "--data-dir",
                            (data.Path() / name).string()});
        }
    }
    // A used directory holds what a run to the menu stored: each gets its own copy of one.
    const fs::path used = data.Path() / "used";
    const Outcome first =
        testing_support::RunVaultrun({"play", "--headless", "--max-frames", "300", "--data-dir", used.string()});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    for (int frames = 1; frames <= 60; ++frames) {
        fs::copy(used, data.Path() / ("used" + std::to_string(frames)), fs::copy_options::recursive);
    }

    const std::vector<Outcome> outcomes = RunAll(runs);
    std::vector<std::string> failed;
    std::string firstFailure;
    for (size_t i = 0; i < outcomes.size(); ++i) {
        if (outcomes[i].exitCode == 0) continue;
        if (failed.empty()) {
            firstFailure =
                "exit " + std::to_string(outcomes[i].exitCode) + " after:\n" + LastLines(outcomes[i].err, 12);
        }
        failed.push_back(fs::path(runs[i].back()).filename().string());
    }
    EXPECT_EQ(failed, std::vector<std::string>{})
        << "these runs (fresh or used directory, and the frame they were cut at) failed; the first one's "
        << firstFailure;
}

TEST(RunEndTest, ARunEndingWithALostLevelExitsCleanly) {
    testing_support::TempDir scratch;
    // The game's content with the first level's costs ruinous and as wide as the road: no steering avoids
    // them and the bot reaches the gates with nothing, while the content check, which counts the best run
    // (every cost avoided), still lets the level be played.
    const fs::path content = scratch.Path() / "content";
    fs::copy(VAULTRUN_CONTENT_DIR, content, fs::copy_options::recursive);
    const fs::path level = content / "levels" / "level_01.level.json";
    nlohmann::json file = nlohmann::json::parse(testing_support::ReadFile(level));
    int costs = 0;
    std::function<void(nlohmann::json&)> ruin = [&](nlohmann::json& node) {
        if (node.is_object() && node.contains("components") && node["components"].is_array()) {
            bool cost = false;
            for (nlohmann::json& component : node["components"]) {
                if (component.value("type", "") == "BudgetObject" && component["params"].value("addedMoney", 0) < 0) {
                    component["params"]["addedMoney"] = -1000000;
                    cost = true;
                }
            }
            for (nlohmann::json& component : node["components"]) {
                if (cost && component.value("type", "") == "SphereCollider") component["params"]["radius"] = 6;
            }
            costs += cost ? 1 : 0;
        }
        if (node.is_object() || node.is_array()) {
            for (nlohmann::json& child : node) ruin(child);
        }
    };
    ruin(file);
    ASSERT_GT(costs, 0) << "the first level has costs";
    std::ofstream(level, std::ios::binary | std::ios::trunc) << file.dump(2);

    const Outcome run = testing_support::RunVaultrun({"play", "--headless", "--autoplay", "--levels", "1", "--seed",
                                                      "1", "--content-dir", content.string(), "--data-dir",
                                                      (scratch.Path() / "data").string()});
    EXPECT_EQ(run.exitCode, 0) << LastLines(run.err, 12);
    EXPECT_NE(run.out.find("levels: 1 (won 0, lost 1)"), std::string::npos) << run.out;
}

}  // namespace
