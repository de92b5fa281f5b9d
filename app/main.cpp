// vaultrun: play the game (window or headless), edit stored prefs, check content.
#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

#include "Options.h"

namespace app {

// Picks the first base that is set: XDG_DATA_HOME, then HOME, then the working directory. An empty
// variable counts as unset, since it would otherwise give a relative path. With only HOME=/home/u
// the result is /home/u/.local/share/vaultrun. The path is only computed here, not created.
std::filesystem::path DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "vaultrun";
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::filesystem::path(home) / ".local" / "share" / "vaultrun";
    }
    return std::filesystem::current_path() / ".vaultrun";
}

// Splits at the first x and parses each side, so "720x1280" gives 720 and 1280, while "720x1280x2"
// fails because "1280x2" is not a whole number. On false the outputs may already have changed
// ("720x" still stores 720 in width), so use them only after true.
bool ParseWindowSize(std::string_view text, int& width, int& height) {
    const size_t x = text.find('x');
    if (x == std::string_view::npos) return false;
    // from_chars stops at the first character that is not part of the number and still reports
    // success, so the end check is what refuses "720px". An empty side or a value too big for int
    // comes back as a failure.
    auto number = [](std::string_view part, int& out) {
        const auto [end, failure] = std::from_chars(part.data(), part.data() + part.size(), out);
        return failure == std::errc() && end == part.data() + part.size() && out >= kMinWindowSide &&
               out <= kMaxWindowSide;
    };
    return number(text.substr(0, x), width) && number(text.substr(x + 1), height);
}

std::filesystem::path DefaultContentDir() {
    return VAULTRUN_CONTENT_DIR;
}

}  // namespace app

