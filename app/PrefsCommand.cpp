// `vaultrun prefs list|get|set`: the stored prefs of a data directory, from the shell.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string_view>
#include <system_error>

#include "Options.h"
#include "platform/desktop/SqliteKeyValueStore.h"

namespace app {

namespace {

// The whole text as a number of the type, or nothing: "12abc", "1.9" as an int and "1.5x" are not numbers,
// nor is one out of the type's range. A leading '+' is allowed, as a shell user may write it.
template <class T>
std::optional<T> ParseWhole(std::string_view text) {
    if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
    T value{};
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (failure != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// An integer literal is an int even out of range (which is then refused, not stored as a rounded float).
std::string GuessType(const std::string& value) {
    std::string_view digits = value;
    if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) digits.remove_prefix(1);
    if (!digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return "int";
    }
    if (ParseWhole<float>(value)) return "float";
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
    const std::string type = prefs.type.empty() ? GuessType(prefs.value) : prefs.type;
    bool ok = false;
    if (type == "string") {
        ok = store->SetString(prefs.key, prefs.value);
    } else {
        const std::optional<int> i = type == "int" ? ParseWhole<int>(prefs.value) : std::nullopt;
        const std::optional<float> f = type == "float" ? ParseWhole<float>(prefs.value) : std::nullopt;
        if (!i && !f) {
            std::fprintf(stderr, "vaultrun: '%s' is not a valid %s\n", prefs.value.c_str(), type.c_str());
            return kExitUsage;
        }
        ok = i ? store->SetInt(prefs.key, *i) : store->SetFloat(prefs.key, *f);
    }
    return ok ? kExitOk : kExitFailed;
}

}  // namespace app
