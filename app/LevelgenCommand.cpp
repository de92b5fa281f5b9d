// `vaultrun levelgen`: the level generator as an authoring tool. It lays a level out of the content's
// segment templates in a world of its own and writes the level file; the same kinds and seed write the
// same bytes.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "Options.h"
#include "game/GameTypes.h"
#include "game/generation/LevelFile.h"
#include "platform/assets/AssetCatalog.h"
#include "platform/assets/AssetSystem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace app {

namespace {

int Fail(const std::string& message) {
    std::fprintf(stderr, "vaultrun levelgen: %s\n", message.c_str());
    return kExitUsage;
}

// Written beside the target and renamed over it, so a failed write leaves nothing behind.
bool WriteFile(const std::filesystem::path& path, const std::string& text, std::string& error) {
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    const std::filesystem::path temporary = path.string() + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file << text;
        if (!file) {
            error = "cannot write " + temporary.string();
            std::filesystem::remove(temporary, ec);
            return false;
        }
    }
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        error = "cannot write " + path.string() + ": " + ec.message();
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}

}  // namespace

int RunLevelgen(const LevelgenOptions& levelgen, const CommonOptions& common) {
    const std::filesystem::path catalogFile = common.contentDir / "catalog.json";
    platform::engine::ManualClock clock;
    platform::engine::Engine world(&clock);
    platform::engine::CaptureLogSink logs;
    platform::engine::ScopedLogSink logScope(logs);
    auto& assets = platform::assets::AssetSystem::Instance();
    if (const std::string error = assets.Catalog().LoadFromFile(catalogFile, common.contentDir); !error.empty()) {
        return Fail(catalogFile.string() + ": " + error);
    }
    Content::VaultrunContent::RegisterGameTypes();
    const float dt = 1.0f / 60.0f;
    auto result = Content::VaultrunContent::GenerateLevelFile(Content::VaultrunContent::SplitKinds(levelgen.kinds),
                                                              levelgen.seed, [&] {
                                                                  clock.Advance(dt);
                                                                  world.Step(dt);
                                                              });
    if (!result.level) return Fail(result.error);
    for (const auto& entry : logs.Entries()) {
        if (entry.level == platform::engine::LogLevel::Error) return Fail(entry.message);
    }
    std::string error;
    if (!WriteFile(levelgen.out, Content::VaultrunContent::LevelFileText(*result.level), error)) return Fail(error);
    std::cout << "levelgen: wrote " << levelgen.out.string() << "\n";
    return kExitOk;
}

}  // namespace app
