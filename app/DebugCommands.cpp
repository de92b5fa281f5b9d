/*
 * Checks and runs the debug console commands given for a run. CheckDebugCommand explains what is
 * wrong with a command without executing it. BeforeFrame waits for the boot to finish, then checks
 * and executes the commands in order and stops at the first that fails.
 */
#include "DebugCommands.h"

#include <string_view>

#include "platform/debug/DebugConsole.h"

namespace app {

namespace {

// Returns a view into the caller's text, which must outlive it.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

}  // namespace

std::string CheckDebugCommand(const std::string& command) {
    using platform::debug::DebugConsole;
    DebugConsole& console = DebugConsole::Instance();
    // The same reading as the console's: "Category/Name=value" or "Category/Name", the category optional.
    const size_t equals = command.find('=');
    const bool isSet = equals != std::string::npos;
    // For "Cheats/Gold = 5" the path is "Cheats/Gold" and the value " 5": the path is trimmed, the
    // value is passed on as written.
    const std::string_view path = Trim(std::string_view(command).substr(0, equals));
    const std::string_view value = isSet ? std::string_view(command).substr(equals + 1) : std::string_view{};
    // Splits at the last slash, so "A/B/Gold" means Gold in the category "A/B".
    const size_t slash = path.rfind('/');
    const std::string_view name = Trim(slash == std::string_view::npos ? path : path.substr(slash + 1));
    if (name.empty()) return "write Category/Name=value to set a property, Category/Name to run an action";

    std::vector<std::string> categories;
    if (slash != std::string_view::npos) {
        categories.emplace_back(Trim(path.substr(0, slash)));
    } else {
        for (const std::string& each : console.Categories()) {
            // Only the kind the command asks for counts, so an action and a property of one name
            // in different categories do not clash.
            if (isSet ? console.FindProperty(each, name) != nullptr : console.FindAction(each, name) != nullptr) {
                categories.push_back(each);
            }
        }
        if (categories.size() > 1) return "more than one category offers " + std::string(name) + "; name the category";
        // Leaves one empty category, so that front() below is valid and the usual messages apply.
        if (categories.empty()) categories.emplace_back();
    }
    const std::string where = (categories.front().empty() ? "" : categories.front() + "/") + std::string(name);
    if (!isSet) {
        if (console.FindAction(categories.front(), name)) return {};
        return console.FindProperty(categories.front(), name) ? where + " is a property; give it a value (=value)"
                                                              : "there is no action " + where;
    }
    const platform::debug::OptionProperty* property = console.FindProperty(categories.front(), name);
    if (!property) {
        return console.FindAction(categories.front(), name) ? where + " is an action; leave out the value"
                                                            : "there is no property " + where;
    }
    if (property->IsReadOnly()) return where + " is read-only";
    std::string error;
    // Tries the value so that a bad one is explained; setting it is left to Execute.
    if (!property->Parse(value, &error)) return error;
    return {};
}

bool DebugCommands::BeforeFrame(bool bootFinished, std::string& error,
                                const std::function<void(const std::string&)>& ran) {
    if (m_done || !bootFinished) return true;
    // Set before the loop, so the commands are not run again on a later frame even if one fails.
    m_done = true;
    for (const std::string& command : m_commands) {
        // Checked right before its own turn, so it is judged after the earlier commands have taken
        // effect.
        std::string why = CheckDebugCommand(command);
        if (why.empty() && !platform::debug::DebugConsole::Instance().Execute(command)) why = "the console refused it";
        if (!why.empty()) {
            error = "--debug '" + command + "': " + why;
            return false;
        }
        if (ran) ran(command);
    }
    return true;
}

}  // namespace app
