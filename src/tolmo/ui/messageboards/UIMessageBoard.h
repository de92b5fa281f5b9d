// Base of the framework's popups: a panel whose data must be a T, and the buttons a popup offers.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "tolmo/ui/UIPanel.h"

namespace Tolmo::Modules::Core::UI::MessageBoards {

enum class UiMessageBoardButtonType { None = 0, Ok = 1, No = 2, Confirm = 3, Exit = 4 };

// "Ok", "No", "Confirm", "Exit"; empty for None.
std::string_view ToString(UiMessageBoardButtonType type);

class UiMessageBoardButton {
public:
    UiMessageBoardButton() = default;
    UiMessageBoardButton(UiMessageBoardButtonType type, std::function<void()> action)
        : Type(type), Action(std::move(action)) {}

    UiMessageBoardButtonType Type = UiMessageBoardButtonType::None;
    std::function<void()> Action;
};

// The label a button shows: its editor label for type None, else the type's name.
std::string ButtonLabel(const UiMessageBoardButton& button, const std::string& defaultLabel);

template <class T>
class UIMessageBoard : public Tolmo::UI::UIPanel {
public:
    T* Data() const { return m_data.get(); }

    void Initialize(Tolmo::UI::UIPanelDataPtr data) override {
        m_data = Tolmo::UI::PanelDataAs<T>(data);
        Tolmo::UI::UIPanel::Initialize(std::move(data));
    }
    void UpdatePanel(Tolmo::UI::UIPanelDataPtr data) override {
        m_data = Tolmo::UI::PanelDataAs<T>(data);
        Tolmo::UI::UIPanel::UpdatePanel(std::move(data));
    }
    void DeInitialize() override {
        Tolmo::UI::UIPanel::DeInitialize();
        m_data.reset();
    }

private:
    std::shared_ptr<T> m_data;
};

}  // namespace Tolmo::Modules::Core::UI::MessageBoards
