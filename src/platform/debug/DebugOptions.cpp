/*
 * Declares options, converts their values to and from text, and guards each write. The builders
 * and DebugOptions fill in an option at declaration time and throw std::logic_error on a wrong
 * declaration, while bad input at run time is reported through a false or empty result and an
 * optional error string. A text write goes from SetValueText through Parse to SetValue, which
 * checks the typed value, calls the setter and then notifies the owning container. Options live
 * behind unique_ptr, so the references held by builders stay valid as more are declared.
 */
#include "platform/debug/DebugOptions.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <type_traits>

#include "platform/debug/OptionContainer.h"

namespace platform::debug {

namespace {

std::string_view Trim(std::string_view text) {
    auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return text;
}

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

template <class T>
std::string NumberText(T value) {
    char buffer[64];
    // to_chars ignores the locale and writes the shortest text that reads back as the same T. 64
    // characters are ample for that form of a double, and result.ptr marks the end because no
    // terminator is written.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

bool Fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

std::optional<long long> ParseInteger(std::string_view text) {
    // from_chars takes a minus but no plus sign, so a leading plus is removed first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    long long value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Comparing ptr with the end refuses trailing text such as 12abc, and ec catches numbers too
    // large for long long.
    if (ec != std::errc() || ptr != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

std::optional<double> ParseReal(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars reads inf and nan as numbers, so isfinite is what turns them away; 1e999 already
    // fails through ec.
    if (ec != std::errc() || ptr != text.data() + text.size() || text.empty() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

const char* KindName(OptionKind kind) {
    switch (kind) {
        case OptionKind::Bool:
            return "true or false";
        case OptionKind::Int:
            return "a whole number";
        case OptionKind::Float:
        case OptionKind::Double:
            return "a number";
        case OptionKind::String:
            return "text";
        case OptionKind::Enum:
            return "one of its names";
    }
    return "a value";
}

bool IsNumber(OptionKind kind) {
    return kind == OptionKind::Int || kind == OptionKind::Float || kind == OptionKind::Double;
}

}  // namespace

// ---- OptionProperty ----

std::string OptionProperty::ValueText() const {
    // The getter runs once, and its alternative must match m_kind or std::get throws.
    const OptionValue value = Value();
    switch (m_kind) {
        case OptionKind::Bool:
            return std::get<bool>(value) ? "true" : "false";
        case OptionKind::Int:
            return std::to_string(std::get<int>(value));
        case OptionKind::Float:
            // Formatted as float: 0.1f gives 0.1, while widening it to double first would give
            // 0.10000000149011612.
            return NumberText(std::get<float>(value));
        case OptionKind::Double:
            return NumberText(std::get<double>(value));
        case OptionKind::String:
            return std::get<std::string>(value);
        case OptionKind::Enum: {
            const int index = std::get<int>(value);
            if (index >= 0 && static_cast<size_t>(index) < m_enumNames.size()) {
                return m_enumNames[static_cast<size_t>(index)];
            }
            return std::to_string(index);
        }
    }
    return {};
}

std::optional<OptionValue> OptionProperty::Parse(std::string_view text, std::string* error) const {
    const std::string quoted = "'" + std::string(text) + "'";
    auto reject = [&]() -> std::optional<OptionValue> {
        Fail(error, m_category + "/" + m_name + " expects " + KindName(m_kind) + ", not " + quoted);
        return std::nullopt;
    };
    const std::string_view trimmed = Trim(text);
    std::optional<OptionValue> value;
    switch (m_kind) {
        case OptionKind::Bool: {
            const std::string word = Lower(trimmed);
            if (word == "true" || word == "1" || word == "yes" || word == "on") value = true;
            if (word == "false" || word == "0" || word == "no" || word == "off") value = false;
            break;
        }
        case OptionKind::Int: {
            const auto number = ParseInteger(trimmed);
            // Parsed as long long first so that 3000000000 is refused here instead of being
            // narrowed to some other int.
            if (number && *number >= std::numeric_limits<int>::min() && *number <= std::numeric_limits<int>::max()) {
                value = static_cast<int>(*number);
            }
            break;
        }
        case OptionKind::Float: {
            const auto number = ParseReal(trimmed);
            // The limit is tested before the cast because converting a double outside float's
            // range is undefined; 1e39 is refused.
            if (number && std::fabs(*number) <= std::numeric_limits<float>::max()) value = static_cast<float>(*number);
            break;
        }
        case OptionKind::Double:
            if (const auto number = ParseReal(trimmed)) value = *number;
            break;
        case OptionKind::String:
            value = std::string(text);
            break;
        case OptionKind::Enum: {
            // An exact match is tried before one that ignores case: with names low and Low, the
            // text Low picks index 1, not 0.
            for (size_t i = 0; i < m_enumNames.size() && !value; ++i) {
                if (m_enumNames[i] == trimmed) value = static_cast<int>(i);
            }
            for (size_t i = 0; i < m_enumNames.size() && !value; ++i) {
                if (Lower(m_enumNames[i]) == Lower(trimmed)) value = static_cast<int>(i);
            }
            // Names win over indexes: with names 1 and 0, the text 1 selects index 0.
            const auto index = ParseInteger(trimmed);
            if (!value && index && *index >= 0 && static_cast<size_t>(*index) < m_enumNames.size()) {
                value = static_cast<int>(*index);
            }
            break;
        }
    }
    if (!value) return reject();
    if (!Check(*value, error)) return std::nullopt;
    return value;
}

bool OptionProperty::Check(const OptionValue& value, std::string* error) const {
    const std::string who = m_category + "/" + m_name;
    // Enum shares alternative 1 with Int. The table is indexed by the enumerator's value, so a
    // change to the order of OptionKind or of OptionValue's types must be made here too.
    static constexpr size_t kIndexOf[] = {0, 1, 2, 3, 4, 1};  // OptionKind -> OptionValue alternative
    if (value.index() != kIndexOf[static_cast<size_t>(m_kind)]) {
        return Fail(error, who + " expects " + KindName(m_kind));
    }
    if (m_range && IsNumber(m_kind)) {
        const double number = std::visit(
            [](const auto& v) -> double {
                // The visitor has to compile for std::string as well; its 0 is never used, since
                // the kind test above leaves only numbers here.
                if constexpr (std::is_arithmetic_v<std::decay_t<decltype(v)>>) return static_cast<double>(v);
                return 0;
            },
            value);
        // Both ends are allowed: with Range(1, 999), 1 and 999 pass and 1000 fails.
        if (number < m_range->min || number > m_range->max) {
            return Fail(error, who + ": " + NumberText(number) + " is outside [" + NumberText(m_range->min) + ", " +
                                   NumberText(m_range->max) + "]");
        }
    }
    if (m_kind == OptionKind::Enum) {
        const int index = std::get<int>(value);
        if (index < 0 || static_cast<size_t>(index) >= m_enumNames.size()) {
            return Fail(error, who + ": " + std::to_string(index) + " is not one of its values");
        }
    }
    return true;
}

bool OptionProperty::SetValue(const OptionValue& value, std::string* error) {
    // This test also protects the call to m_set, which is empty for a property declared without a
    // setter.
    if (m_readOnly) return Fail(error, m_category + "/" + m_name + " is read-only");
    if (!Check(value, error)) return false;
    m_set(value);
    // Sent after the setter so a listener that reads Value() gets the result of the write. It is
    // sent even when the new value equals the old.
    m_owner->NotifyChanged(m_name);
    return true;
}

bool OptionProperty::SetValueText(std::string_view text, std::string* error) {
    // Tested ahead of parsing so a read-only property gives that reason even for text that would
    // not parse.
    if (m_readOnly) return Fail(error, m_category + "/" + m_name + " is read-only");
    const std::optional<OptionValue> value = Parse(text, error);
    return value && SetValue(*value, error);
}

// ---- builders ----

PropertyBuilder& PropertyBuilder::Range(double min, double max) {
    if (!IsNumber(m_property.m_kind)) {
        throw std::logic_error("Range() on '" + m_property.m_name +
                               "': only int, float and double properties have "
                               "a range; drop the call or change the property's type");
    }
    // Written as a negation so that NaN fails too; equal ends are accepted.
    if (!(min <= max)) throw std::logic_error("Range() on '" + m_property.m_name + "': min must not exceed max");
    m_property.m_range = NumberRange{min, max};
    return *this;
}

PropertyBuilder& PropertyBuilder::Increment(double step) {
    if (!IsNumber(m_property.m_kind)) {
        throw std::logic_error("Increment() on '" + m_property.m_name +
                               "': only int, float and double properties have a step");
    }
    if (!(step > 0)) throw std::logic_error("Increment() on '" + m_property.m_name + "': the step must be positive");
    m_property.m_increment = step;
    return *this;
}

PropertyBuilder& PropertyBuilder::Sort(int order) {
    m_property.m_sortOrder = order;
    return *this;
}

// Changes the label alone; lookups still go by m_name, and an empty name makes DisplayName() fall
// back to it.
PropertyBuilder& PropertyBuilder::DisplayName(std::string name) {
    m_property.m_displayName = std::move(name);
    return *this;
}

PropertyBuilder& PropertyBuilder::ReadOnly() {
    m_property.m_readOnly = true;
    return *this;
}

ActionBuilder& ActionBuilder::Sort(int order) {
    m_action.m_sortOrder = order;
    return *this;
}

ActionBuilder& ActionBuilder::DisplayName(std::string name) {
    m_action.m_displayName = std::move(name);
    return *this;
}

// ---- DebugOptions ----

void DebugOptions::CheckUnique(std::string_view category, std::string_view name) const {
    // Properties and actions share one set of names per category, but only within this container;
    // clashes between containers are left to the warning in DebugConsole.
    if (FindProperty(category, name) || FindAction(category, name)) {
        throw std::logic_error("The option '" + std::string(category) + "/" + std::string(name) +
                               "' is declared twice; give each option of a category its own name");
    }
}

OptionProperty& DebugOptions::AddProperty(std::string name, std::string category, OptionKind kind,
                                          std::function<OptionValue()> get,
                                          std::function<void(const OptionValue&)> set) {
    // Done before the uniqueness check so that an empty category and Default count as the same
    // one.
    if (category.empty()) category = kDefaultCategory;
    if (!get) throw std::logic_error("The property '" + name + "' needs a getter");
    // The checks that can refuse the declaration run before NoteCategory, so a refused one leaves
    // no empty category behind.
    CheckUnique(category, name);
    NoteCategory(category);
    // The constructor is private and open to this class as a friend, which make_unique is not.
    auto property = std::unique_ptr<OptionProperty>(new OptionProperty());
    property->m_owner = &m_owner;
    property->m_name = std::move(name);
    property->m_category = std::move(category);
    property->m_kind = kind;
    // Read before set is moved from, since a moved-from function has no specified state.
    property->m_readOnly = !set;
    property->m_get = std::move(get);
    property->m_set = std::move(set);
    m_properties.push_back(std::move(property));
    return *m_properties.back();
}

PropertyBuilder DebugOptions::Enum(std::string name, std::string category, std::vector<std::string> names,
                                   std::function<int()> get, std::function<void(int)> set) {
    if (names.empty()) throw std::logic_error("The enum property '" + name + "' needs at least one value name");
    std::function<void(const OptionValue&)> setAny;
    // Wrapped only when there is one: a wrapper around an empty set would look like a setter and
    // make the property writable.
    if (set) setAny = [set = std::move(set)](const OptionValue& v) { set(std::get<int>(v)); };
    std::function<OptionValue()> getAny;
    // Left empty when get is empty, so that AddProperty's getter check throws.
    if (get) getAny = [get = std::move(get)]() -> OptionValue { return get(); };
    OptionProperty& property =
        AddProperty(std::move(name), std::move(category), OptionKind::Enum, std::move(getAny), std::move(setAny));
    property.m_enumNames = std::move(names);
    return PropertyBuilder(property);
}

ActionBuilder DebugOptions::Action(std::string name, std::string category, std::function<void()> invoke) {
    if (category.empty()) category = kDefaultCategory;
    if (!invoke) throw std::logic_error("The action '" + name + "' needs a function to call");
    CheckUnique(category, name);
    NoteCategory(category);
    auto action = std::unique_ptr<OptionAction>(new OptionAction());
    action->m_owner = &m_owner;
    action->m_name = std::move(name);
    action->m_category = std::move(category);
    action->m_invoke = std::move(invoke);
    m_actions.push_back(std::move(action));
    return ActionBuilder(*m_actions.back());
}

OptionProperty* DebugOptions::FindProperty(std::string_view category, std::string_view name) const {
    for (const auto& property : m_properties) {
        if (property->Category() == category && property->Name() == name) return property.get();
    }
    return nullptr;
}

// Names are unique per category only, so declaration order decides when two categories share one.
OptionProperty* DebugOptions::FindProperty(std::string_view name) const {
    for (const auto& property : m_properties) {
        if (property->Name() == name) return property.get();
    }
    return nullptr;
}

OptionAction* DebugOptions::FindAction(std::string_view category, std::string_view name) const {
    for (const auto& action : m_actions) {
        if (action->Category() == category && action->Name() == name) return action.get();
    }
    return nullptr;
}

void DebugOptions::NoteCategory(const std::string& category) {
    if (std::find(m_categories.begin(), m_categories.end(), category) == m_categories.end()) {
        m_categories.push_back(category);
    }
}

}  // namespace platform::debug
