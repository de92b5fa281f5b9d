/*
 * Chooses the text a popup button shows, from its type or from the label it was given.
 */
#include "tolmo/ui/messageboards/UIMessageBoard.h"

namespace Tolmo::Modules::Core::UI::MessageBoards {

std::string_view ToString(UiMessageBoardButtonType type) {
    switch (type) {
        case UiMessageBoardButtonType::Ok:
            return "Ok";
        case UiMessageBoardButtonType::No:
            return "No";
        case UiMessageBoardButtonType::Confirm:
            return "Confirm";
        case UiMessageBoardButtonType::Exit:
            return "Exit";
        case UiMessageBoardButtonType::None:
            break;
    }
    // None ends up here and yields an empty view; the other views point at string literals, so
    // they never dangle.
    return {};
}

std::string ButtonLabel(const UiMessageBoardButton& button, const std::string& defaultLabel) {
    if (button.Type == UiMessageBoardButtonType::None) return defaultLabel;
    return std::string(ToString(button.Type));
}

}  // namespace Tolmo::Modules::Core::UI::MessageBoards
