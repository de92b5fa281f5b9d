// The in-game debug console's registry: the option objects on offer, grouped by category, and the
// text-based get/set/invoke that the ImGui panel and the headless "--debug" commands both use.
// It draws nothing; a front end lists Categories(), PropertiesIn/ActionsIn a category, and rebuilds
// its panel on ContainerAdded/ContainerRemoved and refreshes one row on PropertyChanged.
//
// Ordering: categories in the order first met (containers in the order added, options in the order
// declared); inside a category by SortOrder, ties in that same order.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/debug/OptionContainer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Event.h"

namespace platform::debug {

class DebugConsole final : public engine::WorldService {
public:
    // The current world's console, made on first use; it dies with its world (containers, listeners).
    static DebugConsole& Instance();

    DebugConsole();
    DebugConsole(const DebugConsole&) = delete;
    DebugConsole& operator=(const DebugConsole&) = delete;

    // Debug builds start enabled, release builds disabled; SetEnabled overrides either (a tester's
    // flag). Code that registers option objects asks this first; the registry itself always works.
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }

    // False when null or already added. A name already offered in the same category by an earlier
    // container is kept (both are listed) with a warning; lookups find the earlier one.
    bool AddOptionContainer(std::shared_ptr<OptionContainer> container);
    bool RemoveOptionContainer(const OptionContainer& container);
    const std::vector<std::shared_ptr<OptionContainer>>& OptionContainers() const { return m_containers; }

    std::vector<std::string> Categories() const;
    std::vector<OptionProperty*> PropertiesIn(std::string_view category) const;
    std::vector<OptionAction*> ActionsIn(std::string_view category) const;
    OptionProperty* FindProperty(std::string_view category, std::string_view name) const;
    OptionAction* FindAction(std::string_view category, std::string_view name) const;

    // Run the option, or set it from text; a miss, read-only, bad text or out-of-range value is
    // answered with false and a warning.
    bool Invoke(OptionAction& action);
    bool Invoke(std::string_view category, std::string_view name);
    bool SetValue(OptionProperty& property, std::string_view text);
    bool SetValue(std::string_view category, std::string_view name, std::string_view text);
    std::optional<std::string> GetValueText(std::string_view category, std::string_view name) const;

    // One console command: "Category/Name=value" sets a property, "Category/Name" runs an action.
    // The category may be left out ("Name=value") when the name is offered in one category only.
    bool Execute(std::string_view command);

    engine::EventSink<OptionContainer&> ContainerAdded() { return m_containerAdded.Sink(); }
    engine::EventSink<OptionContainer&> ContainerRemoved() { return m_containerRemoved.Sink(); }
    // Relays each container's notification for properties it declares.
    engine::EventSink<OptionContainer&, OptionProperty&> PropertyChanged() { return m_propertyChanged.Sink(); }

private:
    struct Entry {
        std::shared_ptr<OptionContainer> container;
        engine::Connection changed;
    };

    bool m_enabled;
    std::vector<std::shared_ptr<OptionContainer>> m_containers;
    std::vector<Entry> m_entries;  // same order as m_containers
    engine::Event<OptionContainer&> m_containerAdded;
    engine::Event<OptionContainer&> m_containerRemoved;
    engine::Event<OptionContainer&, OptionProperty&> m_propertyChanged;
};

}  // namespace platform::debug
