// The engine's log: three levels, any number of sinks (stderr, a file, a capture for tests).
//
// Sinks belong to a world: a line goes to the sinks of the current world (Engine::Current()), so a test
// world's capture sees only its own world. With no world at all (a tool that runs none, or a line written
// after the last world died) the line goes to stderr, as "[level] message".
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Event.h"

namespace platform::engine {

enum class LogLevel { Info, Warning, Error };

std::string_view ToString(LogLevel level);

class ILogSink {
public:
    virtual ~ILogSink() = default;
    virtual void Write(LogLevel level, std::string_view message) = 0;
};

class Log {
public:
    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Write(LogLevel level, std::string_view message);

    // Adds the sink to the current world (needs one) until the connection dies; the sink is not owned
    // and must outlive the connection. The world may die first.
    [[nodiscard]] static Connection AddSink(ILogSink& sink);
};

// Adds a sink to the current world for the lifetime of this object.
class ScopedLogSink {
public:
    explicit ScopedLogSink(ILogSink& sink) : m_connection(Log::AddSink(sink)) {}

private:
    Connection m_connection;
};

struct LogEntry {
    LogLevel level;
    std::string message;
};

// Keeps every line; tests assert on it.
class CaptureLogSink final : public ILogSink {
public:
    void Write(LogLevel level, std::string_view message) override;
    const std::vector<LogEntry>& Entries() const { return m_entries; }
    bool Contains(LogLevel level, std::string_view fragment) const;
    bool Contains(std::string_view fragment) const;
    size_t Count(LogLevel level) const;
    void Clear() { m_entries.clear(); }

private:
    std::vector<LogEntry> m_entries;
};

// Writes "[level] message" lines to stderr, optionally only from a level up.
class StderrLogSink final : public ILogSink {
public:
    explicit StderrLogSink(LogLevel minimum = LogLevel::Info) : m_minimum(minimum) {}
    void Write(LogLevel level, std::string_view message) override;

private:
    LogLevel m_minimum;
};

class FileLogSink final : public ILogSink {
public:
    // Throws std::runtime_error when the file cannot be opened.
    explicit FileLogSink(const std::string& path);
    ~FileLogSink() override;
    void Write(LogLevel level, std::string_view message) override;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace platform::engine
