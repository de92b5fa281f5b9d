// Base of the interactive controls: the interactable flag (combined with canvas groups above), the
// pointer state it tracks, and an optional colour-tint transition on a target graphic.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/ui/PointerEventData.h"

namespace platform::engine {

class Graphic;

struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color selectedColor{0.96f, 0.96f, 0.96f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1;
    float fadeDuration = 0.1f;
};

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    enum class Transition { None, ColorTint };
    enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

    bool Interactable() const { return m_interactable; }
    void SetInteractable(bool value);
    // Own flag, and every canvas group above allows interaction.
    bool IsInteractable() const;

    // Defaults to the graphic on the same object.
    Graphic* TargetGraphic() const;
    void SetTargetGraphic(Graphic* graphic);
    Transition GetTransition() const { return m_transition; }
    void SetTransition(Transition transition);
    const ColorBlock& Colors() const { return m_colors; }
    void SetColors(const ColorBlock& colors);

    SelectionState CurrentSelectionState() const;
    bool IsPressed() const;
    bool IsPointerInside() const { return m_pointerInside; }
    // Re-applies the transition (after canvas groups above changed).
    void RefreshVisualState();

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;

    void OnEnable() override;
    void OnDisable() override;

protected:
    Selectable() = default;

private:
    bool m_interactable = true;
    Ref<Graphic> m_targetGraphic;
    bool m_targetGraphicSet = false;  // until set, the graphic on the same object (whenever it was added)
    Transition m_transition = Transition::ColorTint;
    ColorBlock m_colors;
    bool m_pointerDown = false;
    bool m_pointerInside = false;
};

}  // namespace platform::engine
