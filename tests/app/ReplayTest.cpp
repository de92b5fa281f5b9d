// Recorded sessions: a window session of the bot playing a level, recorded off-screen, replays headless to
// the same final state; the same input a frame off does not; files that are not whole recordings of this
// content are refused with one line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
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
using testing_support::Lines;
using testing_support::ShellQuote;

// Each line gets its own newline, the last one too, and an empty list leaves an empty file. An
// existing file is replaced, so one path can serve many cases.
void WriteLines(const fs::path& path, const std::vector<std::string>& lines) {
    std::ofstream out(path, std::ios::binary);
    for (const std::string& line : lines) out << line << '\n';
}

// No data directory is passed, so the replay has to work from what the recording holds.
testing_support::VaultrunRun Replay(const fs::path& file) {
    return testing_support::RunVaultrun("play --headless --replay " + ShellQuote(file.string()));
}

// One recording for the whole suite: the bot's level in an off-screen window takes its real time.
class ReplayTest : public ::testing::Test {
protected:
    // googletest calls this once, before the first test of the suite. The scratch directory has to
    // be made first, because Recorded() builds its path from it. The outcome is only stored here
    // and is checked in SetUp.
    static void SetUpTestSuite() {
        s_scratch = new testing_support::TempDir();
        const fs::path data = s_scratch->Path() / "data";
        s_run = new testing_support::VaultrunRun(testing_support::RunVaultrun(
            "play --autoplay --levels 1 --data-dir " + ShellQuote(data.string()) + " --record-input " +
                ShellQuote(Recorded().string()) + " --screenshot-dir " + ShellQuote((s_scratch->Path() / "S").string()),
            "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy"));
    }
    static void TearDownTestSuite() {
        delete s_run;
        delete s_scratch;
    }
    static fs::path Recorded() { return s_scratch->Path() / "session.jsonl"; }
    fs::path Scratch(const std::string& name) const { return s_scratch->Path() / name; }
    // A fatal failure in SetUp keeps the test body from running, so the tests can rely on a
    // finished recording.
    void SetUp() override { ASSERT_EQ(s_run->exitCode, 0) << s_run->err; }

    static testing_support::TempDir* s_scratch;
    static testing_support::VaultrunRun* s_run;
};
testing_support::TempDir* ReplayTest::s_scratch = nullptr;
testing_support::VaultrunRun* ReplayTest::s_run = nullptr;

TEST_F(ReplayTest, AWindowSessionOfTheBotReplaysHeadlessToTheSameFinalState) {
    const std::vector<std::string> lines = Lines(testing_support::ReadFile(Recorded()));
    // The size is asserted before front() and back() are used, which need at least one line.
    ASSERT_GT(lines.size(), 100u);
    const json header = json::parse(lines.front());
    EXPECT_EQ(header["vaultrun-input"], 1);
    EXPECT_EQ(header["timeSteps"], "recorded");
    EXPECT_EQ(header["dataDirEmpty"], true);
    const json end = json::parse(lines.back());
    ASSERT_TRUE(end.contains("end"));
    // The file is a header line, one line for each frame and an end line. A file of 102 lines
    // therefore has to report 100 frames.
    EXPECT_EQ(end["end"]["frames"], lines.size() - 2);
    bool levelStarted = false;
    // Each record is an array whose first element is text, and the level's start event is searched
    // for inside that text.
    for (const json& record : end["end"]["records"]) {
        levelStarted = levelStarted || record[0].get<std::string>().find("game_start_level") != std::string::npos;
    }
    EXPECT_TRUE(levelStarted) << "the state compared holds what the services sent";

    const auto replay = Replay(Recorded());
    EXPECT_EQ(replay.exitCode, 0) << replay.err;
    EXPECT_EQ(replay.out, "replay: final state matches\n") << replay.err;
}

TEST_F(ReplayTest, TheFirstLiftMovedByOneFrameReplaysToADifferentState) {
    std::vector<std::string> lines = Lines(testing_support::ReadFile(Recorded()));
    // The first lift (a button is clicked on it), taken out of its frame and put first into the next one.
    bool moved = false;
    for (size_t i = 1; i + 2 < lines.size() && !moved; ++i) {
        json frame = json::parse(lines[i]);
        if (!frame.contains("e")) continue;
        json& events = frame["e"];
        const auto press = std::find_if(events.begin(), events.end(), [](const json& e) { return e["k"] == "up"; });
        if (press == events.end()) continue;
        // The event is copied before the erase, which invalidates the iterator to it.
        const json event = *press;
        events.erase(press);
        // A frame without events has no "e" at all in the recording, so an emptied list is removed
        // to keep that form.
        if (events.empty()) frame.erase("e");
        json next = json::parse(lines[i + 1]);
        if (!next.contains("e")) next["e"] = json::array();
        // Going in at the front keeps the lift ahead of the events that the next frame already
        // had.
        next["e"].insert(next["e"].begin(), event);
        lines[i] = frame.dump();
        lines[i + 1] = next.dump();
        moved = true;
    }
    ASSERT_TRUE(moved) << "the bot pressed";
    const fs::path file = Scratch("moved.jsonl");
    WriteLines(file, lines);
    const auto replay = Replay(file);
    // A replay that ends differently exits with 1, which sets it apart from the 2 of a file that
    // is refused.
    EXPECT_EQ(replay.exitCode, 1) << replay.err;
    EXPECT_EQ(replay.out.rfind("replay: final state differs, first at ", 0), 0u) << replay.out;
    EXPECT_EQ(std::count(replay.out.begin(), replay.out.end(), '\n'), 1) << replay.out;
}

