/*
 * Makes a uniquely named directory on construction and deletes its whole tree on destruction,
 * without throwing if the removal fails.
 */
#include "support/TempDir.h"

#include <stdlib.h>

#include <stdexcept>
#include <string>

namespace testing_support {

namespace fs = std::filesystem;

TempDir::TempDir() {
    std::string pattern = (fs::temp_directory_path() / "vaultrun-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
    // mkdtemp leaves the directory to its owner alone (0700); this widens it to 0755.
    fs::permissions(m_path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
}

TempDir::~TempDir() {
    std::error_code ec;
    // Tests make files and folders read-only; give the owner write access back so removal works.
    fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::add, ec);
    for (auto it = fs::recursive_directory_iterator(m_path, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        // Runs before the increment, which has to read a folder in order to descend into it.
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::remove_all(m_path, ec);
}

}  // namespace testing_support
