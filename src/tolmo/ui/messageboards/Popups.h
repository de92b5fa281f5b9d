// The framework's three message boards: a confirmation popup with one button, a dialogue popup with two,
// and a notification popup that hides itself after its life time.
#pragma once

#include <string>
#include <string_view>

#include "platform/engine/EngineFwd.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "tolmo/ui/CoreUIConfig.h"
#include "tolmo/ui/UIPanelData.h"
#include "tolmo/ui/messageboards/UIMessageBoard.h"

namespace Tolmo::Modules::Core::UI::MessageBoards {

// Carries the text and the single button of a confirmation popup. Default-constructed, it has an
// empty message and a button of type None without an action, and for that type ButtonLabel falls
// back to the editor label.
class ConfirmPopupPanelData : public Tolmo::UI::UIPanelData {
public:
    ConfirmPopupPanelData() = default;
    ConfirmPopupPanelData(std::string message, UiMessageBoardButton button)
        : Message(std::move(message)), Button(std::move(button)) {}
    std::string Message;
    // Type and Action are independent: Type decides the label ButtonLabel returns, while Action
    // may be empty whatever the type. Test it before a call, since calling an empty std::function
    // throws.
    UiMessageBoardButton Button;
};

// The base's Initialize and UpdatePanel each replace the object Data() points to, and its
// DeInitialize drops it, so a pointer taken from Data() must not be kept across those calls.
class ConfirmPopupPanel : public UIMessageBoard<ConfirmPopupPanelData> {
public:
    static constexpr std::string_view kFullTypeName = "Tolmo.Modules.Core.UI.MessageBoards.ConfirmPopupPanel";
    static constexpr std::string_view kTypeName = "ConfirmPopupPanel";

    // Editor-set.
    platform::engine::Ref<platform::engine::Text> m_message;
    platform::engine::Ref<platform::engine::Text> m_buttonName;
    platform::engine::Ref<platform::engine::Button> m_button;

    void Awake() override;
    void Initialize(Tolmo::UI::UIPanelDataPtr data) override;
    void UpdatePanel(Tolmo::UI::UIPanelDataPtr data) override;
    // Bound to the button: its action, then the popup hides.
    void OnClick();

private:
    void Refresh();

    // Held apart from the text component: writing a typed label such as "Ok" there replaces the
    // editor's own, which a later button of type None needs again.
    std::string m_defaultLabel;
    platform::engine::Connection m_click;
};

class DialoguePopupPanelData : public Tolmo::UI::UIPanelData {
public:
    DialoguePopupPanelData() = default;
    // Both buttons have the same C++ type, so swapped arguments compile unnoticed: confirm comes
    // first, decline second.
    DialoguePopupPanelData(std::string message, UiMessageBoardButton confirm, UiMessageBoardButton decline)
        : Message(std::move(message)), ConfirmButton(std::move(confirm)), DeclineButton(std::move(decline)) {}
    std::string Message;
    // The role comes from the field, not from the button's Type: a confirm button of type Ok is
    // labelled "Ok", one of type Confirm "Confirm".
    UiMessageBoardButton ConfirmButton;
    UiMessageBoardButton DeclineButton;
};

class DialoguePopupPanel : public UIMessageBoard<DialoguePopupPanelData> {
public:
    static constexpr std::string_view kFullTypeName = "Tolmo.Modules.Core.UI.MessageBoards.DialoguePopupPanel";
    static constexpr std::string_view kTypeName = "DialoguePopupPanel";

    // Editor-set.
    platform::engine::Ref<platform::engine::Text> m_message;
    platform::engine::Ref<platform::engine::Text> m_confirmButtonName;
    platform::engine::Ref<platform::engine::Text> m_declineButtonName;
    platform::engine::Ref<platform::engine::Button> m_confirmButton;
    platform::engine::Ref<platform::engine::Button> m_declineButton;

    void Awake() override;
    void Initialize(Tolmo::UI::UIPanelDataPtr data) override;
    void UpdatePanel(Tolmo::UI::UIPanelDataPtr data) override;
    void OnConfirmButtonClick();
    void OnDeclineButtonClick();

private:
    // One fallback per button, since either may be None on its own: with types Ok and None, only
    // the decline side needs its editor label.
    std::string m_defaultConfirmLabel;
    std::string m_defaultDeclineLabel;
    platform::engine::Connection m_confirmClick;
    platform::engine::Connection m_declineClick;
};

// Unlike the data of the other two popups it has no default constructor, so a life time is always
// set. Only the number is kept, so the config need not outlive this object.
class NotificationPopupPanelData : public Tolmo::UI::UIPanelData {
public:
    // The life time is the interface settings' notification life time at the time the data is made.
    NotificationPopupPanelData(std::string message, const Tolmo::UI::CoreUIConfig& config)
        : Message(std::move(message)), m_lifeTime(config.NotificationLifeTimeSeconds) {}
    std::string Message;
    float LifeTime() const { return m_lifeTime; }

private:
    float m_lifeTime;
};

class NotificationPopupPanel : public UIMessageBoard<NotificationPopupPanelData> {
public:
    static constexpr std::string_view kFullTypeName = "Tolmo.Modules.Core.UI.MessageBoards.NotificationPopupPanel";
    static constexpr std::string_view kTypeName = "NotificationPopupPanel";

    // Editor-set.
    platform::engine::Ref<platform::engine::Text> m_message;

    void Initialize(Tolmo::UI::UIPanelDataPtr data) override;
    // A new message, shown for a full life time from now.
    void UpdatePanel(Tolmo::UI::UIPanelDataPtr data) override;
    // The base runs UIPanel's DeInitialize first and then resets the data, so anything here that
    // reads Data() has to come before the base call.
    void DeInitialize() override;

    float Elapsed() const { return m_elapsed; }

private:
    platform::engine::Routine LifeTime();

    float m_elapsed = 0;
    // Handle of a routine, not a duration; the seconds are in the data's LifeTime().
    platform::engine::RoutineHandle m_lifeTime;
};

}  // namespace Tolmo::Modules::Core::UI::MessageBoards
