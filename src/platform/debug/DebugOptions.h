// The options one option object offers to the debug console: typed properties (bool, int, float,
// double, string, or an enum shown as a list of names) and actions, each under a category, declared
// once next to the code they drive:
//
//   options.Property<int>("LevelNumber", "Game", [this] { return Level(); }, [this](int v) { SetLevel(v); })
//       .Range(1, 999).Sort(1);
//   options.Property<std::string>("LevelId", "Game", [this] { return Id(); });   // no setter: read-only
//   options.Action("CompleteLevel", "Game", [this] { Complete(); });
//
// Values travel as text between the console and its front ends; Parse/ValueText define that form:
// bools "true"/"false" (also 1/0, yes/no, on/off), numbers in C locale, enums by name or index.
#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform::debug {

class OptionContainer;

enum class OptionKind { Bool, Int, Float, Double, String, Enum };

// An enum property carries its index as the int.
using OptionValue = std::variant<bool, int, float, double, std::string>;

template <class T>
concept OptionType = std::same_as<T, bool> || std::same_as<T, int> || std::same_as<T, float> ||
    std::same_as<T, double> || std::same_as<T, std::string>;

struct NumberRange {
    double min = 0;
    double max = 0;
};

class OptionProperty {
public:
    const std::string& Name() const { return m_name; }
    // What a front end shows; the name unless set.
    const std::string& DisplayName() const { return m_displayName.empty() ? m_name : m_displayName; }
    const std::string& Category() const { return m_category; }
    int SortOrder() const { return m_sortOrder; }
    OptionKind Kind() const { return m_kind; }
    bool IsReadOnly() const { return m_readOnly; }
    const std::optional<NumberRange>& Range() const { return m_range; }
    // The step a front end's +/- buttons use.
    std::optional<double> Increment() const { return m_increment; }
    // The names of an enum property's values, by index.
    const std::vector<std::string>& EnumNames() const { return m_enumNames; }
    OptionContainer& Owner() const { return *m_owner; }

    OptionValue Value() const { return m_get(); }
    std::string ValueText() const;

    // The value `text` stands for, checked against the kind and the range; nothing (and the reason in
    // `error`) when it is not acceptable.
    std::optional<OptionValue> Parse(std::string_view text, std::string* error = nullptr) const;
    // Writes through the setter and notifies the owner's PropertyChanged. False (with the reason) when
    // read-only, of another kind or out of range.
    bool SetValue(const OptionValue& value, std::string* error = nullptr);
    bool SetValueText(std::string_view text, std::string* error = nullptr);

private:
    friend class DebugOptions;
    friend class PropertyBuilder;
    OptionProperty() = default;
    bool Check(const OptionValue& value, std::string* error) const;

    OptionContainer* m_owner = nullptr;
    std::string m_name;
    std::string m_displayName;
    std::string m_category;
    int m_sortOrder = 0;
    OptionKind m_kind = OptionKind::Bool;
    bool m_readOnly = false;
    std::optional<NumberRange> m_range;
    std::optional<double> m_increment;
    std::vector<std::string> m_enumNames;
    std::function<OptionValue()> m_get;
    std::function<void(const OptionValue&)> m_set;
};

class OptionAction {
public:
    const std::string& Name() const { return m_name; }
    const std::string& DisplayName() const { return m_displayName.empty() ? m_name : m_displayName; }
    const std::string& Category() const { return m_category; }
    int SortOrder() const { return m_sortOrder; }
    OptionContainer& Owner() const { return *m_owner; }
    void Invoke() const { m_invoke(); }

private:
    friend class DebugOptions;
    friend class ActionBuilder;
    OptionAction() = default;

    OptionContainer* m_owner = nullptr;
    std::string m_name;
    std::string m_displayName;
    std::string m_category;
    int m_sortOrder = 0;
    std::function<void()> m_invoke;
};

// Refines a property just declared. Range and Increment apply to number properties only.
class PropertyBuilder {
public:
    explicit PropertyBuilder(OptionProperty& property) : m_property(property) {}
    PropertyBuilder& Range(double min, double max);
    PropertyBuilder& Increment(double step);
    PropertyBuilder& Sort(int order);
    PropertyBuilder& DisplayName(std::string name);
    PropertyBuilder& ReadOnly();
    OptionProperty& Get() const { return m_property; }

private:
    OptionProperty& m_property;
};

class ActionBuilder {
public:
    explicit ActionBuilder(OptionAction& action) : m_action(action) {}
    ActionBuilder& Sort(int order);
    ActionBuilder& DisplayName(std::string name);
    OptionAction& Get() const { return m_action; }

private:
    OptionAction& m_action;
};

class DebugOptions {
public:
    // Options declared with an empty category go here.
    static constexpr std::string_view kDefaultCategory = "Default";

    explicit DebugOptions(OptionContainer& owner) : m_owner(owner) {}
    DebugOptions(const DebugOptions&) = delete;
    DebugOptions& operator=(const DebugOptions&) = delete;

    // Declaring a name twice in one category is a programming fault (std::logic_error).
    template <OptionType T>
    PropertyBuilder Property(std::string name, std::string category, std::function<T()> get,
                             std::function<void(T)> set = {});
    // `get`/`set` carry the index into `names`.
    PropertyBuilder Enum(std::string name, std::string category, std::vector<std::string> names,
                         std::function<int()> get, std::function<void(int)> set = {});
    ActionBuilder Action(std::string name, std::string category, std::function<void()> invoke);

    const std::vector<std::unique_ptr<OptionProperty>>& Properties() const { return m_properties; }
    const std::vector<std::unique_ptr<OptionAction>>& Actions() const { return m_actions; }
    OptionProperty* FindProperty(std::string_view category, std::string_view name) const;
    OptionProperty* FindProperty(std::string_view name) const;  // the first of that name, any category
    OptionAction* FindAction(std::string_view category, std::string_view name) const;
    // Categories in the order first declared.
    const std::vector<std::string>& Categories() const { return m_categories; }

private:
    OptionProperty& AddProperty(std::string name, std::string category, OptionKind kind,
                                std::function<OptionValue()> get, std::function<void(const OptionValue&)> set);
    void CheckUnique(std::string_view category, std::string_view name) const;
    void NoteCategory(const std::string& category);

    OptionContainer& m_owner;
    std::vector<std::unique_ptr<OptionProperty>> m_properties;
    std::vector<std::unique_ptr<OptionAction>> m_actions;
    std::vector<std::string> m_categories;
};

// ---- templates ----

template <OptionType T>
PropertyBuilder DebugOptions::Property(std::string name, std::string category, std::function<T()> get,
                                       std::function<void(T)> set) {
    OptionKind kind = OptionKind::String;
    if constexpr (std::same_as<T, bool>) kind = OptionKind::Bool;
    if constexpr (std::same_as<T, int>) kind = OptionKind::Int;
    if constexpr (std::same_as<T, float>) kind = OptionKind::Float;
    if constexpr (std::same_as<T, double>) kind = OptionKind::Double;
    std::function<void(const OptionValue&)> setAny;
    if (set) setAny = [set = std::move(set)](const OptionValue& v) { set(std::get<T>(v)); };
    return PropertyBuilder(AddProperty(
        std::move(name), std::move(category), kind, [get = std::move(get)]() -> OptionValue { return get(); },
        std::move(setAny)));
}

}  // namespace platform::debug
