/*
 * Writes a play session to a file of JSON lines and reads it back, checking the file as it goes.
 * InputRecorder puts down a header, one line per frame and an end line that carries the final
 * state. ReadRecording accepts a file only with those parts in that order, a matching content
 * digest, and an end line that agrees with the frame count and the state hash. ComputeFinalState
 * reduces the stored prefs and the sent events to named digests, which FirstDifference compares in
 * order. The writing and reading helpers share their names and number ranges, so a change to one
 * side needs the same change to the other.
 */
#include "Replay.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string_view>
#include <variant>

#include "Options.h"
#include "platform/di/DiContainer.h"
#include "platform/engine/Time.h"

namespace app {

namespace fs = std::filesystem;
using nlohmann::json;
using platform::store::Entry;
using platform::store::ValueType;

namespace {

constexpr std::string_view kMagic = "vaultrun-input";

// FNV-1a in 64 bits. Passing an earlier result as `hash` continues it, so hashing "ab" and then
// "c" equals hashing "abc" at once, and an empty input returns the starting value unchanged. The
// unsigned char keeps bytes above 127 from being sign-extended before the xor.
uint64_t Fnv(std::string_view bytes, uint64_t hash = 14695981039346656037ull) {
    for (unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ull;
    return hash;
}

std::string Hex(uint64_t value) {
    // Sixteen digits and the terminator. Zero padding gives every digest the same width: 255
    // becomes 00000000000000ff.
    char buffer[17];
    std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(value));
    return buffer;
}

// The text that is hashed for a value, so it must tell apart values that differ at all.
// Hexadecimal floating point (%a) writes out every bit of a float, where a rounded decimal could
// make two neighbouring floats look equal.
std::string ExactText(const Entry& entry) {
    if (const int* i = std::get_if<int>(&entry.value)) return std::to_string(*i);
    if (const float* f = std::get_if<float>(&entry.value)) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%a", static_cast<double>(*f));
        return buffer;
    }
    return std::get<std::string>(entry.value);
}

// These words are part of the recording format: ToJson writes them and FromJson searches them.
// Renaming one makes existing recordings of that kind unreadable under the same format version.
const char* KindName(InputEvent::Kind kind) {
    switch (kind) {
        case InputEvent::Kind::Down:
            return "down";
        case InputEvent::Kind::Move:
            return "move";
        case InputEvent::Kind::Up:
            return "up";
        case InputEvent::Kind::Key:
            return "key";
        case InputEvent::Kind::Focus:
            return "focus";
        case InputEvent::Kind::Size:
            return "size";
        case InputEvent::Kind::Debug:
            return "debug";
    }
    return "";
}

// Writes just the fields that the kind uses. A position is widened from float to double and
// printed with enough digits to read back as the same float, so a replay gets the exact point.
json ToJson(const InputEvent& e) {
    json j{{"k", KindName(e.kind)}};
    switch (e.kind) {
        case InputEvent::Kind::Down:
        case InputEvent::Kind::Move:
        case InputEvent::Kind::Up:
        case InputEvent::Kind::Size:
            j["x"] = e.x;
            j["y"] = e.y;
            break;
        case InputEvent::Kind::Key:
            j["key"] = e.text;
            j["on"] = e.on;
            break;
        case InputEvent::Kind::Focus:
            j["on"] = e.on;
            break;
        case InputEvent::Kind::Debug:
            j["command"] = e.text;
            break;
    }
    return j;
}

// A number of the file within [min, max]; throws, as the json reads do, for anything else (a side or a time
// step edited far out of range would step or lay out the game beyond what it can do).
double Within(const json& j, double min, double max, const char* what) {
    const double value = j.get<double>();
    // Written as a negated "inside" test so that NaN, which fails both comparisons, is refused as
    // well.
    if (!(value >= min && value <= max)) throw std::invalid_argument(std::string(what) + " out of range");
    return value;
}

int Side(const json& j, int max) {
    // The check comes before the conversion, since a fraction would otherwise be cut off silently:
    // 540 passes, 540.5 throws.
    if (!j.is_number_integer()) throw std::invalid_argument("a size that is not a whole number of pixels");
    return static_cast<int>(Within(j, 1, max, "a size"));
}

// Throws json errors on a malformed event; the reader turns them into its one line.
InputEvent FromJson(const json& j) {
    // The kind is found by comparing with KindName for each listed kind, so a new kind has to be
    // added to this list too or its recordings are refused.
    const std::string kind = j.at("k").get<std::string>();
    for (InputEvent::Kind each :
         {InputEvent::Kind::Down, InputEvent::Kind::Move, InputEvent::Kind::Up, InputEvent::Kind::Key,
          InputEvent::Kind::Focus, InputEvent::Kind::Size, InputEvent::Kind::Debug}) {
        if (kind != KindName(each)) continue;
        InputEvent e;
        e.kind = each;
        if (each == InputEvent::Kind::Size) {
            // A window is let grow no larger than a run may start at.
            e.x = static_cast<float>(Side(j.at("x"), kMaxWindowSide));
            e.y = static_cast<float>(Side(j.at("y"), kMaxWindowSide));
        } else {
            if (j.contains("x")) e.x = static_cast<float>(Within(j.at("x"), -FLT_MAX, FLT_MAX, "a position"));
            if (j.contains("y")) e.y = static_cast<float>(Within(j.at("y"), -FLT_MAX, FLT_MAX, "a position"));
        }
        // Optional fields keep the defaults of InputEvent when left out. A key's name and a debug
        // command share `text`, as in ToJson, which writes at most one of the two for an event.
        if (j.contains("on")) e.on = j.at("on").get<bool>();
        if (j.contains("key")) e.text = j.at("key").get<std::string>();
        if (j.contains("command")) e.text = j.at("command").get<std::string>();
        return e;
    }
    throw std::invalid_argument("an event of unknown kind '" + kind + "'");
}

json RowsToJson(const std::vector<PrefsRow>& rows) {
    // Made an array explicitly, so that no rows give [] and not null.
    json out = json::array();
    for (const PrefsRow& row : rows) {
        json value;
        // The json value takes its number or string type from whichever alternative the entry
        // holds; RowsFromJson reads it back by the type name written beside it.
        std::visit([&value](const auto& v) { value = v; }, row.entry.value);
        out.push_back({row.key, std::string(platform::store::ToString(row.entry.type)), value});
    }
    return out;
}

std::vector<PrefsRow> RowsFromJson(const json& rows) {
    std::vector<PrefsRow> out;
    for (const json& row : rows) {
        const auto type = platform::store::ParseValueType(row.at(1).get<std::string>());
        if (!type) throw std::invalid_argument("a prefs row of unknown type");
        // The type name decides how the value is read, and a value that does not convert, such as
        // text in an int row, throws and ends up in ReadRecording's error line.
        Entry entry = *type == ValueType::Int     ? Entry::Int(row.at(2).get<int>())
                      : *type == ValueType::Float ? Entry::Float(row.at(2).get<float>())
                                                  : Entry::String(row.at(2).get<std::string>());
        out.push_back({row.at(0).get<std::string>(), std::move(entry)});
    }
    return out;
}

}  // namespace

