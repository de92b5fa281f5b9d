// A seeded campaign against the built `vaultrun`: mutated level files, flow graphs and stored users, each
// through `check-content` and a headless autoplayed run of a seeded number of frames. A case fails on a
// signal, an exit code outside the command's own, a sanitizer or terminate report, or no end within the
// time-out; the campaign then prints the seed and the case, keeps the case's folder and exits 1.
//
// vaultrun_fuzz --app PATH --content DIR --work DIR [--seed N] [--cases N] [--jobs N] [--timeout S]
//               [--kind level|flow|user --case I] [--keep]
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "fuzz/Mutator.h"
#include "fuzz/Process.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr const char* kUserKey = "Modules.Core.Modules.Scripts.Model.User.User";
// What no run may print, whatever its input.
constexpr const char* kReports[] = {"AddressSanitizer", "runtime error:", "LeakSanitizer", "terminate called"};

enum class Kind { Level, Flow, User };
constexpr Kind kKinds[] = {Kind::Level, Kind::Flow, Kind::User};

const char* Name(Kind kind) {
    switch (kind) {
        case Kind::Level:
            return "level";
        case Kind::Flow:
            return "flow";
        case Kind::User:
            return "user";
    }
    return "?";
}

struct Options {
    fs::path app;
    fs::path content;
    fs::path work;
    uint64_t seed = 1;
    int cases = 200;
    int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    std::chrono::seconds timeout{120};
    std::optional<Kind> onlyKind;
    int onlyCase = -1;
    bool keep = false;  // keep the folders of passing cases too
};

struct Case {
    Kind kind;
    int index;
};

struct Failure {
    Case at;
    uint64_t seed;
    // The step, how it ended and the line its report is known by, e.g. "play exit 1: SUMMARY: ...".
    std::string symptom;
};

std::string ReadFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& path, const std::string& text) {
    // The copy of the content shares its files with the source: remove the link before writing.
    fs::remove(path);
    std::ofstream(path, std::ios::binary) << text;
}

uint64_t SplitMix(uint64_t x) {
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

// Each case has a seed of its own, so one case can be replayed without the others.
uint64_t CaseSeed(uint64_t seed, Case c) {
    return SplitMix(SplitMix(seed) ^ (static_cast<uint64_t>(c.kind) << 32) ^ static_cast<uint64_t>(c.index));
}

// A stored member is either the value or, for a reactive one, {"Value": ..., "HasValue": true}.
void SetStored(json& record, const std::string& member, int value) {
    json& stored = record[member];
    if (stored.is_object()) {
        stored["Value"] = value;
        stored["HasValue"] = true;
    } else {
        stored = value;
    }
}

// The line a report is known by, with process ids, addresses and the checkout's path taken out so that equal
// faults group. A sanitizer report is known by its kind and the first frame in the game's own code.
std::string Signature(const std::string& err) {
    static const std::regex noise(R"(==\d+==|0x[0-9a-f]+ |0x[0-9a-f]+|pid \d+| in thread T\d+:?)");
    static const std::regex checkout(R"([^ ]*/((src|app|tests)/))");
    static const std::regex ownFrame(R"(#\d+ 0x[0-9a-f]+ in (.*) (/[^ ]*/(src|app)/[^ ]+))");
    auto clean = [](const std::string& line) {
        return std::regex_replace(std::regex_replace(line, noise, ""), checkout, "$1");
    };
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < err.size()) {
        const std::size_t end = std::min(err.find('\n', start), err.size());
        lines.push_back(err.substr(start, end - start));
        start = end + 1;
    }
    auto find = [&](const std::string& needle) -> std::optional<std::size_t> {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].find(needle) != std::string::npos) return i;
        }
        return std::nullopt;
    };
    for (const char* sanitizer : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer"}) {
        if (auto at = find(sanitizer)) {
            std::string kind = lines[*at].substr(lines[*at].find(sanitizer) + 7);
            kind = kind.substr(0, kind.find(" on "));
            for (std::size_t i = *at + 1; i < lines.size(); ++i) {
                std::smatch frame;
                if (lines[i].find("libsanitizer") == std::string::npos &&
                    std::regex_search(lines[i], frame, ownFrame)) {
                    std::string function = frame[1].str();
                    if (function.size() > 80) function = function.substr(0, 77) + "...";
                    return kind + " at " + clean(frame[2].str()) + " (" + function + ")";
                }
            }
            return kind;
        }
    }
    for (const char* needle : {"runtime error:", "terminate called", "Check failed:", "what():"}) {
        if (auto at = find(needle)) {
            // A terminate report names its exception on the next line.
            if (std::string(needle) == "terminate called" && *at + 1 < lines.size()) {
                return clean(lines[*at]) + " / " + clean(lines[*at + 1]);
            }
            return clean(lines[*at]);
        }
    }
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        if (!it->empty()) return clean(*it);
    }
    return "(nothing on stderr)";
}

