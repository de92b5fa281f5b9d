// Chooses the scale of a root canvas from the screen: constant pixels, a reference resolution
// matched by width, height or a blend of both, or a physical size from the screen's DPI.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace platform::engine {

class CanvasScaler : public Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize, ConstantPhysicalSize };
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };
    enum class Unit { Centimeters, Millimeters, Inches, Points, Picas };

    ScaleMode UiScaleMode() const { return m_scaleMode; }
    void SetUiScaleMode(ScaleMode mode);
    // The factor in force for the current screen.
    float ScaleFactor() const;
    // The same for a given screen, without reading the global one.
    float ScaleFactorFor(Vector2 screenSize, float dpi) const;
    // The factor used in ConstantPixelSize mode.
    void SetScaleFactor(float factor);
    float ConstantScaleFactor() const { return m_scaleFactor; }

    Vector2 ReferenceResolution() const { return m_referenceResolution; }
    void SetReferenceResolution(Vector2 resolution);
    ScreenMatchMode MatchMode() const { return m_matchMode; }
    void SetMatchMode(ScreenMatchMode mode);
    // 0 matches the width, 1 the height; values between blend logarithmically.
    float MatchWidthOrHeight() const { return m_matchWidthOrHeight; }
    void SetMatchWidthOrHeight(float match);
    float ReferencePixelsPerUnit() const { return m_referencePixelsPerUnit; }
    void SetReferencePixelsPerUnit(float value) { m_referencePixelsPerUnit = value; }

    Unit PhysicalUnit() const { return m_physicalUnit; }
    void SetPhysicalUnit(Unit unit);
    float FallbackScreenDpi() const { return m_fallbackScreenDpi; }
    void SetFallbackScreenDpi(float dpi);
    float DefaultSpriteDpi() const { return m_defaultSpriteDpi; }
    void SetDefaultSpriteDpi(float dpi) { m_defaultSpriteDpi = dpi; }

    void OnEnable() override;
    void OnDisable() override;

private:
    void Changed();

    ScaleMode m_scaleMode = ScaleMode::ConstantPixelSize;
    float m_scaleFactor = 1.0f;
    Vector2 m_referenceResolution{800.0f, 600.0f};
    ScreenMatchMode m_matchMode = ScreenMatchMode::MatchWidthOrHeight;
    float m_matchWidthOrHeight = 0.0f;
    float m_referencePixelsPerUnit = 100.0f;
    Unit m_physicalUnit = Unit::Points;
    float m_fallbackScreenDpi = 96.0f;
    float m_defaultSpriteDpi = 96.0f;
};

}  // namespace platform::engine
