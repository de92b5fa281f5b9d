// Recorded sessions (--record-input, --replay): JSON lines, one header, one line per frame, one end line.
//
//   {"vaultrun-input": 1, "seed": 1, "content": "<digest>", "timeSteps": "fixed", "startUtcTicks": ...,
//    "dataDirEmpty": true, "screen": [540, 960]}                (+ "prefs": [[key, type, value], ...])
//   {"dt": 0.016666668, "e": [{"k": "down", "x": 270, "y": 480}, ...]}      ("e" left out when empty)
//   {"end": {"frames": 353, "hash": "<hex>", "records": [["prefs <key>", "<hex>"], ["event 0 <name>", ...]]}}
//
// The final state is the stored prefs rows, sorted by key, and the events the services sent, in order, each
// with the game time it was sent at; a replay compares it record by record.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "front/InputEvent.h"
#include "platform/engine/Event.h"
#include "platform/sdk/EventsLog.h"
#include "platform/store/IKeyValueStore.h"

namespace app {

inline constexpr int kRecordingFormatVersion = 1;

struct PrefsRow {
    std::string key;
    platform::store::Entry entry;
};

struct RecordingHeader {
    uint64_t seed = 1;
    std::string contentDigest;
    bool fixedTimeSteps = true;
    int64_t startUtcTicks = 0;
    bool dataDirEmpty = true;
    std::vector<PrefsRow> prefs;  // when it was not empty
    int screenWidth = 540;
    int screenHeight = 960;
};

struct RecordedFrame {
    float dt = 0;
    std::vector<InputEvent> events;
};

// (what it is, hash of its contents), in the order compared.
struct FinalState {
    std::vector<std::pair<std::string, std::string>> records;
    std::string Hash() const;
};

struct Recording {
    RecordingHeader header;
    std::vector<RecordedFrame> frames;
    FinalState final;
};

// A digest of every file under the content directory (names and bytes).
std::string ContentDigest(const std::filesystem::path& contentDir);
std::vector<PrefsRow> ReadPrefsRows(const platform::store::IKeyValueStore& store);

// Reads a whole recording; false with one line in `error` for a file that is not a recording, of another
// format version, of other content than `contentDigest`, or cut short.
bool ReadRecording(const std::filesystem::path& path, const std::string& contentDigest, Recording& recording,
                   std::string& error);
// The name of the first record that differs, or empty when the states match.
std::string FirstDifference(const FinalState& recorded, const FinalState& replayed);

// The events the services sent, as the events log writes them (with their game times); part of the final
// state.
class SentEvents {
public:
    void Listen(platform::sdk::EventsLog& log);
    struct Sent {
        std::string name;  // "service event_name"
        std::string line;
    };
    const std::vector<Sent>& Lines() const { return m_lines; }

private:
    std::vector<Sent> m_lines;
};

FinalState ComputeFinalState(const platform::store::IKeyValueStore& store, const SentEvents& events);

class InputRecorder {
public:
    // False with `error` when the file cannot be written.
    bool Open(const std::filesystem::path& path, const RecordingHeader& header, std::string& error);
    void Note(const InputEvent& event) { m_pending.push_back(event); }
    // Writes the frame about to be stepped by `dt` with what was noted since the last one.
    void Frame(float dt);
    void Finish(const FinalState& state);

private:
    std::ofstream m_out;
    std::vector<InputEvent> m_pending;
    int64_t m_frames = 0;
};

}  // namespace app