std::string FinalState::Hash() const {
    uint64_t hash = Fnv("");
    // Order counts, because each record continues the hash of those before it. The newlines mark
    // where name and digest end, so "ab" with "c" does not hash like "a" with "bc".
    for (const auto& [name, digest] : records) hash = Fnv(name + "\n" + digest + "\n", hash);
    return Hex(hash);
}

std::string ContentDigest(const fs::path& contentDir) {
    std::vector<fs::path> files;
    std::error_code failure;
    for (fs::recursive_directory_iterator it(contentDir, failure), end; !failure && it != end; it.increment(failure)) {
        if (it->is_regular_file()) files.push_back(it->path());
    }
    // Directory iteration has no specified order, so without the sort the same content could give
    // different digests.
    std::sort(files.begin(), files.end());
    uint64_t hash = Fnv("");
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // The path is taken relative to the content directory and with forward slashes, so the
        // digest does not depend on where the directory lies. The size goes in before the bytes to
        // fix where one file ends and the next begins.
        hash = Fnv(fs::relative(file, contentDir).generic_string() + "\n" + std::to_string(bytes.size()) + "\n", hash);
        hash = Fnv(bytes, hash);
    }
    return Hex(hash);
}

std::vector<PrefsRow> ReadPrefsRows(const platform::store::IKeyValueStore& store) {
    std::vector<std::string> keys = store.Keys();
    // Sorted so that two stores with the same rows list them alike, whatever order Keys gives;
    // FirstDifference compares by position.
    std::sort(keys.begin(), keys.end());
    std::vector<PrefsRow> rows;
    for (const std::string& key : keys) {
        if (auto entry = store.Get(key)) rows.push_back({key, std::move(*entry)});
    }
    return rows;
}

