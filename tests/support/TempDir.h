// A fresh directory under the system temp dir, removed with everything in it (permissions restored
// first). It is world-traversable so a child that dropped its privileges can reach paths inside it.
#pragma once

#include <filesystem>

namespace testing_support {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

}  // namespace testing_support
