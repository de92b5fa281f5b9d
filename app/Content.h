// Loading the game's content directory: the asset catalogue and the localisation sources.
#pragma once

#include <filesystem>
#include <string>

namespace app {

// False, with what is wrong in `error`, when the content cannot be used.
bool LoadContent(const std::filesystem::path& contentDir, std::string& error);

}  // namespace app
