/*
 * Starts a child program with posix_spawn, polls waitpid until it ends or the deadline passes, and
 * turns the wait status into an Outcome that Describe puts into words. Just one result is filled
 * in, a time-out, a signal or an exit code; the other fields keep their defaults, which Describe
 * relies on when it tests them in that order.
 */
#include "fuzz/Process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <thread>

extern char** environ;

namespace fuzz {

std::string Outcome::Describe(std::chrono::seconds timeout) const {
    // Tested first because a killed run returns with signal still 0 and exitCode still -1.
    if (timedOut) return "no end within " + std::to_string(timeout.count()) + " s (killed)";
    if (signal != 0) return "signal " + std::to_string(signal) + " (" + strsignal(signal) + ")";
    return "exit " + std::to_string(exitCode);
}

Outcome RunProgram(const std::vector<std::string>& argv, const std::filesystem::path& out,
                   const std::filesystem::path& err, std::chrono::seconds timeout) {
    std::vector<char*> args;
    // The pointers borrow the strings of argv, so argv must stay unchanged until the spawn
    // returns.
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Its own process group, so that a time-out kills whatever it started as well.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Group 0 makes the child leader of a group numbered like its own pid, which kill(-pid) below
    // depends on.
    posix_spawnattr_setpgroup(&attributes, 0);

    pid_t pid = 0;
    // The error comes back as the return value, not through errno, and args[0] is taken as a path
    // without a PATH search.
    const int failed = posix_spawn(&pid, args[0], &actions, &attributes, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    Outcome outcome;
    if (failed != 0) {
        outcome.exitCode = 127;
        return outcome;
    }

    // A hang is what is looked for, so the poll need not be fine: a twentieth of a second is plenty.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(-pid, SIGKILL);
            // Blocks until the killed child is reaped, so that no zombie stays behind.
            waitpid(pid, &status, 0);
            outcome.timedOut = true;
            return outcome;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (WIFSIGNALED(status)) {
        outcome.signal = WTERMSIG(status);
    } else {
        outcome.exitCode = WEXITSTATUS(status);
    }
    return outcome;
}

}  // namespace fuzz