struct Step {
    std::string name;
    fuzz::Outcome outcome;
    std::string err;
};

class CaseRun {
public:
    CaseRun(const Options& options, const fs::path& dir) : m_options(options), m_dir(dir) {}

    Step Run(const std::string& name, const std::vector<std::string>& args) {
        std::vector<std::string> argv{m_options.app.string()};
        argv.insert(argv.end(), args.begin(), args.end());
        std::string line;
        for (const std::string& a : argv) line += (line.empty() ? "" : " ") + Quote(a);
        std::ofstream(m_dir / "commands.sh", std::ios::app) << line << " >" << name << ".out 2>" << name << ".err\n";
        const fs::path err = m_dir / (name + ".err");
        Step step{name, fuzz::RunProgram(argv, m_dir / (name + ".out"), err, m_options.timeout), {}};
        step.err = ReadFile(err);
        return step;
    }

    // Empty when the step ended as allowed: by itself, with one of `codes`, and without a report on stderr.
    std::optional<std::string> Judge(const Step& step, const std::set<int>& codes) const {
        bool reported = false;
        for (const char* report : kReports) reported = reported || step.err.find(report) != std::string::npos;
        if (!reported && step.outcome.Exited() && codes.count(step.outcome.exitCode)) return std::nullopt;
        return step.name + " " + step.outcome.Describe(m_options.timeout) + ": " + Signature(step.err);
    }

private:
    static std::string Quote(const std::string& word) {
        std::string quoted = "'";
        for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return quoted + "'";
    }

    const Options& m_options;
    fs::path m_dir;
};

class Campaign {
public:
    Campaign(Options options, json baseUser) : m_options(std::move(options)), m_baseUser(std::move(baseUser)) {
        for (const auto& entry : fs::directory_iterator(m_options.content / "levels")) {
            const std::string name = entry.path().filename().string();
            if (name.ends_with(".json")) m_levelFiles.push_back("levels/" + name);
        }
        std::sort(m_levelFiles.begin(), m_levelFiles.end());
    }