int main(int argc, char** argv) {
    using namespace app;
    CLI::App cli{"Vaultrun: a casual runner on the Tolmo framework"};
    // Exactly one subcommand must be given. The dispatch at the end of main relies on it: whatever
    // is not play, check-content or levelgen has to be prefs.
    cli.require_subcommand(1);

    // One line for every refused flag, as for every other usage fault.
    cli.failure_message(
        [](const CLI::App*, const CLI::Error& e) { return std::string("vaultrun: ") + e.what() + " (see --help)\n"; });
    // A validator returns the error text, and an empty string means the value is accepted.
    const CLI::Validator nonEmpty(
        [](std::string& text) { return text.empty() ? std::string("must name a directory") : std::string(); }, "DIR");

    CommonOptions common;
    // Several subcommands write to these two strings. They cannot clash, because one run parses a
    // single top-level subcommand, and empty afterwards means the default directory applies.
    std::string dataDir;
    std::string contentDir;

    PlayOptions play;
    CLI::App* playCmd = cli.add_subcommand("play", "Play the game in a window, or headless");
    playCmd->add_flag("--headless", play.headless, "Run without a window at a fixed time step");
    playCmd->add_flag("--autoplay", play.autoplay, "Let the deterministic bot play");
    playCmd->add_option("--levels", play.levels, "Stop after this many levels")->check(CLI::NonNegativeNumber);
    playCmd->add_option("--seed", play.seed, "Random seed");
    // A longer frame would ask each looping animation for thousands of loops at once, a shorter one would
    // round to nothing and the game would never move on.
    const CLI::Validator frameSeconds(
        [](std::string& text) {
            // The whole text must be one number: "0.016s" is refused for its tail, and so is
            // "1/60", where parsing stops at the slash. Writing the range as two comparisons that
            // must hold also refuses "nan", for which both are false.
            double seconds = 0;
            const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), seconds);
            if (failure == std::errc() && end == text.data() + text.size() && seconds >= kMinFixedDt &&
                seconds <= kMaxFixedDt) {
                return std::string();
            }
            return std::string("must be a number of seconds from 0.001 to 0.25");
        },
        "SECONDS");
    playCmd->add_option("--fixed-dt", play.fixedDt, "Seconds per headless frame, from 0.001 to 0.25 (default 1/60)")
        ->check(frameSeconds);
    playCmd->add_option("--max-frames", play.maxFrames, "Stop after this many frames")->check(CLI::NonNegativeNumber);
    playCmd->add_option("--events-out", play.eventsOut, "Write sent analytics events as JSON lines");
    playCmd->add_option("--log-out", play.logOut, "Also write the log to this file");
    playCmd->add_option("--remote-config", play.remoteConfig, "Remote configuration file or URL");
    playCmd->add_option("--screenshot-dir", play.screenshotDir, "Save screenshots here");
    // Given empty (an unset variable in a script) they would quietly mean "no collector".
    const CLI::Validator given(
        [](std::string& text) { return text.empty() ? std::string("must not be empty") : std::string(); }, "TEXT");
    playCmd->add_option("--analytics-url", play.analyticsUrl, "Analytics collector URL")->check(given);
    playCmd->add_option("--analytics-key", play.analyticsKey, "Analytics API key")->check(given);
    playCmd->add_option("--geo-url", play.geoUrl, "Geo lookup URL");
    playCmd->add_flag("--offline", play.offline, "Treat the network as unreachable");
    playCmd->add_option("--data-dir", dataDir, "Directory of prefs.sqlite3")->check(nonEmpty);
    // Each --debug takes a single value, so an argument following it is not swallowed as another
    // command.
    playCmd->add_option("--debug", play.debugCommands, "Run a debug-console command after boot: Category/Name[=value]")
        ->allow_extra_args(false);
    playCmd->add_option("--record-input", play.recordInput, "Record the session's input to this file (JSON lines)");
    playCmd->add_option("--replay", play.replay, "Replay a recorded session and compare its final state");
    // Kept as text during parsing: the validator below only tests it and drops its numbers, and
    // the real conversion into the play options comes after the parse.
    std::string windowSize;
    const CLI::Validator widthByHeight(
        [](std::string& text) {
            int width = 0;
            int height = 0;
            return ParseWindowSize(text, width, height) ? std::string() : std::string("must be WxH, e.g. 720x1280");
        },
        "WxH");
    playCmd->add_option("--window-size", windowSize, "Window (or off-screen) size, e.g. 720x1280")
        ->check(widthByHeight);
    playCmd->add_option("--content-dir", contentDir, "The game's content directory");

    PrefsOptions prefs;
    CLI::App* prefsCmd = cli.add_subcommand("prefs", "List, read or write the stored prefs");
    // One of list, get or set is required, so the action is always filled in before RunPrefs.
    prefsCmd->require_subcommand(1);
    CLI::App* prefsList = prefsCmd->add_subcommand("list", "List every key with its type and value");
    CLI::App* prefsGet = prefsCmd->add_subcommand("get", "Print the value of a key");
    prefsGet->add_option("key", prefs.key, "Key")->required();
    CLI::App* prefsSet = prefsCmd->add_subcommand("set", "Store a value under a key");
    prefsSet->add_option("key", prefs.key, "Key")->required();
    prefsSet->add_option("value", prefs.value, "Value")->required();
    // The match is case-sensitive, so "Int" is refused. Without the flag prefs.type keeps its
    // initial value.
    prefsSet->add_option("--type", prefs.type, "int, float or string")
        ->check(CLI::IsMember({"int", "float", "string"}));
    // An option belongs to the command it is registered on, so it is added to prefs and to each
    // action. Both "prefs --data-dir d list" and "prefs list --data-dir d" then work.
    for (CLI::App* c : {prefsCmd, prefsList, prefsGet, prefsSet}) {
        c->add_option("--data-dir", dataDir, "Directory of prefs.sqlite3")->check(nonEmpty);
    }

    CLI::App* checkCmd = cli.add_subcommand("check-content", "Load and validate every configuration and level");
    checkCmd->add_option("--content-dir", contentDir, "The game's content directory");

    LevelgenOptions levelgen;
    CLI::App* levelgenCmd = cli.add_subcommand("levelgen", "Lay out a level from the segment templates and write it");
    levelgenCmd->add_option("--kinds", levelgen.kinds, "Segment kinds in track order, e.g. Road,Gates,Road,Finish")
        ->required();
    levelgenCmd->add_option("--seed", levelgen.seed, "Seed of the template choice");
    levelgenCmd->add_option("--out", levelgen.out, "The level file to write")->required();
    levelgenCmd->add_option("--content-dir", contentDir, "The game's content directory");

    try {
        // The options are bound by reference, so the variables above get their values during this
        // call and must outlive it.
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // A request for help also arrives as a ParseError, with exit code 0. exit() prints the
        // help or the failure line and returns the code; every nonzero one becomes kExitUsage.
        const int code = cli.exit(e);
        return code == 0 ? kExitOk : kExitUsage;
    }

    // Defaults are worked out only after parsing, when it is known whether a directory was given.
    common.dataDir = dataDir.empty() ? DefaultDataDir() : std::filesystem::path(dataDir);
    common.contentDir = contentDir.empty() ? DefaultContentDir() : std::filesystem::path(contentDir);

    if (playCmd->parsed()) {
        // The result can be ignored because the validator has already accepted this same text.
        // Without the flag the play options keep their own width and height.
        if (!windowSize.empty()) ParseWindowSize(windowSize, play.windowWidth, play.windowHeight);
        return RunPlay(play, common);
    }
    if (checkCmd->parsed()) return RunCheckContent(common);
    if (levelgenCmd->parsed()) return RunLevelgen(levelgen, common);
    // At most one of these three matches, as the prefs command accepts a single action.
    if (prefsList->parsed()) prefs.action = "list";
    if (prefsGet->parsed()) prefs.action = "get";
    if (prefsSet->parsed()) prefs.action = "set";
    return RunPrefs(prefs, common);
}