TEST_F(ReplayTest, AFileThatIsNotAWholeRecordingOfThisContentIsOneLineAndExitCodeTwo) {
    const std::string whole = testing_support::ReadFile(Recorded());
    std::vector<std::string> lines = Lines(whole);
    // Gives the whole recording with only its header changed. It works on a copy, so the cases do
    // not affect each other.
    auto header = [&](auto change) {
        std::vector<std::string> copy = lines;
        json h = json::parse(copy.front());
        change(h);
        copy.front() = h.dump();
        return copy;
    };
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        const char* says;
    };
    // The first frame's line replaced by one edited by hand (its count of frames stays right).
    auto frame = [&](const char* line) {
        std::vector<std::string> copy = lines;
        copy.at(1) = line;
        return copy;
    };
    // All frames are still there and only the end line is gone, so its absence alone must be
    // enough for the refusal.
    std::vector<std::string> withoutEnd(lines.begin(), lines.end() - 1);
    std::vector<std::string> cutInALine(lines.begin(), lines.begin() + static_cast<long>(lines.size() / 2));
    cutInALine.back().resize(cutInALine.back().size() / 2);
    // The edited frames are valid JSON, so they must be refused for their values. A time step of
    // 10000 seconds is nearly three hours, and 1e39 fits a double but not a float. The recording
    // that is not one is a line of valid JSON without the header's fields.
    const Case cases[] = {
        {"no end line", withoutEnd, "cut short"},
        {"cut inside a line", cutInALine, "cut short"},
        {"another content digest", header([](json& h) { h["content"] = "0123456789abcdef"; }), "other content"},
        {"another format version", header([](json& h) { h["vaultrun-input"] = 2; }), "format version 2"},
        {"not a recording", {R"({"t": 0.0, "service": "firebase", "name": "x"})"}, "not a recording"},
        {"an empty file", {}, "not a recording"},
        {"a time step of hours", frame(R"({"dt": 10000.0})"), "a time step out of range"},
        {"a time step beyond any float", frame(R"({"dt": 1e300})"), "a time step out of range"},
        {"a window resized beyond any screen", frame(R"({"dt": 0.01, "e": [{"k": "size", "x": 1e12, "y": 100}]})"),
         "a size"},
        {"a window resized to nothing", frame(R"({"dt": 0.01, "e": [{"k": "size", "x": 0, "y": 0}]})"),
         "a size out of range"},
        {"a press beyond any float", frame(R"({"dt": 0.01, "e": [{"k": "down", "x": 1e39, "y": 5}]})"),
         "a position out of range"},
        {"a screen of no size", header([](json& h) {
             h["screen"] = {0, 0};
         }),
         "a size out of range"},
        {"a screen larger than a window may start", header([](json& h) {
             // Only the width is out of range here, since 960 is a height that other runs start
             // with.
             h["screen"] = {100000, 960};
         }),
         "a size out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = Scratch("refused.jsonl");
        WriteLines(file, c.lines);
        const auto replay = Replay(file);
        EXPECT_EQ(replay.exitCode, 2);
        // A refused file gets no verdict on stdout, neither a match nor a difference.
        EXPECT_EQ(replay.out, "");
        EXPECT_EQ(std::count(replay.err.begin(), replay.err.end(), '\n'), 1) << replay.err;
        EXPECT_NE(replay.err.find(c.says), std::string::npos) << replay.err;
    }
}

