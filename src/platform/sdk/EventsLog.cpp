/*
 * Turns each event into one line of JSON text and hands it to a listener, a file, or both. The
 * Write overloads differ in how they render parameter values; each builds the params object as
 * text and passes it to WriteLine, which counts the event, adds time, service and name, and
 * delivers the line. Lines reach a file only after Open has succeeded.
 */
#include "platform/sdk/EventsLog.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/engine/Engine.h"
#include "platform/json/Codec.h"

namespace platform::sdk {

namespace {

std::string Quoted(std::string_view text) {
    // The JSON dump adds the quotes and escapes; with the replace handler, invalid UTF-8 becomes
    // U+FFFD, where the default handler would throw.
    return nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string FormatNumber(double value) {
    // The log stays JSON whatever a caller measured.
    if (!std::isfinite(value)) return "null";
    return json::FormatDouble(value);
}

std::string NullOrQuoted(const std::string& text) {
    // Only the exact text NULL turns into null; an empty text stays "".
    return text == "NULL" ? std::string("null") : Quoted(text);
}

}  // namespace

std::string FormatSdkValue(const SdkValue& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::monostate>) {
                return "null";
            } else if constexpr (std::is_same_v<V, bool>) {
                return v ? "true" : "false";
            } else if constexpr (std::is_same_v<V, int64_t>) {
                return std::to_string(v);
            } else if constexpr (std::is_same_v<V, double>) {
                return FormatNumber(v);
            } else {
                return Quoted(v);
            }
        },
        value);
}

std::string EventsLog::FormatParameters(const SdkParameters& parameters) {
    std::string out = "{";
    for (const auto& [key, value] : parameters) {
        // Before the first pair the text is just "{", size 1, so no comma is due yet.
        if (out.size() > 1) out += ", ";
        out += Quoted(key) + ": " + FormatSdkValue(value);
    }
    return out + "}";
}

bool EventsLog::Open(const std::string& path, std::string& error) {
    // Truncating empties a log already at this path.
    m_file.open(path, std::ios::out | std::ios::trunc);
    if (!m_file) {
        error = "cannot write the events log " + path;
        return false;
    }
    return true;
}

int EventsLog::Count(std::string_view service) const {
    // A lookup with find, unlike operator[], adds no zero entry to the counts.
    const auto it = m_counts.find(service);
    return it == m_counts.end() ? 0 : it->second;
}

void EventsLog::Write(std::string_view service, const std::string& name, const SdkParameters& parameters,
                      const std::string& id) {
    WriteLine(service, name, FormatParameters(parameters), id);
}

void EventsLog::Write(std::string_view service, const std::string& name, const StringParameters& parameters) {
    std::string out = "{";
    for (const auto& [key, value] : parameters) {
        if (out.size() > 1) out += ", ";
        out += Quoted(key) + ": " + NullOrQuoted(value);
    }
    WriteLine(service, name, out + "}", {});
}

void EventsLog::Write(std::string_view service, const std::string& name, const FirebaseParameters& parameters) {
    std::string out = "{";
    for (const auto& [key, value] : parameters) {
        if (out.size() > 1) out += ", ";
        out += Quoted(key) + ": ";
        if (const auto* i = std::get_if<int64_t>(&value)) {
            out += std::to_string(*i);
        } else if (const auto* d = std::get_if<double>(&value)) {
            out += FormatNumber(*d);
        } else {
            out += NullOrQuoted(std::get<std::string>(value));
        }
    }
    WriteLine(service, name, out + "}", {});
}

void EventsLog::WriteLine(std::string_view service, const std::string& name, const std::string& params,
                          const std::string& id) {
    // Counted before the early return, so the counts hold with neither file nor listener.
    ++m_counts[std::string(service)];
    if (!m_file.is_open() && !m_listener) return;
    const engine::Engine* world = engine::Engine::Current();
    // With no current engine the time is written as zero.
    std::string line = "{\"t\": " + FormatNumber(world ? world->UnscaledTime() : 0.0);
    line += ", \"service\": " + Quoted(service);
    if (!id.empty()) line += ", \"id\": " + Quoted(id);
    line += ", \"name\": " + Quoted(name) + ", \"params\": " + params + "}\n";
    // The listener hears the line before the file gets it, trailing newline included.
    if (m_listener) m_listener(service, name, line);
    if (!m_file.is_open()) return;
    m_file << line;
    // Flushing per line keeps earlier events in the file if the game crashes later.
    m_file.flush();
}

}  // namespace platform::sdk