void SentEvents::Listen(platform::sdk::EventsLog& log) {
    // The listener keeps `this`, so this object must stay where it is and live for as long as the
    // log may call it.
    log.SetLineListener([this](std::string_view service, const std::string& name, const std::string& line) {
        m_lines.push_back({std::string(service) + " " + name, line});
    });
}

FinalState ComputeFinalState(const platform::store::IKeyValueStore& store, const SentEvents& events) {
    FinalState state;
    for (const PrefsRow& row : ReadPrefsRows(store)) {
        // The type is hashed with the value, so an int 1 and a string "1" count as different.
        const std::string text = std::string(platform::store::ToString(row.entry.type)) + " " + ExactText(row.entry);
        state.records.emplace_back("prefs row " + row.key, Hex(Fnv(text)));
    }
    for (size_t i = 0; i < events.Lines().size(); ++i) {
        const SentEvents::Sent& sent = events.Lines()[i];
        // The position in the name keeps repeated events apart, and shows which one differs when
        // the same event was sent several times.
        state.records.emplace_back("sent event " + std::to_string(i) + " (" + sent.name + ")", Hex(Fnv(sent.line)));
    }
    return state;
}

// Compares name and digest pairwise over the shared length, then looks at what is left over. With
// three recorded records and two replayed ones that match, `common` is 2 and the third recorded
// name is returned as missing. When names differ at one position, both are given, since a record
// was added, dropped or moved there.
std::string FirstDifference(const FinalState& recorded, const FinalState& replayed) {
    const size_t common = std::min(recorded.records.size(), replayed.records.size());
    for (size_t i = 0; i < common; ++i) {
        if (recorded.records[i] != replayed.records[i]) {
            return recorded.records[i].first == replayed.records[i].first
                       ? recorded.records[i].first
                       : recorded.records[i].first + " (the replay has " + replayed.records[i].first + ")";
        }
    }
    if (recorded.records.size() > common) return recorded.records[common].first + " (missing from the replay)";
    if (replayed.records.size() > common) return replayed.records[common].first + " (not in the recording)";
    return {};
}

