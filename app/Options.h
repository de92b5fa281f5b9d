// The command line of the vaultrun executable, parsed into plain values.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// The range of --fixed-dt, in seconds.
inline constexpr double kMinFixedDt = 0.001;
inline constexpr double kMaxFixedDt = 0.25;

// The range of each side of --window-size, in pixels.
inline constexpr int kMinWindowSide = 64;
inline constexpr int kMaxWindowSide = 8192;

struct PlayOptions {
    bool headless = false;
    bool autoplay = false;
    int levels = 0;  // 0: no limit
    uint64_t seed = 1;
    double fixedDt = 1.0 / 60.0;
    int64_t maxFrames = 0;  // 0: no limit
    std::string eventsOut;
    std::string logOut;
    std::string remoteConfig;
    std::string screenshotDir;
    std::string analyticsUrl;
    std::string analyticsKey;
    std::string geoUrl;
    bool offline = false;
    // Debug-console commands run once the boot has registered its options, in order.
    std::vector<std::string> debugCommands;
    std::string recordInput;
    std::string replay;
    // 0: the default size (540x960).
    int windowWidth = 0;
    int windowHeight = 0;
};

struct PrefsOptions {
    std::string action;  // list | get | set
    std::string key;
    std::string value;
    std::string type;  // int | float | string; empty: guess from the value
};

struct LevelgenOptions {
    std::string kinds;  // "Road,Gates,Road,Finish"
    int seed = 1;
    std::filesystem::path out;
};

struct CommonOptions {
    std::filesystem::path dataDir;
    std::filesystem::path contentDir;
};

// $XDG_DATA_HOME/vaultrun, else ~/.local/share/vaultrun.
std::filesystem::path DefaultDataDir();
std::filesystem::path DefaultContentDir();

// "WxH" with both sides in range.
bool ParseWindowSize(std::string_view text, int& width, int& height);

int RunPlay(const PlayOptions& play, const CommonOptions& common);
int RunPrefs(const PrefsOptions& prefs, const CommonOptions& common);
// Exit 0 when every entry reads, the flow graph and every configuration load and every level catalogue is
// playable; else one line per problem (the same check `play` refuses content by).
int RunCheckContent(const CommonOptions& common);

// Writes one generated level file; exit 2, with one line naming the fault and nothing written, on bad kinds
// or unusable segment templates.
int RunLevelgen(const LevelgenOptions& levelgen, const CommonOptions& common);

// Exit codes: 0 normal end, 1 a failed operation, 2 bad usage or an unusable environment.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

}  // namespace app
