/*
 * Runs a test body in a forked child and brings its verdict back over two pipes. The parent keeps
 * the gate's write end and the report's read end: a byte through the gate starts the body, and the
 * returned text comes back before the child exits. Release has to come before Wait, since Wait
 * reads until the child's report end closes.
 */
#include "StoreTestSupport.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

namespace platform::store::testing {

namespace fs = std::filesystem;

namespace {

void WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

std::string ReadAll(int fd) {
    std::string text;
    char buffer[512];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return text;
        text.append(buffer, static_cast<size_t>(n));
    }
}

}  // namespace

ChildProcess::ChildProcess(std::function<std::string()> body, bool dropPrivileges) {
    int gate[2];
    int report[2];
    if (pipe(gate) != 0 || pipe(report) != 0) throw std::runtime_error("pipe failed");
    m_pid = fork();
    if (m_pid < 0) throw std::runtime_error("fork failed");
    if (m_pid == 0) {
        close(gate[1]);
        close(report[0]);
        char go = 0;
        while (read(gate[0], &go, 1) < 0 && errno == EINTR) {
        }
        std::string result;
        // The group goes first: once the user id is dropped, the process may no longer change its
        // group.
        if (dropPrivileges && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
            result = "could not switch to user nobody";
        } else {
            result = body();
        }
        WriteAll(report[1], result);
        // _exit skips the exit handlers and static destructors inherited from the parent.
        _exit(result.empty() ? 0 : 1);
    }
    close(gate[0]);
    // Unless the parent drops its own copy, ReadAll would never see end of file.
    close(report[1]);
    m_gateWrite = gate[1];
    m_reportRead = report[0];
}

ChildProcess::~ChildProcess() {
    if (!m_waited) {
        Release();
        Wait();
    }
}

void ChildProcess::Release() {
    if (m_gateWrite < 0) return;
    WriteAll(m_gateWrite, "g");
    close(m_gateWrite);
    m_gateWrite = -1;
}

ChildResult ChildProcess::Wait() {
    ChildResult result;
    // Drain before waitpid: a child whose report overfills the pipe blocks in write and would
    // never exit.
    result.report = ReadAll(m_reportRead);
    close(m_reportRead);
    int status = 0;
    while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    m_waited = true;
    result.exited = WIFEXITED(status);
    result.exitCode = result.exited ? WEXITSTATUS(status) : -1;
    result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return result;
}

ChildResult RunInChild(std::function<std::string()> body, bool dropPrivileges) {
    ChildProcess child(std::move(body), dropPrivileges);
    child.Release();
    return child.Wait();
}

}  // namespace platform::store::testing
