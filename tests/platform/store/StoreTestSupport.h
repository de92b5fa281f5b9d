// Helpers for the store tests: a forked child process to run code in (and the shared scratch directory).
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>

#include "support/TempDir.h"

namespace platform::store::testing {

using testing_support::TempDir;

struct ChildResult {
    bool exited = false;  // ended through _exit rather than a signal
    int exitCode = -1;
    int signal = 0;      // the signal that ended it, when !exited
    std::string report;  // what the body returned; empty means every check in it passed
};

// Forks at construction. The child waits for Release(), runs the body, sends back the text it returns and
// ends with _exit; the body may also end the process itself (a kill -9 in the middle of its work).
// Fork before opening any database in the parent: an SQLite connection must not cross a fork.
class ChildProcess {
public:
    // With dropPrivileges, a child running as root switches to "nobody" first, so file permissions apply.
    explicit ChildProcess(std::function<std::string()> body, bool dropPrivileges = false);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    void Release();
    ChildResult Wait();

private:
    pid_t m_pid = -1;
    int m_gateWrite = -1;
    int m_reportRead = -1;
    bool m_waited = false;
};

// Runs the body in a child straight away and waits for it.
ChildResult RunInChild(std::function<std::string()> body, bool dropPrivileges = false);

}  // namespace platform::store::testing
