/*
 * Sends each log line to the sinks of the current world, or to stderr when no world exists. The
 * level shortcuts meet in Log::Write, which raises the world's sink event; AddSink subscribes to
 * that same event. The sinks print lines, write them to a file or keep them for searching.
 */
#include "platform/engine/Log.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "platform/engine/Engine.h"

namespace platform::engine {

namespace {
// The sinks of one world: a test world's capture sees its own world's lines and no other's.
struct LogSinks final : WorldService {
    Event<LogLevel, std::string_view> sinks;
};

void WriteToStderr(LogLevel level, std::string_view message) {
    // A string_view need not end in a null character, so each length is passed as the int
    // precision that %.*s expects.
    std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(ToString(level).size()), ToString(level).data(),
                 static_cast<int>(message.size()), message.data());
}
}  // namespace

std::string_view ToString(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

void Log::Info(std::string_view message) {
    Write(LogLevel::Info, message);
}
void Log::Warning(std::string_view message) {
    Write(LogLevel::Warning, message);
}
void Log::Error(std::string_view message) {
    Write(LogLevel::Error, message);
}

void Log::Write(LogLevel level, std::string_view message) {
    Engine* world = Engine::Current();
    if (!world) {
        // Nothing runs, so no one has sinks: a tool's or a teardown's line still reaches someone.
        WriteToStderr(level, message);
        return;
    }
    // A world without a sink service drops the line; the stderr fallback covers only the case of
    // no world.
    if (LogSinks* sinks = world->FindService<LogSinks>()) sinks->sinks.Invoke(level, message);
}

Connection Log::AddSink(ILogSink& sink) {
    // The connection holds the event's state weakly, so disconnecting after the world has died
    // does nothing.
    return Engine::Require().Service<LogSinks>().sinks.Subscribe(
        [&sink](LogLevel level, std::string_view message) { sink.Write(level, message); });
}

void CaptureLogSink::Write(LogLevel level, std::string_view message) {
    // Copies the text, because the view may point into a temporary string that dies after the
    // call.
    m_entries.push_back({level, std::string(message)});
}

bool CaptureLogSink::Contains(LogLevel level, std::string_view fragment) const {
    return std::any_of(m_entries.begin(), m_entries.end(), [&](const LogEntry& e) {
        // Level and text must match in the same entry; the search is case-sensitive.
        return e.level == level && e.message.find(fragment) != std::string::npos;
    });
}

bool CaptureLogSink::Contains(std::string_view fragment) const {
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [&](const LogEntry& e) { return e.message.find(fragment) != std::string::npos; });
}

size_t CaptureLogSink::Count(LogLevel level) const {
    return static_cast<size_t>(
        std::count_if(m_entries.begin(), m_entries.end(), [&](const LogEntry& e) { return e.level == level; }));
}

void StderrLogSink::Write(LogLevel level, std::string_view message) {
    // Relies on the enum's order: a minimum of Warning drops Info and keeps Warning and Error.
    if (level < m_minimum) return;
    WriteToStderr(level, message);
}

struct FileLogSink::Impl {
    std::ofstream out;
};

FileLogSink::FileLogSink(const std::string& path) : m_impl(std::make_unique<Impl>()) {
    // Truncation discards what an existing file held.
    m_impl->out.open(path, std::ios::out | std::ios::trunc);
    if (!m_impl->out) throw std::runtime_error("cannot open log file " + path);
}

// Defined here, where Impl is complete, as unique_ptr needs that to delete it.
FileLogSink::~FileLogSink() = default;

void FileLogSink::Write(LogLevel level, std::string_view message) {
    m_impl->out << '[' << ToString(level) << "] " << message << '\n';
    // Flushing each line hands it to the system at once, so a later crash does not lose it in the
    // stream's buffer.
    m_impl->out.flush();
}

}  // namespace platform::engine
