/*
 * Gives tests the shipped content and the game's executable. Fixture entries are merged into the
 * catalogue in memory, while a test that wants altered content copies the tree and edits the JSON
 * there. Program runs go through the shell, with output redirected to scratch files and read back
 * when the command ends.
 */
#include "support/Content.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/assets/AssetCatalog.h"
#include "support/TempDir.h"

namespace testing_support {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string; JSON parsing then rejects it, which is
// how callers here notice.
std::string ReadFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

fs::path CopyContent(const fs::path& scratch) {
    const fs::path copy = scratch / "content";
    fs::copy(VAULTRUN_CONTENT_DIR, copy, fs::copy_options::recursive);
    return copy;
}

// The file is read whole before it is opened for writing, so a parse error or a throwing `change`
// leaves it as it was.
void EditJson(const fs::path& file, const std::function<void(nlohmann::json&)>& change) {
    nlohmann::json document = nlohmann::json::parse(ReadFile(file));
    change(document);
    std::ofstream(file) << document.dump(2);
}

// "a\n\nb\n" gives "a", "" and "b": a blank line counts, the final line end adds nothing.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

std::string LoadContentWithFlowFixtures(platform::assets::AssetCatalog& catalog) {
    const fs::path content = VAULTRUN_CONTENT_DIR;
    const fs::path fixtures = fs::path(VAULTRUN_FIXTURES_DIR) / "flow" / "catalog.json";
    nlohmann::json merged;
    nlohmann::json extra;
    try {
        merged = nlohmann::json::parse(ReadFile(content / "catalog.json"));
        extra = nlohmann::json::parse(ReadFile(fixtures));
    } catch (const nlohmann::json::exception& e) {
        return e.what();
    }
    // Inline entries only, so the content root serves both.
    for (const auto& entry : extra.at("assets")) merged.at("assets").push_back(entry);
    return catalog.LoadFromJson(merged, content);
}

VaultrunRun RunVaultrun(const std::string& args, const std::string& environment) {
    TempDir scratch;
    const fs::path out = scratch.Path() / "out";
    const fs::path err = scratch.Path() / "err";
    const std::string command = environment + " " + ShellQuote(VAULTRUN_APP_PATH) + " " + args + " >" +
                                ShellQuote(out.string()) + " 2>" + ShellQuote(err.string());
    const int status = std::system(command.c_str());
    // -1 stands for a command that did not exit normally. The files are read before `scratch` is
    // destroyed and removes them.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(out), ReadFile(err)};
}

VaultrunRun RunVaultrun(const std::vector<std::string>& args) {
    std::string line;
    // A quoted word is at least '' so `line` is empty just before the first argument, even when
    // that argument is itself empty.
    for (const std::string& arg : args) line += (line.empty() ? "" : " ") + ShellQuote(arg);
    return RunVaultrun(line);
}

std::string ShellQuote(const std::string& word) {
    std::string quoted = "'";
    // A single quote cannot be escaped inside single quotes, so the word is closed, an escaped
    // quote added and the word reopened: it's becomes 'it'\''s'.
    for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace testing_support
