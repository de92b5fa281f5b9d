// The level tools of the vaultrun executable: levelgen writes the same file for the same seed (the shipped
// levels are what it writes), refuses bad kinds and unusable templates with one line naming the kind and
// writes nothing; check-content names each fault that keeps a level from being played.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "support/Content.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

using testing_support::CopyContent;
using testing_support::EditJson;
using testing_support::ReadFile;
using ToolRun = testing_support::VaultrunRun;

ToolRun Vaultrun(const std::string& args, const fs::path& /*scratch*/) {
    return testing_support::RunVaultrun(args);
}

// Both paths are single-quoted, so a space in a directory name stays inside one argument. The
// kinds go in bare and so have to be one comma-separated word, such as Road,Gates,Road,Finish.
std::string Levelgen(const std::string& kinds, int seed, const fs::path& out, const fs::path& content) {
    return "levelgen --content-dir '" + content.string() + "' --kinds " + kinds + " --seed " + std::to_string(seed) +
           " --out '" + out.string() + "'";
}

// Seed 101 is run twice into different files and compared byte for byte, then compared with the
// shipped level_01. A change to the generator, the templates or the output format therefore fails
// here until the shipped levels are generated again.
TEST(LevelgenTest, TheSameSeedWritesTheSameBytesAndTheShippedLevelsAreWhatItWrites) {
    testing_support::TempDir scratch;
    const fs::path content = VAULTRUN_CONTENT_DIR;
    const ToolRun first =
        Vaultrun(Levelgen("Road,Gates,Road,Finish", 101, scratch.Path() / "a.json", content), scratch.Path());
    // A failed run ends the test here, since comparing files that were never written would say
    // nothing about the generator.
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const ToolRun second =
        Vaultrun(Levelgen("Road,Gates,Road,Finish", 101, scratch.Path() / "b.json", content), scratch.Path());
    ASSERT_EQ(second.exitCode, 0) << second.err;
    const std::string written = ReadFile(scratch.Path() / "a.json");
    EXPECT_EQ(written, ReadFile(scratch.Path() / "b.json"));
    EXPECT_EQ(written, ReadFile(content / "levels" / "level_01.level.json"))
        << "content/generate-levels makes level_01 with these kinds and seed; regenerate the levels";
    // The kinds stay the same and only the seed moves to 102. Without this run a generator that
    // ignored its seed would pass the comparisons above.
    const ToolRun other =
        Vaultrun(Levelgen("Road,Gates,Road,Finish", 102, scratch.Path() / "c.json", content), scratch.Path());
    ASSERT_EQ(other.exitCode, 0) << other.err;
    EXPECT_NE(written, ReadFile(scratch.Path() / "c.json")) << "another seed, another choice of templates";
}

