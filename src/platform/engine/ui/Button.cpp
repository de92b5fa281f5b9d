/*
 * Counts and raises clicks for a button that registers itself in the UiContext while enabled; real
 * and simulated pointer clicks both arrive through OnPointerClick and end in Press.
 */
#include "platform/engine/ui/Button.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/UiContext.h"

namespace platform::engine {

bool Button::Press() {
    if (!IsActiveAndEnabled() || !IsInteractable()) return false;
    ++m_clicks;
    m_onClick.Invoke();
    return true;
}

bool Button::SimulateClick() {
    const auto* rt = GetTransform().As<RectTransform>();
    if (!rt || !IsActiveAndEnabled()) return false;
    const Rect area = rt->WorldRect();
    // Handlers run inside Click may destroy this button, so the reference is tested before
    // m_clicks is read again.
    const Ref<Button> self(this);
    const int before = m_clicks;
    EventSystem::Current().Click({area.x + area.width * 0.5f, area.y + area.height * 0.5f});
    return self && m_clicks != before;
}

void Button::OnPointerClick(PointerEventData& /*eventData*/) {
    Press();
}

void Button::OnEnable() {
    UiContext::Get().buttons.push_back(this);
    Selectable::OnEnable();
}

void Button::OnDisable() {
    if (UiContext* context = UiContext::Find()) std::erase(context->buttons, this);
    Selectable::OnDisable();
}

}  // namespace platform::engine