// Appends to `recording` as it reads, so pass a fresh one, and do not use its contents after a
// false return: it may be partly filled.
bool ReadRecording(const fs::path& path, const std::string& contentDigest, Recording& recording, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path.string();
        return false;
    }
    const std::string name = path.string();
    std::string line;
    if (!std::getline(in, line)) {
        error = name + " is not a recording (it is empty)";
        return false;
    }
    // Parsing without exceptions gives a discarded value for text that is not JSON; it is not an
    // object, so the next test turns it away.
    const json header = json::parse(line, nullptr, false);
    if (!header.is_object() || !header.contains(kMagic) || !header[kMagic].is_number_integer()) {
        error = name + " is not a recording of vaultrun's input";
        return false;
    }
    // Tested before any other header field is read, because another version may not have the same
    // fields.
    if (header[kMagic].get<int>() != kRecordingFormatVersion) {
        error = name + " is of recording format version " + header[kMagic].dump() + "; this vaultrun reads version " +
                std::to_string(kRecordingFormatVersion);
        return false;
    }
    int64_t lineNumber = 1;
    try {
        RecordingHeader& h = recording.header;
        h.seed = header.at("seed").get<uint64_t>();
        h.contentDigest = header.at("content").get<std::string>();
        h.fixedTimeSteps = header.at("timeSteps").get<std::string>() == "fixed";
        h.startUtcTicks = header.at("startUtcTicks").get<int64_t>();
        h.dataDirEmpty = header.at("dataDirEmpty").get<bool>();
        if (header.contains("prefs")) h.prefs = RowsFromJson(header.at("prefs"));
        h.screenWidth = Side(header.at("screen").at(0), kMaxWindowSide);
        h.screenHeight = Side(header.at("screen").at(1), kMaxWindowSide);
        // Compared before the frames are read: input recorded against other content would not lead
        // to the same state.
        if (h.contentDigest != contentDigest) {
            error = name + " was recorded with other content (digest " + h.contentDigest + ", this content is " +
                    contentDigest + ")";
            return false;
        }
        bool ended = false;
        while (std::getline(in, line)) {
            ++lineNumber;
            // A line cut short fails to parse; the end line is then missing too.
            const json record = json::parse(line, nullptr, false);
            // Once the end line was seen, any further line is refused, even a well-formed one.
            if (record.is_discarded() || ended) {
                error = name + " is cut short or damaged at line " + std::to_string(lineNumber);
                return false;
            }
            if (record.contains("end")) {
                const json& end = record.at("end");
                for (const json& each : end.at("records")) {
                    recording.final.records.emplace_back(each.at(0).get<std::string>(), each.at(1).get<std::string>());
                }
                // The hash is worked out again from the records just read, so an altered record is
                // noticed. The frames are checked by their number alone.
                if (end.at("frames").get<int64_t>() != static_cast<int64_t>(recording.frames.size()) ||
                    end.at("hash").get<std::string>() != recording.final.Hash()) {
                    error = name + " is damaged: its end line does not match its frames";
                    return false;
                }
                ended = true;
                continue;
            }
            RecordedFrame frame;
            // No frame is recorded longer than the longest fixed step (a window's are shorter still).
            frame.dt = static_cast<float>(Within(record.at("dt"), 0, kMaxFixedDt, "a time step"));
            // Within lets 0 through, but a frame must move time forward.
            if (!(frame.dt > 0)) throw std::invalid_argument("a frame without a time step");
            if (record.contains("e")) {
                for (const json& event : record.at("e")) frame.events.push_back(FromJson(event));
            }
            recording.frames.push_back(std::move(frame));
        }
        if (!ended) {
            error =
                name + " is cut short: it has no end line after " + std::to_string(recording.frames.size()) + " frames";
            return false;
        }
    } catch (const std::exception& e) {
        error = name + " is damaged at line " + std::to_string(lineNumber) + " (" + e.what() + ")";
        return false;
    }
    return true;
}

bool InputRecorder::Open(const fs::path& path, const RecordingHeader& header, std::string& error) {
    // An existing file at this path is emptied. Binary mode keeps the line ends the same on every
    // platform.
    m_out.open(path, std::ios::binary | std::ios::trunc);
    if (!m_out) {
        error = "cannot write the recording " + path.string();
        return false;
    }
    json h{{kMagic, kRecordingFormatVersion},
           {"seed", header.seed},
           {"content", header.contentDigest},
           {"timeSteps", header.fixedTimeSteps ? "fixed" : "recorded"},
           {"startUtcTicks", header.startUtcTicks},
           {"dataDirEmpty", header.dataDirEmpty},
           {"screen", {header.screenWidth, header.screenHeight}}};
    if (!header.dataDirEmpty) h["prefs"] = RowsToJson(header.prefs);
    m_out << h.dump() << '\n';
    return true;
}

// Call once per step, after the frame's events were noted: they are written with this `dt` and
// then cleared, so each event lands in exactly one frame. A frame with no events gets no "e".
void InputRecorder::Frame(float dt) {
    json frame{{"dt", dt}};
    if (!m_pending.empty()) {
        json events = json::array();
        for (const InputEvent& event : m_pending) events.push_back(ToJson(event));
        frame["e"] = std::move(events);
        m_pending.clear();
    }
    m_out << frame.dump() << '\n';
    ++m_frames;
}

// Call once, after the last Frame. Without the end line ReadRecording rejects the file as cut
// short, and its frame count must equal the number of frame lines written.
void InputRecorder::Finish(const FinalState& state) {
    json records = json::array();
    for (const auto& [name, digest] : state.records) records.push_back({name, digest});
    m_out << json{{"end", {{"frames", m_frames}, {"hash", state.Hash()}, {"records", records}}}}.dump() << '\n';
    m_out.flush();
}

}  // namespace app
