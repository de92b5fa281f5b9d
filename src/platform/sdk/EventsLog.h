// The events log: one JSON line per event a service sent, in the order sent, for designers and scripts
// (`vaultrun play --events-out FILE`):
//   {"t": 12.5, "service": "appmetrica", "name": "game_start_level", "params": {"level_number": 3}}
// "t" is the game's unscaled seconds; integers are written without a decimal point, floating-point values
// always with one ("2.0"), a missing value as null. Amplitude's lines carry the event's "id" too. Without a
// file the log only counts.
#pragma once

#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/sdk/AnalyticsSdks.h"

namespace platform::sdk {

class EventsLog {
public:
    // False, with the reason in `error`, when the file cannot be written.
    bool Open(const std::string& path, std::string& error);

    void Write(std::string_view service, const std::string& name, const SdkParameters& parameters,
               const std::string& id = {});
    // Texts as sent; the "NULL" a service reads as a missing value is written as null.
    void Write(std::string_view service, const std::string& name, const StringParameters& parameters);
    void Write(std::string_view service, const std::string& name, const FirebaseParameters& parameters);

    // Hears each line as it is written, with or without a file: a recorded session's final state holds what
    // the services sent.
    using LineListener =
        std::function<void(std::string_view service, const std::string& name, const std::string& line)>;
    void SetLineListener(LineListener listener) { m_listener = std::move(listener); }

    // Lines written per service.
    const std::map<std::string, int, std::less<>>& Counts() const { return m_counts; }
    int Count(std::string_view service) const;

    // {"k": v, ...} in the log's number rule.
    static std::string FormatParameters(const SdkParameters& parameters);

private:
    void WriteLine(std::string_view service, const std::string& name, const std::string& params, const std::string& id);

    std::ofstream m_file;
    LineListener m_listener;
    std::map<std::string, int, std::less<>> m_counts;
};

// The log's text of one value.
std::string FormatSdkValue(const SdkValue& value);

}  // namespace platform::sdk
