/*
 * Keeps one world's list of option containers and turns text commands into property writes and
 * action calls on them. A command enters Execute, which splits it into category, name and value,
 * then goes to the text overloads of SetValue or Invoke, which look the option up and pass it to
 * the overload taking the object. Lookups walk the containers in the order added, so the first
 * match wins. Two parallel vectors hold the containers and their subscriptions and must change
 * together.
 */
#include "platform/debug/DebugConsole.h"

#include <algorithm>
#include <cctype>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace platform::debug {

using engine::Log;

namespace {

#ifdef NDEBUG
constexpr bool kDebugBuild = false;
#else
constexpr bool kDebugBuild = true;
#endif

// The result is a view into the caller's buffer, which must outlive it. The cast matters because
// isspace is undefined for negative char values.
std::string_view Trim(std::string_view text) {
    auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return text;
}

std::string Path(std::string_view category, std::string_view name) {
    return std::string(category) + "/" + std::string(name);
}

template <class T>
void SortBySortOrder(std::vector<T*>& options) {
    // Stable, so equal sort orders keep the container and declaration order the callers gathered
    // them in: orders 2, 1, 2 for A, B, C come out as B, A, C.
    std::stable_sort(options.begin(), options.end(),
                     [](const T* a, const T* b) { return a->SortOrder() < b->SortOrder(); });
}

}  // namespace

DebugConsole& DebugConsole::Instance() {
    return engine::Engine::Require().Service<DebugConsole>();
}

DebugConsole::DebugConsole() : m_enabled(kDebugBuild) {}

bool DebugConsole::AddOptionContainer(std::shared_ptr<OptionContainer> container) {
    if (!container || std::find(m_containers.begin(), m_containers.end(), container) != m_containers.end()) {
        return false;
    }
    DebugOptions& options = container->Options();
    // Looks for both kinds, so a property also clashes with an action of the same category and
    // name. It stops at the first holder, giving at most one warning per option.
    auto warnTaken = [&](std::string_view category, std::string_view name) {
        for (const auto& other : m_containers) {
            if (other->Options().FindProperty(category, name) || other->Options().FindAction(category, name)) {
                Log::Warning("DebugConsole: " + Path(category, name) + " of '" + container->Name() +
                             "' is already offered by '" + other->Name() + "'; lookups find that one");
                return;
            }
        }
    };
    // These run before the container joins m_containers; afterwards every option would clash with
    // itself.
    for (const auto& property : options.Properties()) warnTaken(property->Category(), property->Name());
    for (const auto& action : options.Actions()) warnTaken(action->Category(), action->Name());

    // The container outlives its entry here, so the raw pointer in the relay stays valid.
    OptionContainer* raw = container.get();
    engine::Connection changed =
        container->PropertyChanged().Subscribe([this, raw](OptionContainer&, const std::string& name) {
            // A notification carries just a name; one that matches no declared property is dropped
            // here.
            if (OptionProperty* property = raw->Options().FindProperty(name)) m_propertyChanged.Invoke(*raw, *property);
        });
    // Both vectors grow before the event is raised, so a listener that asks for Categories() or
    // PropertiesIn() already sees the new container.
    m_containers.push_back(container);
    m_entries.push_back({container, std::move(changed)});
    m_containerAdded.Invoke(*container);
    return true;
}

bool DebugConsole::RemoveOptionContainer(const OptionContainer& container) {
    const auto it = std::find_if(m_containers.begin(), m_containers.end(),
                                 [&](const std::shared_ptr<OptionContainer>& c) { return c.get() == &container; });
    if (it == m_containers.end()) return false;
    const std::shared_ptr<OptionContainer> keep = *it;  // alive while the listeners look at it
    // The index comes from the iterator, so the entry has to go first: erasing from m_containers
    // invalidates it.
    m_entries.erase(m_entries.begin() + (it - m_containers.begin()));
    m_containers.erase(it);
    m_containerRemoved.Invoke(*keep);
    return true;
}

std::vector<std::string> DebugConsole::Categories() const {
    std::vector<std::string> categories;
    for (const auto& container : m_containers) {
        for (const std::string& category : container->Options().Categories()) {
            // A linear search keeps the order of first appearance, which a sorted set would lose:
            // Game, UI from one container and Audio, Game from the next give Game, UI, Audio.
            if (std::find(categories.begin(), categories.end(), category) == categories.end()) {
                categories.push_back(category);
            }
        }
    }
    return categories;
}

