// Runs a program with its output in files and a time-out after which it and its children are killed.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace fuzz {

struct Outcome {
    int exitCode = -1;  // when it exited
    int signal = 0;     // when a signal ended it
    bool timedOut = false;

    bool Exited() const { return !timedOut && signal == 0; }
    // "exit 1", "signal 6 (Aborted)", "no end within 60 s".
    std::string Describe(std::chrono::seconds timeout) const;
};

// stdin is /dev/null; stdout and stderr go to the given files. A program that cannot be started is exit 127.
Outcome RunProgram(const std::vector<std::string>& argv, const std::filesystem::path& out,
                   const std::filesystem::path& err, std::chrono::seconds timeout);

}  // namespace fuzz
