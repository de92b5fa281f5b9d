/*
 * Computes the pixels per canvas unit from the screen's size or dpi, or from a fixed factor. Each
 * setter stores its value and then calls Changed, which makes an active root canvas refit itself;
 * that refit asks Canvas::ScaleFactor, which comes back to ScaleFactor here. The value must
 * therefore be stored before Changed is called.
 */
#include "platform/engine/ui/CanvasScaler.h"

#include <cmath>

#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Canvas.h"

namespace platform::engine {

float CanvasScaler::ScaleFactor() const {
    return ScaleFactorFor({static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())}, Screen::Dpi());
}

float CanvasScaler::ScaleFactorFor(Vector2 screenSize, float dpi) const {
    switch (m_scaleMode) {
        case ScaleMode::ConstantPixelSize:
            return m_scaleFactor;
        case ScaleMode::ScaleWithScreenSize: {
            // Sizes of zero or less have no usable ratio or logarithm, so the scale stays at 1.
            if (screenSize.x <= 0 || screenSize.y <= 0 || m_referenceResolution.x <= 0 ||
                m_referenceResolution.y <= 0) {
                return 1.0f;
            }
            switch (m_matchMode) {
                case ScreenMatchMode::MatchWidthOrHeight: {
                    // Blending in log space makes a 2x wider and 2x taller screen agree on the midpoint.
                    const float logWidth = std::log2(screenSize.x / m_referenceResolution.x);
                    const float logHeight = std::log2(screenSize.y / m_referenceResolution.y);
                    // With a reference of 800x600 and a screen of 1600x600 the logs are 1 and 0. A
                    // match of 0 gives 2 (width only), 1 gives 1 (height only), and 0.5 gives
                    // about 1.41.
                    return std::exp2(Math::LerpUnclamped(logWidth, logHeight, m_matchWidthOrHeight));
                }
                // Expand takes the smaller ratio, so the canvas is at least the reference size
                // both ways: 1600x600 against 800x600 gives scale 1 and 1600x600 units. Shrink
                // takes the larger, 2, and gives 800x300, within the reference.
                case ScreenMatchMode::Expand:
                    return std::min(screenSize.x / m_referenceResolution.x, screenSize.y / m_referenceResolution.y);
                case ScreenMatchMode::Shrink:
                    return std::max(screenSize.x / m_referenceResolution.x, screenSize.y / m_referenceResolution.y);
            }
            return 1.0f;
        }
        case ScaleMode::ConstantPhysicalSize: {
            // A dpi of zero or less is treated as unknown and replaced by the fallback.
            const float screenDpi = dpi > 0 ? dpi : m_fallbackScreenDpi;
            float targetDpi = 1.0f;
            switch (m_physicalUnit) {
                case Unit::Centimeters:
                    targetDpi = 2.54f;
                    break;
                case Unit::Millimeters:
                    targetDpi = 25.4f;
                    break;
                case Unit::Inches:
                    targetDpi = 1.0f;
                    break;
                case Unit::Points:
                    targetDpi = 72.0f;
                    break;
                case Unit::Picas:
                    targetDpi = 6.0f;
                    break;
            }
            // targetDpi holds units per inch, so the result is pixels per unit: 96 dpi with points
            // is 96 / 72, about 1.33.
            return screenDpi / targetDpi;
        }
    }
    return 1.0f;
}

void CanvasScaler::Changed() {
    // An inactive scaler has no say in the canvas scale; OnEnable calls this again to apply values
    // set meanwhile.
    if (!IsActiveAndEnabled()) return;
    if (Canvas* canvas = GetComponent<Canvas>(); canvas && canvas->IsActiveAndEnabled() && canvas->IsRootCanvas()) {
        canvas->UpdateRootRect();
    }
}

void CanvasScaler::SetUiScaleMode(ScaleMode mode) {
    m_scaleMode = mode;
    Changed();
}

void CanvasScaler::SetScaleFactor(float factor) {
    m_scaleFactor = factor > 0 ? factor : 1.0f;
    Changed();
}

void CanvasScaler::SetReferenceResolution(Vector2 resolution) {
    m_referenceResolution = resolution;
    Changed();
}

void CanvasScaler::SetMatchMode(ScreenMatchMode mode) {
    m_matchMode = mode;
    Changed();
}

void CanvasScaler::SetMatchWidthOrHeight(float match) {
    // The clamp keeps the blend between the two ratios, as LerpUnclamped sets no limit itself.
    m_matchWidthOrHeight = Math::Clamp01(match);
    Changed();
}

void CanvasScaler::SetPhysicalUnit(Unit unit) {
    m_physicalUnit = unit;
    Changed();
}

void CanvasScaler::SetFallbackScreenDpi(float dpi) {
    m_fallbackScreenDpi = dpi;
    Changed();
}

void CanvasScaler::OnEnable() {
    Changed();
}

void CanvasScaler::OnDisable() {
    // Changed does nothing for a scaler that is not active and enabled, so the refit is done here
    // directly. Canvas::ScaleFactor passes over a disabled scaler, which returns the canvas to its
    // own factor.
    if (Canvas* canvas = GetComponent<Canvas>(); canvas && canvas->IsActiveAndEnabled() && canvas->IsRootCanvas()) {
        canvas->UpdateRootRect();
    }
}

}  // namespace platform::engine