std::vector<OptionProperty*> DebugConsole::PropertiesIn(std::string_view category) const {
    std::vector<OptionProperty*> properties;
    for (const auto& container : m_containers) {
        for (const auto& property : container->Options().Properties()) {
            if (property->Category() == category) properties.push_back(property.get());
        }
    }
    SortBySortOrder(properties);
    return properties;
}

std::vector<OptionAction*> DebugConsole::ActionsIn(std::string_view category) const {
    std::vector<OptionAction*> actions;
    for (const auto& container : m_containers) {
        for (const auto& action : container->Options().Actions()) {
            if (action->Category() == category) actions.push_back(action.get());
        }
    }
    SortBySortOrder(actions);
    return actions;
}

OptionProperty* DebugConsole::FindProperty(std::string_view category, std::string_view name) const {
    for (const auto& container : m_containers) {
        if (OptionProperty* property = container->Options().FindProperty(category, name)) return property;
    }
    return nullptr;
}

OptionAction* DebugConsole::FindAction(std::string_view category, std::string_view name) const {
    for (const auto& container : m_containers) {
        if (OptionAction* action = container->Options().FindAction(category, name)) return action;
    }
    return nullptr;
}

bool DebugConsole::Invoke(OptionAction& action) {
    action.Invoke();
    return true;
}

bool DebugConsole::Invoke(std::string_view category, std::string_view name) {
    OptionAction* action = FindAction(category, name);
    if (!action) {
        Log::Warning("DebugConsole: there is no action " + Path(category, name));
        return false;
    }
    return Invoke(*action);
}

bool DebugConsole::SetValue(OptionProperty& property, std::string_view text) {
    std::string error;
    if (property.SetValueText(text, &error)) return true;
    Log::Warning("DebugConsole: " + error);
    return false;
}

bool DebugConsole::SetValue(std::string_view category, std::string_view name, std::string_view text) {
    OptionProperty* property = FindProperty(category, name);
    if (!property) {
        Log::Warning("DebugConsole: there is no property " + Path(category, name));
        return false;
    }
    return SetValue(*property, text);
}

// An empty optional means no such property, which keeps it apart from a string property whose text
// is empty.
std::optional<std::string> DebugConsole::GetValueText(std::string_view category, std::string_view name) const {
    const OptionProperty* property = FindProperty(category, name);
    if (!property) return std::nullopt;
    return property->ValueText();
}

bool DebugConsole::Execute(std::string_view command) {
    // The first '=' splits the command, so a value may itself contain one: A/B=x=y sets A/B to
    // x=y.
    const size_t equals = command.find('=');
    const bool isSet = equals != std::string_view::npos;
    const std::string_view path = Trim(command.substr(0, equals));
    // Left untrimmed because a string property keeps its spaces; Parse trims for the other kinds.
    const std::string_view value = isSet ? command.substr(equals + 1) : std::string_view{};
    // The last slash splits the path, so a category may contain slashes: UI/Main/Show is Show in
    // UI/Main. A slash in the value is not seen, as path ends before the '='.
    const size_t slash = path.rfind('/');
    const std::string_view name = Trim(slash == std::string_view::npos ? path : path.substr(slash + 1));
    std::optional<std::string_view> category;
    if (slash != std::string_view::npos) category = Trim(path.substr(0, slash));

    if (name.empty()) {
        Log::Warning("DebugConsole: cannot read the command '" + std::string(command) +
                     "'; write Category/Name=value or Category/Name");
        return false;
    }
    if (category) return isSet ? SetValue(*category, name, value) : Invoke(*category, name);

    // No category: the name must be unambiguous among options of the command's kind.
    std::vector<std::string> matches;
    for (const std::string& each : Categories()) {
        // Each category counts once even when two containers offer the name in it; the call below
        // then reaches the earlier container.
        if (isSet ? FindProperty(each, name) != nullptr : FindAction(each, name) != nullptr) matches.push_back(each);
    }
    if (matches.size() != 1) {
        Log::Warning("DebugConsole: " + std::string(matches.empty() ? "there is no " : "more than one category has ") +
                     (isSet ? "property " : "action ") + std::string(name) +
                     (matches.empty() ? "" : "; name the category (Category/Name)"));
        return false;
    }
    return isSet ? SetValue(matches.front(), name, value) : Invoke(matches.front(), name);
}

}  // namespace platform::debug
