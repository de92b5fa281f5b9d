// The root of a UI tree: how it is drawn (screen overlay, camera, world), its sorting order and the
// scale from canvas units to pixels. A root screen-space canvas sizes itself to the screen.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace platform::engine {

class GameObject;
class RectTransform;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class Canvas : public Component {
public:
    platform::engine::RenderMode RenderMode() const { return m_renderMode; }
    void SetRenderMode(platform::engine::RenderMode mode);
    // Higher orders draw on top and are hit first.
    int SortingOrder() const { return m_sortingOrder; }
    void SetSortingOrder(int order);
    // A nested canvas with override sorting draws by its own order instead of inside its parent.
    bool OverrideSorting() const { return m_overrideSorting; }
    void SetOverrideSorting(bool value);
    // The order this canvas actually draws with (its own, or the one of the canvas it draws in).
    int EffectiveSortingOrder() const;
    float PlaneDistance() const { return m_planeDistance; }
    void SetPlaneDistance(float distance) { m_planeDistance = distance; }

    // No Canvas component on any ancestor.
    bool IsRootCanvas() const;
    Canvas* RootCanvas();
    const Canvas* RootCanvas() const;
    // Pixels per canvas unit: the scaler's when one is on a root canvas, else the value set here.
    float ScaleFactor() const;
    void SetScaleFactor(float factor);
    RectTransform* GetRectTransform() const;
    // The canvas rectangle's size in canvas units (for a root screen canvas: screen size ÷ scale factor).
    Vector2 Size() const;

    // Root screen-space canvases: size to the current screen and scale. Called every frame.
    void UpdateRootRect();
    // Brings every root canvas up to date with the screen and rebuilds pending layouts now.
    static void ForceUpdateCanvases();

    Canvas();
    ~Canvas() override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    // The root is looked up again only when a canvas came or went in the world or this canvas's line of
    // ancestors is not the one it was found through.
    void RefreshRoot() const;
    platform::engine::RenderMode m_renderMode = platform::engine::RenderMode::ScreenSpaceOverlay;
    int m_sortingOrder = 0;
    bool m_overrideSorting = false;
    float m_planeDistance = 100.0f;
    float m_scaleFactor = 1.0f;
    mutable const Canvas* m_root = nullptr;
    mutable uint64_t m_rootGeneration = 0;  // the world's canvas generation m_root was found in; 0: never
    mutable std::vector<const GameObject*> m_ancestors;
};

}  // namespace platform::engine
