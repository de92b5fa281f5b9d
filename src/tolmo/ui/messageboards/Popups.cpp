/*
 * Fills the message boards from their panel data and closes them. Awake keeps the captions the
 * buttons were built with, and Initialize passes them to ButtonLabel as the default beside the
 * button in the data. A click runs that button's action and then hides the popup, while the
 * notification has no button and is closed by a routine that counts frame time.
 */
#include "tolmo/ui/messageboards/Popups.h"

#include "platform/engine/Time.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Text.h"

namespace Tolmo::Modules::Core::UI::MessageBoards {

using platform::engine::NextFrame;
using platform::engine::Routine;

namespace {
void SetText(platform::engine::Ref<platform::engine::Text>& text, const std::string& value) {
    if (text) text->SetText(value);
}
std::string TextOf(const platform::engine::Ref<platform::engine::Text>& text) {
    return text ? text->GetText() : std::string();
}
void Run(const UiMessageBoardButton& button) {
    // A copy: the action may hide the popup and drop its data.
    if (auto action = button.Action) action();
}
}  // namespace

// ---- ConfirmPopupPanel ----

void ConfirmPopupPanel::Awake() {
    m_defaultLabel = TextOf(m_buttonName);
    // The callback captures this; the connection is kept in a member so that the popup holds its
    // own subscription.
    if (m_button) m_click = m_button->OnClick().Subscribe([this] { OnClick(); });
}

void ConfirmPopupPanel::Initialize(Tolmo::UI::UIPanelDataPtr data) {
    UIMessageBoard::Initialize(std::move(data));
    Refresh();
}

void ConfirmPopupPanel::UpdatePanel(Tolmo::UI::UIPanelDataPtr data) {
    UIMessageBoard::UpdatePanel(std::move(data));
    Refresh();
}

void ConfirmPopupPanel::Refresh() {
    // Without data of the expected kind the texts keep what they showed before.
    if (!Data()) return;
    SetText(m_message, Data()->Message);
    SetText(m_buttonName, ButtonLabel(Data()->Button, m_defaultLabel));
}

void ConfirmPopupPanel::OnClick() {
    // The action runs first, while the data is still attached; the popup hides even when there is
    // no data or no action.
    if (Data()) Run(Data()->Button);
    InvokeHidePanel();
}

// ---- DialoguePopupPanel ----

void DialoguePopupPanel::Awake() {
    m_defaultConfirmLabel = TextOf(m_confirmButtonName);
    m_defaultDeclineLabel = TextOf(m_declineButtonName);
    if (m_confirmButton) m_confirmClick = m_confirmButton->OnClick().Subscribe([this] { OnConfirmButtonClick(); });
    if (m_declineButton) m_declineClick = m_declineButton->OnClick().Subscribe([this] { OnDeclineButtonClick(); });
}

void DialoguePopupPanel::Initialize(Tolmo::UI::UIPanelDataPtr data) {
    UIMessageBoard::Initialize(std::move(data));
    if (!Data()) return;
    SetText(m_message, Data()->Message);
    SetText(m_confirmButtonName, ButtonLabel(Data()->ConfirmButton, m_defaultConfirmLabel));
    SetText(m_declineButtonName, ButtonLabel(Data()->DeclineButton, m_defaultDeclineLabel));
}

void DialoguePopupPanel::UpdatePanel(Tolmo::UI::UIPanelDataPtr data) {
    UIMessageBoard::UpdatePanel(std::move(data));
    if (Data()) SetText(m_message, Data()->Message);
}

void DialoguePopupPanel::OnConfirmButtonClick() {
    if (Data()) Run(Data()->ConfirmButton);
    InvokeHidePanel();
}

void DialoguePopupPanel::OnDeclineButtonClick() {
    if (Data()) Run(Data()->DeclineButton);
    InvokeHidePanel();
}

// ---- NotificationPopupPanel ----

void NotificationPopupPanel::Initialize(Tolmo::UI::UIPanelDataPtr data) {
    UIMessageBoard::Initialize(std::move(data));
    if (Data()) SetText(m_message, Data()->Message);
    // A second Initialize must not leave two routines adding to the same m_elapsed, which would
    // shorten the life time.
    if (m_lifeTime.IsRunning()) StopRoutine(m_lifeTime);
    m_elapsed = 0;
    m_lifeTime = StartRoutine(LifeTime());
}

void NotificationPopupPanel::UpdatePanel(Tolmo::UI::UIPanelDataPtr data) {
    UIMessageBoard::UpdatePanel(std::move(data));
    if (Data()) SetText(m_message, Data()->Message);
    // The running routine reads this counter each frame, so setting it to zero restarts the
    // countdown without a new routine.
    m_elapsed = 0;
}

void NotificationPopupPanel::DeInitialize() {
    if (m_lifeTime.IsRunning()) StopRoutine(m_lifeTime);
    m_lifeTime = {};
    UIMessageBoard::DeInitialize();
}

Routine NotificationPopupPanel::LifeTime() {
    while (true) {
        // With a life time of 1 second and frames of 0.25, four frames are counted and the fifth
        // check leaves the loop. Missing data ends it too.
        if (!Data() || m_elapsed >= Data()->LifeTime()) break;
        m_elapsed += platform::engine::Time::DeltaTime();
        co_await NextFrame{};
    }
    // Cleared before hiding, so that if the hide leads to DeInitialize, it finds no running handle
    // and does not stop the routine it is being called from.
    m_lifeTime = {};
    InvokeHidePanel();
}

}  // namespace Tolmo::Modules::Core::UI::MessageBoards
