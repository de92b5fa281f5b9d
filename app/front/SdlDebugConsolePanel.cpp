/*
 * Keeps a copy of the console's categories, values and texts and draws it as ImGui widgets.
 * Console events either mark the copy stale, which makes the next visible Draw rebuild it, or
 * refresh the rows of one property. A widget never writes to its property: it queues a text,
 * "Category/Name=value" for a property or "Category/Name" for an action, and RunPending executes
 * the queue. The row shows the new value once PropertyChanged has reported it.
 */
#include "front/SdlDebugConsolePanel.h"

#include <imgui.h>

#include <cstdio>
#include <string_view>
#include <variant>

namespace app {

using platform::debug::DebugConsole;
using platform::debug::OptionContainer;
using platform::debug::OptionKind;
using platform::debug::OptionProperty;

namespace {

// The panel shares the atlas with the game's texts, whose font is large.
constexpr float kFontScale = 0.5f;

// Nine significant digits bring a float back unchanged and seventeen a double: 0.1f is sent as
// 0.100000001, which parses to the same float.
std::string NumberText(double value, int digits) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
    return buffer;
}

}  // namespace

// The handlers capture `this`, so the panel must stay at one address while it is subscribed.
SdlDebugConsolePanel::SdlDebugConsolePanel() {
    DebugConsole& console = DebugConsole::Instance();
    m_added = console.ContainerAdded().Subscribe([this](OptionContainer&) { m_stale = true; });
    m_removed = console.ContainerRemoved().Subscribe([this](OptionContainer&) { m_stale = true; });
    m_changed = console.PropertyChanged().Subscribe([this](OptionContainer&, OptionProperty& property) {
        // Rows may point at properties that are gone by now; Rebuild will read every value afresh
        // anyway.
        if (m_stale) return;
        for (Category& category : m_categories) {
            for (Row& row : category.rows) {
                // Matched by address, and the search goes on after a hit, so a property listed in
                // two categories has both rows refreshed.
                if (row.property != &property) continue;
                row.value = property.Value();
                row.text = property.ValueText();
            }
        }
    });
}

// Frees every Row, so it must not run while DrawRow holds one; Draw calls it before its loops.
void SdlDebugConsolePanel::Rebuild() {
    const DebugConsole& console = DebugConsole::Instance();
    m_categories.clear();
    for (const std::string& name : console.Categories()) {
        Category category{name, {}, console.ActionsIn(name)};
        for (OptionProperty* property : console.PropertiesIn(name)) {
            category.rows.push_back({property, property->Value(), property->ValueText()});
        }
        m_categories.push_back(std::move(category));
    }
    m_stale = false;
}

