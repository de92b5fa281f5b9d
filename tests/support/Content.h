// What tests load and run of the shipped game: its catalogue (with the entries only tests use) and the
// `vaultrun` executable.
#pragma once

#include <filesystem>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "platform/assets/AssetsFwd.h"

namespace testing_support {

// The content's catalogue with the entries of tests/fixtures/flow/catalog.json added (a bare level for
// flows that need a level but none of the game's). Empty on success, else what is wrong.
std::string LoadContentWithFlowFixtures(platform::assets::AssetCatalog& catalog);

struct VaultrunRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs `<environment> vaultrun <args>` through the shell (so `args` and `environment` are shell words,
// quoted by the caller where needed) and returns its exit code and output.
VaultrunRun RunVaultrun(const std::string& args, const std::string& environment = {});
// The same with each argument passed as it is, whatever it holds.
VaultrunRun RunVaultrun(const std::vector<std::string>& args);
// One word for the shell, whatever it holds.
std::string ShellQuote(const std::string& word);

std::string ReadFile(const std::filesystem::path& path);
// The text's lines, without their line ends.
std::vector<std::string> Lines(const std::string& text);

// A copy of the shipped content under `scratch`, to break; returns its root.
std::filesystem::path CopyContent(const std::filesystem::path& scratch);
// Rewrites a JSON file as `change` leaves it.
void EditJson(const std::filesystem::path& file, const std::function<void(nlohmann::json&)>& change);

}  // namespace testing_support
