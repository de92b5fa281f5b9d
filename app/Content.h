// Loading the game's content directory (the asset catalogue and the localisation sources), and checking
// that it can be played.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace app {

// False, with what is wrong in `error`, when the content cannot be used.
bool LoadContent(const std::filesystem::path& contentDir, std::string& error);

struct ContentCheck {
    std::string unusable;               // no catalogue, or one that cannot be read: nothing else was checked
    std::vector<std::string> problems;  // one line per fault, naming the asset
    size_t configs = 0;
    size_t levelAssets = 0;
};

// Everything `play` needs of a content directory, in a world of its own that is gone on return: every
// catalogue entry's file, the entries the game starts from, the flow graph, the configurations and the
// level catalogues with their levels. What check-content reports and play refuses.
ContentCheck CheckContentDirectory(const std::filesystem::path& contentDir);

}  // namespace app