void SdlDebugConsolePanel::DrawRow(const std::string& category, Row& row) {
    OptionProperty& p = *row.property;
    const std::string path = category + "/" + p.Name();
    // ImGui shows only what precedes "##" but takes the whole label as the widget's id, so equal
    // display names in two categories stay separate widgets.
    const std::string label = p.DisplayName() + "##" + path;
    auto set = [&](const std::string& text) { Send(path + "=" + text); };
    if (p.IsReadOnly()) {
        ImGui::Text("%s: %s", p.DisplayName().c_str(), row.text.c_str());
    } else {
        switch (p.Kind()) {
            case OptionKind::Bool: {
                bool on = std::get<bool>(row.value);
                if (ImGui::Checkbox(label.c_str(), &on)) set(on ? "true" : "false");
                break;
            }
            case OptionKind::Int: {
                int v = std::get<int>(row.value);
                // A slider reports each step of a drag, so one drag can queue many commands; a
                // number typed into the field without a range waits for Enter.
                const bool changed =
                    p.Range() ? ImGui::SliderInt(label.c_str(), &v, static_cast<int>(p.Range()->min),
                                                 static_cast<int>(p.Range()->max))
                              : ImGui::InputInt(label.c_str(), &v, 1, 10, ImGuiInputTextFlags_EnterReturnsTrue);
                if (changed) set(std::to_string(v));
                break;
            }
            case OptionKind::Float:
            case OptionKind::Double: {
                const bool isFloat = p.Kind() == OptionKind::Float;
                double v = isFloat ? std::get<float>(row.value) : std::get<double>(row.value);
                // Without an increment the step is 0 and ImGui leaves out the plus and minus
                // buttons. An increment of 0.25 gives a fast step of 2.5.
                const double step = p.Increment().value_or(0);
                bool changed = false;
                if (p.Range()) {
                    const double min = p.Range()->min;
                    const double max = p.Range()->max;
                    changed = ImGui::SliderScalar(label.c_str(), ImGuiDataType_Double, &v, &min, &max, "%.3f");
                } else {
                    changed = ImGui::InputDouble(label.c_str(), &v, step, step * 10, "%.3f",
                                                 ImGuiInputTextFlags_EnterReturnsTrue);
                }
                if (changed) set(NumberText(v, isFloat ? 9 : 17));
                break;
            }
            case OptionKind::Enum: {
                int index = std::get<int>(row.value);
                const std::vector<std::string>& names = p.EnumNames();
                // An index outside the names shows the value's own text instead of reading past
                // the list.
                const char* shown = index >= 0 && static_cast<size_t>(index) < names.size()
                                        ? names[static_cast<size_t>(index)].c_str()
                                        : row.text.c_str();
                if (ImGui::BeginCombo(label.c_str(), shown)) {
                    for (size_t i = 0; i < names.size(); ++i) {
                        if (ImGui::Selectable(names[i].c_str(), static_cast<int>(i) == index)) set(names[i]);
                    }
                    ImGui::EndCombo();
                }
                break;
            }
            case OptionKind::String: {
                char buffer[256];
                std::snprintf(buffer, sizeof buffer, "%s", row.text.c_str());
                // Refilling the buffer from row.text each frame does not undo typing: ImGui edits
                // its own copy while the field is active.
                if (ImGui::InputText(label.c_str(), buffer, sizeof buffer, ImGuiInputTextFlags_EnterReturnsTrue)) {
                    set(buffer);
                }
                break;
            }
        }
    }
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    m_items[path] = {min.x, min.y, max.x - min.x, max.y - min.y};
}

void SdlDebugConsolePanel::Draw() {
    // Cleared before the visibility test, so a hidden panel reports no items.
    m_items.clear();
    if (!m_visible) return;
    if (m_stale) Rebuild();
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos({display.x * 0.04f, display.y * 0.04f}, ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize({display.x * 0.92f, display.y * 0.85f}, ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Debug console (F1)", &m_visible)) {
        ImGui::SetWindowFontScale(kFontScale);
        for (Category& category : m_categories) {
            if (!ImGui::CollapsingHeader(category.name.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) continue;
            for (Row& row : category.rows) DrawRow(category.name, row);
            // Buttons side by side while they fit the row.
            const ImGuiStyle& style = ImGui::GetStyle();
            const float right = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
            bool first = true;
            for (platform::debug::OptionAction* action : category.actions) {
                const std::string path = category.name + "/" + action->Name();
                const float width = ImGui::CalcTextSize(action->DisplayName().c_str()).x + style.FramePadding.x * 2;
                // With right at 500, the last button ending at 380 and a spacing of 8, a button
                // 100 wide ends at 488 and stays on the line; one 120 wide would end at 508 and
                // starts a new one.
                if (!first && ImGui::GetItemRectMax().x + style.ItemSpacing.x + width < right) ImGui::SameLine();
                first = false;
                if (ImGui::Button((action->DisplayName() + "##" + path).c_str())) Send(path);
                const ImVec2 min = ImGui::GetItemRectMin();
                const ImVec2 max = ImGui::GetItemRectMax();
                m_items[path] = {min.x, min.y, max.x - min.x, max.y - min.y};
            }
        }
    }
    // These calls describe the current window, so they must come before End.
    const ImVec2 pos = ImGui::GetWindowPos();
    const ImVec2 size = ImGui::GetWindowSize();
    m_box = {pos.x, pos.y, size.x, size.y};
    // ImGui wants End after every Begin, even one that returned false for a collapsed window.
    ImGui::End();
}

void SdlDebugConsolePanel::RunPending() {
    // Taken first: a command may run game code that draws or closes the panel.
    std::vector<std::string> commands;
    // The swap empties m_pending, so a command queued while these run waits for the next call.
    commands.swap(m_pending);
    for (const std::string& command : commands) {
        DebugConsole::Instance().Execute(command);
        if (m_ran) m_ran(command);
    }
}

}  // namespace app