TEST(LevelgenTest, BadKindsAndUnusableTemplatesAreOneLineNamingTheKindAndNothingIsWritten) {
    testing_support::TempDir scratch;
    // The cases rewrite the platform catalogue, so they work on a copy and the shipped content
    // stays as it is.
    const fs::path content = CopyContent(scratch.Path());
    const fs::path platforms = content / "platforms" / "LevelPlatforms.json";
    // A null breakTemplates means the kinds list is itself the fault and the catalogue stays good.
    // Otherwise the function damages the catalogue before the run.
    struct Case {
        const char* name;
        const char* kinds;
        std::function<void(json&)> breakTemplates;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"an unknown kind", "Road,Bridge,Finish", nullptr, "unknown segment kind 'Bridge'"},
        {"a template missing from the catalogue", "Road,Gates,Finish",
         [](json& p) { p["GatesPlatforms"].push_back("GatesZ"); }, "segment kind Gates template: 'GatesZ' is not in"},
        {"an empty template array", "Road,Empty,Finish", [](json& p) { p["EmptyPlatforms"] = json::array(); },
         "segment kind Empty has no templates"},
        // A track that cannot end: the run would never finish.
        {"a road alone", "Road", nullptr,
         "the track ends in a Road segment; its last segment must be a Finish, or the run never ends"},
        {"gates last", "Road,Gates", nullptr,
         "the track ends in a Gates segment; its last segment must be a Finish, or the run never ends"},
        {"a finish before the road", "Finish,Road", nullptr,
         "the track ends in a Road segment; its last segment must be a Finish, or the run never ends"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Kept before the edit so that the end of the loop can put it back. Otherwise GatesZ from
        // the second case would still be listed when the later cases use Gates.
        const std::string original = ReadFile(platforms);
        // A std::function made from nullptr is empty and tests false; calling it would throw.
        if (c.breakTemplates) EditJson(platforms, c.breakTemplates);
        const fs::path out = scratch.Path() / "level.json";
        const ToolRun run = Vaultrun(Levelgen(c.kinds, 1, out, content), scratch.Path());
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // One newline in the whole of stderr means one complete line, so a second message or a
        // missing line end fails.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        // The cases share this output path, so a file left behind by one of them would fail the
        // ones after it too.
        EXPECT_FALSE(fs::exists(out));
        EXPECT_FALSE(fs::exists(out.string() + ".tmp"));
        // The temporary stream is closed at the end of this statement, so the restored text is on
        // disk before the next case reads it.
        std::ofstream(platforms) << original;
    }
}

// Several faults are put into one level and a single run has to report them all, which shows that
// the check goes on after the first fault it finds.
TEST(CheckContentLevelsTest, EachFaultThatKeepsALevelFromBeingPlayedIsOneLine) {
    testing_support::TempDir scratch;
    const fs::path content = CopyContent(scratch.Path());
    EditJson(content / "levels" / "level_02.level.json", [](json& level) {
        // These are references into the document, so the assignments below change the level that
        // EditJson was given and not a copy.
        json& params = level["components"][0]["params"];
        params["roadPositions"] = json::array({json::array({0, 0, 0})});
        // The thresholds 300, 200, 0 give three faults: 200 is below 300, 0 is not positive, and 0
        // is also below 200.
        params["meshesInfo"] = json::array({{{"meshReference", "PlayerLookRich"}, {"boundaryMoneyValue", 300}},
                                            {{"meshReference", "PlayerLookRicher"}, {"boundaryMoneyValue", 200}},
                                            {{"meshReference", "PlayerLookRicher"}, {"boundaryMoneyValue", 0}}});
        // The finish segment's first set loses its area.
        for (json& segment : level["children"][2]["children"]) {
            for (json& child : segment["children"]) {
                // Only the set with this name is emptied; the other finish sets keep their areas
                // and must not be reported.
                if (child["name"] == "FinishLow") child["children"] = json::array();
            }
        }
    });
    const ToolRun run = Vaultrun("check-content --content-dir '" + content.string() + "'", scratch.Path());
    // Faults in the content exit with 1, whereas the arguments and templates that levelgen refuses
    // exit with 2.
    EXPECT_EQ(run.exitCode, 1);
    const std::string prefix = "vaultrun check-content: LevelsConfig 'LevelsConfig': level asset 'Level02': ";
    for (const std::string& fault :
         {std::string("the track has 1 road position; it needs at least 2 to reach an end"),
          std::string("look threshold 2 (200) is below the one before (300); thresholds must ascend"),
          std::string("look threshold 3 is 0; thresholds must be positive"),
          std::string("look threshold 3 (0) is below the one before (200); thresholds must ascend"),
          std::string("finish set 'FinishLow' has no follower bounds of positive area")}) {
        EXPECT_NE(run.err.find(prefix + fault), std::string::npos) << fault << "\n" << run.err;
    }
    // One road fault, three threshold faults and one finish fault make five lines. With each text
    // found above, this count rules out any further message.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 5) << run.err;
    EXPECT_EQ(run.err.find("Level01"), std::string::npos) << "the other levels are good";
}

}  // namespace
