// Base of everything the front end draws on a canvas: a colour, whether it catches pointer hits,
// and a tint that selectables use for their states (like a canvas renderer's colour).
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace platform::engine {

class Canvas;
class RectTransform;
struct UiDrawItem;

class Graphic : public Component {
public:
    platform::engine::Color Color() const { return m_color; }
    void SetColor(platform::engine::Color color) { m_color = color; }
    bool RaycastTarget() const { return m_raycastTarget; }
    void SetRaycastTarget(bool value);

    // Multiplies the colour when drawn; set by selectables' colour transitions and toggles.
    platform::engine::Color Tint() const { return m_tint; }
    void SetTint(platform::engine::Color tint) { m_tint = tint; }
    // Transitions happen at once here; the duration is accepted for callers written against fades.
    void CrossFadeColor(platform::engine::Color target, float duration, bool ignoreTimeScale, bool useAlpha);
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);

    RectTransform* GetRectTransform() const;
    // The nearest canvas at or above this object.
    Canvas* GetCanvas() const;

    // Whether a screen point falls on this graphic's shape (its rectangle unless overridden).
    virtual bool Raycast(Vector2 screenPoint) const;
    // Fills the kind-specific part of a draw item.
    virtual void PopulateDrawItem(UiDrawItem& item) const;

    // Asks the layouts above to run again (after a change of content size).
    void SetLayoutDirty();

    void OnEnable() override;
    void OnDisable() override;

protected:
    Graphic() = default;

private:
    platform::engine::Color m_color = platform::engine::Color::White();
    platform::engine::Color m_tint = platform::engine::Color::White();
    bool m_raycastTarget = true;
};

}  // namespace platform::engine