    std::optional<Failure> RunCase(Case c) {
        const uint64_t seed = CaseSeed(m_options.seed, c);
        std::mt19937_64 rng(seed);
        const std::string label = std::string(Name(c.kind)) + "-" + std::to_string(c.index);
        const fs::path dir = m_options.work / "cases" / label;
        fs::remove_all(dir);
        fs::create_directories(dir);
        CaseRun run(m_options, dir);
        const fs::path data = dir / "data";
        const fs::path content = c.kind == Kind::User ? m_options.content : dir / "content";
        std::ofstream notes(dir / "mutations.txt");
        notes << "campaign seed " << m_options.seed << ", " << label << ", case seed " << seed << "\n";

        std::optional<std::string> user;
        if (c.kind == Kind::User) {
            json mutated = m_baseUser;
            user = WriteMutations(mutated, rng, notes);
        } else {
            CopyContent(dir / "content");
            const std::string target = PickTarget(c.kind, rng);
            notes << "file " << target << "\n";
            json doc = json::parse(ReadFile(m_options.content / target));
            WriteFile(content / target, WriteMutations(doc, rng, notes));
            // A level is played from its start: the stored user is already at it.
            const std::string stem = fs::path(target).filename().string();
            if (stem.starts_with("level_")) {
                const int number = std::atoi(stem.c_str() + 6);
                json atLevel = m_baseUser;
                SetStored(atLevel, "CurrentLevelIndex", std::max(0, number - 1));
                SetStored(atLevel, "CurrentLevelNumber", std::max(1, number));
                SetStored(atLevel, "CurrentSubLevel", 0);
                user = atLevel.dump();
            }
        }
        notes.close();

        auto fail = [&](std::string symptom) -> std::optional<Failure> {
            const fs::path kept = m_options.work / "failures" / label;
            fs::remove_all(kept);
            fs::create_directories(kept.parent_path());
            fs::rename(dir, kept);
            return Failure{c, seed, std::move(symptom)};
        };

        if (user) {
            const Step set =
                run.Run("prefs", {"prefs", "set", kUserKey, *user, "--type", "string", "--data-dir", data.string()});
            if (auto bad = run.Judge(set, {0, 1, 2})) return fail(*bad);
        }

        bool contentGood = true;
        if (c.kind != Kind::User) {
            const Step check = run.Run("check", {"check-content", "--content-dir", content.string()});
            if (auto bad = run.Judge(check, {0, 1})) return fail(*bad);
            contentGood = check.outcome.exitCode == 0;
        }

        // Half of the runs end in the first second, where loading, the menu and the first level are at stake.
        const int frames =
            std::uniform_int_distribution<int>(1, std::uniform_int_distribution<int>(0, 1)(rng) ? 600 : 60)(rng);
        const int playSeed = std::uniform_int_distribution<int>(1, 1'000'000)(rng);
        const Step play = run.Run("play", {"play", "--headless", "--autoplay", "--offline", "--seed",
                                           std::to_string(playSeed), "--max-frames", std::to_string(frames),
                                           "--content-dir", content.string(), "--data-dir", data.string()});
        if (auto bad = run.Judge(play, {0, 1, 2})) return fail(*bad);
        if (contentGood && play.outcome.exitCode != 0) {
            return fail("play " + play.outcome.Describe({}) + " where the content is good: " + Signature(play.err));
        }
        if (!m_options.keep) fs::remove_all(dir);
        return std::nullopt;
    }

private:
    // Mutates `doc` (now and then also cuts its text short) and returns the text to store.
    static std::string WriteMutations(json& doc, std::mt19937_64& rng, std::ostream& notes) {
        // Mostly one mistake, so that it reaches past the first check that would refuse it.
        const int count = std::discrete_distribution<int>({0, 12, 5, 2, 1})(rng);
        for (const std::string& line : fuzz::Mutate(doc, rng, count)) notes << line << "\n";
        std::string text = doc.dump(2);
        if (std::uniform_int_distribution<int>(0, 19)(rng) == 0) {
            text = fuzz::Truncate(text, rng);
            notes << "cut to " << text.size() << " bytes\n";
        }
        return text;
    }

    std::string PickTarget(Kind kind, std::mt19937_64& rng) const {
        const bool usual = std::uniform_int_distribution<int>(0, 4)(rng) != 0;
        if (kind == Kind::Flow) return usual ? "flow/VaultrunFlow.anim.json" : "flow/GameFlow.anim.json";
        // Mostly the levels themselves, now and then the skeleton or a level catalogue.
        std::vector<std::string> levels;
        std::vector<std::string> others;
        for (const std::string& file : m_levelFiles) {
            (fs::path(file).filename().string().starts_with("level_") ? levels : others).push_back(file);
        }
        const auto& from = (usual || others.empty()) ? levels : others;
        return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(rng)];
    }

    // Hard links where the file system allows (no case writes into a file it did not first remove).
    void CopyContent(const fs::path& to) const {
        std::error_code error;
        fs::copy(m_options.content, to, fs::copy_options::recursive | fs::copy_options::create_hard_links, error);
        if (error) {
            fs::remove_all(to);
            fs::copy(m_options.content, to, fs::copy_options::recursive);
        }
    }

    Options m_options;
    json m_baseUser;
    std::vector<std::string> m_levelFiles;
};

// A stored user of a real run (items, equipment and progress filled in), the text every user case mutates.
std::optional<json> MakeBaseUser(const Options& options) {
    const fs::path dir = options.work / "base";
    fs::remove_all(dir);
    fs::create_directories(dir);
    CaseRun run(options, dir);
    const std::string data = (dir / "data").string();
    run.Run("play", {"play", "--headless", "--autoplay", "--offline", "--seed", "1", "--levels", "2", "--max-frames",
                     "20000", "--content-dir", options.content.string(), "--data-dir", data});
    const Step get = run.Run("get", {"prefs", "get", kUserKey, "--data-dir", data});
    try {
        json user = json::parse(ReadFile(dir / "get.out"));
        if (user.is_object()) return user;
    } catch (const json::exception&) {
    }
    std::cerr << "vaultrun_fuzz: no stored user to start from (prefs get " << get.outcome.Describe(options.timeout)
              << "); see " << dir << "\n";
    return std::nullopt;
}

