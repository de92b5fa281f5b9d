/*
 * Runs the vaultrun executable through the shell and checks the screenshots it writes, as well as
 * its refusal of bad screenshot directories and window sizes. Play starts the program with SDL's
 * off-screen drivers and gives back its exit code and stderr, which it collects in a file in the
 * test's scratch directory. The images are then read back in two ways: the PNG header gives the
 * size, and the decoded pixels show whether the picture is more than one flat colour. Each run
 * gets a scratch directory of its own, so images and data of one case cannot pass for those of
 * another.
 */
#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

struct PlayRun {
    int exitCode = -1;
    std::string err;
};

// Binary mode matters because PNG files are read through this as well as text. A file that cannot
// be opened gives an empty string.
std::string ReadFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// `vaultrun play <args>` with SDL's off-screen video driver and a fresh data directory.
PlayRun Play(const std::string& args, const fs::path& scratch) {
    const fs::path err = scratch / "err";
    const std::string command = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" + std::string(VAULTRUN_APP_PATH) +
                                "' play --data-dir '" + (scratch / "data").string() + "' " + args + " >/dev/null 2>'" +
                                err.string() + "'";
    // std::system returns a wait status, not the exit code itself. A run ended by a signal becomes
    // -1, which matches neither the 0 nor the 2 that the tests expect.
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(err)};
}

struct PngSize {
    uint32_t width = 0;
    uint32_t height = 0;
};

// The size from the header chunk, or zeros when the file is not a PNG.
PngSize ReadPngSize(const fs::path& path) {
    const std::string bytes = ReadFile(path);
    static const std::string kSignature = "\x89PNG\r\n\x1a\n";
    // 24 bytes reach just to the end of the height: 8 of signature, 4 of chunk length, 4 of
    // "IHDR", then 4 each for width and height. That puts the name at 12 and the two numbers at 16
    // and 20.
    if (bytes.size() < 24 || bytes.compare(0, kSignature.size(), kSignature) != 0 || bytes.substr(12, 4) != "IHDR")
        return {};
    // PNG numbers have their highest byte first: 00 00 02 1C gives 0x21C, which is 540. The cast
    // to unsigned char keeps bytes from 0x80 up from being extended with sign bits.
    auto word = [&bytes](size_t at) {
        uint32_t v = 0;
        for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    return {word(16), word(20)};
}

// How many colours the image has, counted up to `enough`; 0 when it cannot be read.
size_t Colours(const fs::path& path, size_t enough) {
    int width = 0;
    int height = 0;
    int channels = 0;
    // The final 4 asks for RGBA whatever the file holds, so the loop can step four bytes per
    // pixel.
    unsigned char* pixels = stbi_load(path.string().c_str(), &width, &height, &channels, 4);
    if (!pixels) return 0;
    std::set<uint32_t> colours;
    // The loop stops once enough colours are found, so with a limit of 2 only a flat image is read
    // to its end.
    for (size_t i = 0; i < static_cast<size_t>(width) * static_cast<size_t>(height) && colours.size() < enough; ++i) {
        const unsigned char* p = pixels + i * 4;
        colours.insert(uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24);
    }
    stbi_image_free(pixels);
    return colours.size();
}

TEST(PlayScreenshotTest, LoadingMenuAndLastFrameAreWrittenHeadlessAndInAnOffscreenWindowAtTheWindowsSize) {
    struct Case {
        const char* name;
        const char* args;
        uint32_t width;
        uint32_t height;
    };
    const Case cases[] = {
        {"headless", "--headless --max-frames 90", 540, 960},
        {"window on the off-screen driver", "--max-frames 60", 540, 960},
        {"headless at another size", "--headless --max-frames 90 --window-size 720x1280", 720, 1280},
        {"window at another size", "--max-frames 60 --window-size 1280x720", 1280, 720},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir scratch;
        const fs::path shots = scratch.Path() / "shots" / "nested";  // made when missing
        const PlayRun run = Play(std::string(c.args) + " --screenshot-dir '" + shots.string() + "'", scratch.Path());
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.err.find("Screenshot written: " + (shots / "menu.png").string()), std::string::npos) << run.err;
        for (const char* file : {"loading.png", "menu.png", "last-frame.png"}) {
            SCOPED_TRACE(file);
            // A missing or unreadable file counts 0 colours and a flat one counts 1, so both fail
            // here.
            EXPECT_GT(Colours(shots / file, 2), 1u) << "not blank";
            const PngSize size = ReadPngSize(shots / file);
            EXPECT_EQ(size.width, c.width);
            EXPECT_EQ(size.height, c.height);
        }
    }
}

TEST(PlayScreenshotTest, AnUnusableScreenshotDirectoryIsOneLineAndExitCodeTwo) {
    testing_support::TempDir scratch;
    const fs::path file = scratch.Path() / "taken";
    // The temporary stream is closed at the end of this statement, so the file is on disk before
    // the program starts.
    std::ofstream(file) << "not a directory";
    const PlayRun run = Play("--headless --max-frames 5 --screenshot-dir '" + file.string() + "'", scratch.Path());
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("screenshot directory"), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
}

}  // namespace

namespace {

TEST(PlayScreenshotTest, AWindowSizeThatIsNotWidthByHeightInRangeIsOneLineAndExitCodeTwo) {
    // 63 and 8193 are refused for their size alone, as their form is right. The others have a part
    // missing, a part too many, or something that is not a positive number.
    for (const char* size : {"720", "720x", "x1280", "0x960", "63x960", "540x8193", "540x960x2", "a x b", "-540x960"}) {
        SCOPED_TRACE(size);
        testing_support::TempDir scratch;
        const PlayRun run = Play(std::string("--headless --max-frames 5 --window-size '") + size + "'", scratch.Path());
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find("--window-size"), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
}

}  // namespace
