// The --debug commands of a run: each goes through the debug console, as F1's panel would send it, once
// the boot has registered the options; a command the console would refuse stops the run before it starts.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace app {

class DebugCommands {
public:
    explicit DebugCommands(std::vector<std::string> commands) : m_commands(std::move(commands)) {}

    // Call before each frame. On the first call with the boot finished, checks and runs every command
    // in order; false, with one line in `error`, for the first that names no option or a value the option
    // does not take (the later ones are not run). Each command run is told to `ran` (a recording notes it).
    bool BeforeFrame(bool bootFinished, std::string& error, const std::function<void(const std::string&)>& ran = {});
    bool Done() const { return m_done; }

private:
    std::vector<std::string> m_commands;
    bool m_done = false;
};

// Why the console would refuse `command`, or empty when it would run it.
std::string CheckDebugCommand(const std::string& command);

}  // namespace app