TEST(ReplayHeadlessTest, ASessionOnAPlayedDataDirectoryReplaysFromItsSnapshot) {
    testing_support::TempDir scratch;
    const std::string data = ShellQuote((scratch.Path() / "data").string());
    const fs::path file = scratch.Path() / "second.jsonl";
    // The first session leaves progress behind; the second, recorded on top of it, depends on it.
    ASSERT_EQ(testing_support::RunVaultrun("play --headless --autoplay --levels 1 --data-dir " + data).exitCode, 0);
    // Uses the same data directory as the run before it, so it starts from the progress stored
    // there.
    const auto recorded = testing_support::RunVaultrun("play --headless --autoplay --levels 1 --data-dir " + data +
                                                       " --record-input " + ShellQuote(file.string()));
    ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
    const json header = json::parse(Lines(testing_support::ReadFile(file)).front());
    EXPECT_EQ(header["dataDirEmpty"], false);
    // A headless session steps by a fixed time, where the window session of the suite above has
    // "recorded" here.
    EXPECT_EQ(header["timeSteps"], "fixed");
    // The header carries the stored values the session started from, and after a first run there
    // must be some.
    ASSERT_TRUE(header["prefs"].is_array());
    EXPECT_FALSE(header["prefs"].empty());

    const auto replay = Replay(file);
    EXPECT_EQ(replay.exitCode, 0) << replay.err;
    EXPECT_EQ(replay.out, "replay: final state matches\n");
    const auto again = testing_support::RunVaultrun("prefs list --data-dir " + data);
    EXPECT_EQ(again.exitCode, 0) << "the replay left the recorded data directory alone";
}

}  // namespace

namespace {

// Recording changes nothing the services send: the events log of a recorded session is a plain run's of the
// same seed (but for the device, which a plain run draws afresh and a session takes from its seed), and its
// replay writes the same log again.
TEST(ReplayHeadlessTest, ARecordedSessionAndItsReplayWriteThePlainRunsEventsLog) {
    testing_support::TempDir scratch;
    // Runs one session with a fixed seed and returns its events log as text. The name keeps the
    // logs of the three runs apart. The exit code is checked with EXPECT, as the lambda returns a
    // value.
    auto run = [&](const std::string& name, const std::string& args) {
        const fs::path events = scratch.Path() / (name + ".jsonl");
        const auto result = testing_support::RunVaultrun("play --headless --seed 7 --events-out " +
                                                         ShellQuote(events.string()) + " " + args);
        EXPECT_EQ(result.exitCode, 0) << name << ": " << result.err;
        return testing_support::ReadFile(events);
    };
    // The leading space lets the result be appended straight after other arguments.
    auto dataDir = [&](const std::string& name) {
        return " --data-dir " + ShellQuote((scratch.Path() / name).string());
    };
    const fs::path file = scratch.Path() / "session.jsonl";
    // The plain and the recorded run each get their own empty data directory. In a shared one the
    // second run would start from the first one's progress and its log could differ.
    const std::string plain = run("plain", "--autoplay --levels 1" + dataDir("plain"));
    const std::string recorded =
        run("recorded", "--autoplay --levels 1 --record-input " + ShellQuote(file.string()) + dataDir("recorded"));
    const std::string replayed = run("replayed", "--replay " + ShellQuote(file.string()));
    // These two are compared unmasked, so the replay has to repeat the device of the recording as
    // well.
    EXPECT_EQ(replayed, recorded);
    // The device is matched by its form, 32 lowercase hex digits, and replaced by the same word in
    // both logs.
    const std::regex device("[0-9a-f]{32}");
    const std::string plainLines = std::regex_replace(plain, device, "<device>");
    // Makes sure the level was completed, so that two logs which broke off early cannot pass as
    // equal.
    EXPECT_NE(plainLines.find("game_complete_level"), std::string::npos) << plain;
    EXPECT_EQ(std::regex_replace(recorded, device, "<device>"), plainLines);
}

TEST(ReplayHeadlessTest, RecordAndReplayFlagsThatCannotWorkAreOneLineAndExitCodeTwo) {
    testing_support::TempDir scratch;
    const std::string data = " --data-dir " + ShellQuote((scratch.Path() / "data").string());
    // The directory "no" is not made by the test, so this path can be neither read nor written.
    const std::string missing = ShellQuote((scratch.Path() / "no" / "such.jsonl").string());
    struct Case {
        std::string args;
        const char* says;
    };
    // The same missing path is used throughout. Where a second flag does not go with it, the
    // message must be about that flag and not about the file, so the combination has to be checked
    // before the file is opened.
    const Case cases[] = {
        {"--record-input " + missing, "cannot write the recording"},
        {"--replay " + missing, "cannot read"},
        {"--replay " + missing + " --autoplay", "leave out --autoplay"},
        {"--replay " + missing + " --debug Game/UserSave", "leave out"},
        {"--record-input " + missing + " --geo-url http://127.0.0.1:9/geo", "keep no network answers"},
        {"--replay " + missing + " --remote-config http://127.0.0.1:9/rc", "keep no network answers"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const auto run = testing_support::RunVaultrun("play --headless --max-frames 5" + data + " " + c.args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    }
}

}  // namespace
