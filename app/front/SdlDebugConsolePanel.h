// The debug console's panel (F1 in the window): every category of the current world's console with its
// properties (toggles, numbers in their ranges, choices, text, read-only values) and actions (buttons), in
// the console's order. Drawn with Dear ImGui inside the front end's frame; the model is rebuilt when option
// containers come and go and a row read again when its value changes. What a person changes is run through
// DebugConsole::Execute after the panel is drawn, so an option that adds or removes containers never pulls
// rows out from under the drawing.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/debug/DebugConsole.h"
#include "platform/engine/Event.h"

namespace app {

class SdlDebugConsolePanel {
public:
    // In window pixels, origin top left.
    struct Box {
        float x = 0;
        float y = 0;
        float width = 0;
        float height = 0;
        bool Contains(float px, float py) const { return px >= x && py >= y && px < x + width && py < y + height; }
    };

    // Listens to the current world's console from here on.
    SdlDebugConsolePanel();

    bool Visible() const { return m_visible; }
    void Toggle() { m_visible = !m_visible; }

    // Adds the panel's window to the current ImGui frame (when visible).
    void Draw();
    // Runs what was changed or pressed in the last Draw, in order; each command is told to `ran`.
    void RunPending();
    void SetCommandListener(std::function<void(const std::string&)> ran) { m_ran = std::move(ran); }

    // Where the panel was last drawn; nothing when hidden.
    bool Covers(float x, float y) const { return m_visible && m_box.Contains(x, y); }
    // Each row's widget as last drawn, by "Category/Name".
    const std::map<std::string, Box>& DrawnItems() const { return m_items; }

private:
    struct Row {
        platform::debug::OptionProperty* property = nullptr;
        platform::debug::OptionValue value;
        std::string text;  // the value's text, also the edit buffer of a text field
    };
    struct Category {
        std::string name;
        std::vector<Row> rows;
        std::vector<platform::debug::OptionAction*> actions;
    };

    void Rebuild();
    void DrawRow(const std::string& category, Row& row);
    void Send(const std::string& command) { m_pending.push_back(command); }

    bool m_visible = false;
    bool m_stale = true;
    std::vector<Category> m_categories;
    std::vector<std::string> m_pending;
    std::function<void(const std::string&)> m_ran;
    Box m_box;
    std::map<std::string, Box> m_items;
    platform::engine::Connection m_added;
    platform::engine::Connection m_removed;
    platform::engine::Connection m_changed;
};

}  // namespace app
