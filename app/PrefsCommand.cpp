// `vaultrun prefs list|get|set`: the stored prefs of a data directory, from the shell.
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "Options.h"
#include "platform/desktop/SqliteKeyValueStore.h"

namespace app {

namespace {

// A type fits only if its parser reaches the end of the text: "12" is an int, "1.5" stops strtoll
// at the dot but not strtod and is a float, "12abc" is a string. The empty text needs its own
// test, since there the end is reached without a digit.
std::string GuessType(const std::string& value) {
    char* end = nullptr;
    (void)std::strtoll(value.c_str(), &end, 10);
    if (!value.empty() && *end == '\0') return "int";
    (void)std::strtod(value.c_str(), &end);
    if (!value.empty() && *end == '\0') return "float";
    return "string";
}

std::string FormatValue(const platform::store::Entry& entry) {
    if (const int* i = std::get_if<int>(&entry.value)) return std::to_string(*i);
    if (const float* f = std::get_if<float>(&entry.value)) {
        char buffer[32];
        // Writes the shortest text that reads back as the same float, such as 0.1, and no
        // terminating zero, hence the pointer pair below.
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, *f);
        return std::string(buffer, result.ptr);
    }
    return std::get<std::string>(entry.value);
}

}  // namespace

int RunPrefs(const PrefsOptions& prefs, const CommonOptions& common) {
    // No world runs here, so the store's log lines go straight to stderr.
    std::string error;
    auto store = platform::desktop::SqliteKeyValueStore::Open(common.dataDir, &error);
    if (!store) {
        std::fprintf(stderr, "vaultrun: %s\n", error.c_str());
        return kExitUsage;
    }
    if (prefs.action == "list") {
        for (const std::string& key : store->Keys()) {
            const auto entry = store->Get(key);
            if (!entry) continue;
            std::cout << key << '\t' << platform::store::ToString(entry->type) << '\t' << FormatValue(*entry) << '\n';
        }
        return kExitOk;
    }
    if (prefs.action == "get") {
        const auto entry = store->Get(prefs.key);
        if (!entry) {
            std::fprintf(stderr, "vaultrun: no stored value for key '%s'\n", prefs.key.c_str());
            return kExitFailed;
        }
        std::cout << FormatValue(*entry) << '\n';
        return kExitOk;
    }
    // A given type wins over the guess, so 12 can be stored as a string. Any action other than
    // list and get arrives here as a set.
    const std::string type = prefs.type.empty() ? GuessType(prefs.value) : prefs.type;
    bool ok = false;
    // The conversions throw on text without a number and on overflow: 3000000000 is guessed to be
    // an int but does not fit a 32-bit one, and ends as bad usage.
    try {
        if (type == "int") {
            ok = store->SetInt(prefs.key, std::stoi(prefs.value));
        } else if (type == "float") {
            ok = store->SetFloat(prefs.key, std::stof(prefs.value));
        } else {
            ok = store->SetString(prefs.key, prefs.value);
        }
    } catch (const std::exception&) {
        std::fprintf(stderr, "vaultrun: '%s' is not a valid %s\n", prefs.value.c_str(), type.c_str());
        return kExitUsage;
    }
    // A value the store did not accept is a failed operation, unlike an invalid value above.
    return ok ? kExitOk : kExitFailed;
}

}  // namespace app