std::optional<Options> ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--keep") {
            options.keep = true;
            continue;
        }
        if (i + 1 >= argc) {
            std::cerr << "vaultrun_fuzz: " << arg << " needs a value\n";
            return std::nullopt;
        }
        const std::string value = argv[++i];
        try {
            if (arg == "--app") {
                options.app = value;
            } else if (arg == "--content") {
                options.content = value;
            } else if (arg == "--work") {
                options.work = value;
            } else if (arg == "--seed") {
                options.seed = std::stoull(value);
            } else if (arg == "--cases") {
                options.cases = std::stoi(value);
            } else if (arg == "--jobs") {
                options.jobs = std::max(1, std::stoi(value));
            } else if (arg == "--timeout") {
                options.timeout = std::chrono::seconds(std::stoi(value));
            } else if (arg == "--kind") {
                for (Kind kind : kKinds) {
                    if (value == Name(kind)) options.onlyKind = kind;
                }
                if (!options.onlyKind) throw std::invalid_argument(value);
            } else if (arg == "--case") {
                options.onlyCase = std::stoi(value);
            } else {
                std::cerr << "vaultrun_fuzz: unknown option " << arg << "\n";
                return std::nullopt;
            }
        } catch (const std::exception&) {
            std::cerr << "vaultrun_fuzz: bad value for " << arg << ": " << value << "\n";
            return std::nullopt;
        }
    }
    if (options.app.empty() || options.content.empty() || options.work.empty()) {
        std::cerr << "usage: vaultrun_fuzz --app PATH --content DIR --work DIR [--seed N] [--cases N] [--jobs N]"
                     " [--timeout S] [--kind level|flow|user --case I] [--keep]\n";
        return std::nullopt;
    }
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    std::optional<Options> parsed = ParseOptions(argc, argv);
    if (!parsed) return 2;
    const Options& options = *parsed;
    fs::remove_all(options.work / "cases");
    if (options.onlyCase < 0) fs::remove_all(options.work / "failures");
    fs::create_directories(options.work);

    std::optional<json> baseUser = MakeBaseUser(options);
    if (!baseUser) return 2;
    Campaign campaign(options, *baseUser);

    std::vector<Case> cases;
    for (int i = 0; i < options.cases; ++i) {
        for (Kind kind : kKinds) {
            if (options.onlyKind && *options.onlyKind != kind) continue;
            if (options.onlyCase >= 0 && options.onlyCase != i) continue;
            cases.push_back({kind, i});
        }
    }

    std::mutex mutex;
    std::vector<Failure> failures;
    std::atomic<std::size_t> next{0};
    auto worker = [&] {
        for (std::size_t i = next++; i < cases.size(); i = next++) {
            std::optional<Failure> failure = campaign.RunCase(cases[i]);
            if (!failure) continue;
            std::lock_guard lock(mutex);
            std::cout << "FAIL " << Name(failure->at.kind) << " case " << failure->at.index << " (seed " << options.seed
                      << "): " << failure->symptom << "\n"
                      << "  replay: " << argv[0] << " --app " << options.app << " --content " << options.content
                      << " --work " << options.work << " --seed " << options.seed << " --kind "
                      << Name(failure->at.kind) << " --case " << failure->at.index << "\n"
                      << "  kept in "
                      << (options.work / "failures" /
                          (std::string(Name(failure->at.kind)) + "-" + std::to_string(failure->at.index)))
                      << "\n"
                      << std::flush;
            failures.push_back(std::move(*failure));
        }
    };
    std::vector<std::thread> threads;
    for (int j = 0; j < std::min<int>(options.jobs, static_cast<int>(cases.size())); ++j) threads.emplace_back(worker);
    for (std::thread& thread : threads) thread.join();

    std::map<std::string, std::vector<std::string>> bySymptom;
    for (const Failure& f : failures) {
        bySymptom[f.symptom].push_back(std::string(Name(f.at.kind)) + "-" + std::to_string(f.at.index));
    }
    std::cout << cases.size() << " cases, seed " << options.seed << ", " << failures.size() << " failed\n";
    for (auto& [symptom, labels] : bySymptom) {
        std::sort(labels.begin(), labels.end());
        std::cout << "  " << labels.size() << " x " << symptom << ":";
        for (const std::string& label : labels) std::cout << " " << label;
        std::cout << "\n";
    }
    return failures.empty() ? 0 : 1;
}
