// Fades, blocks or disables a whole subtree of UI: alpha multiplies down the tree, interactable and
// blocksRaycasts combine with the groups above unless a group ignores its parents.
#pragma once

#include "platform/engine/Component.h"

namespace platform::engine {

class GameObject;

class CanvasGroup : public Component {
public:
    float Alpha() const { return m_alpha; }
    void SetAlpha(float alpha);
    bool Interactable() const { return m_interactable; }
    void SetInteractable(bool value);
    bool BlocksRaycasts() const { return m_blocksRaycasts; }
    void SetBlocksRaycasts(bool value);
    bool IgnoreParentGroups() const { return m_ignoreParentGroups; }
    void SetIgnoreParentGroups(bool value);

    // The combined effect of the enabled groups on `object` and its ancestors.
    static float CombinedAlpha(const GameObject& object);
    static bool AllowsInteraction(const GameObject& object);

    void OnEnable() override { RefreshSelectables(); }
    void OnDisable() override { RefreshSelectables(); }

private:
    void RefreshSelectables();

    float m_alpha = 1.0f;
    bool m_interactable = true;
    bool m_blocksRaycasts = true;
    bool m_ignoreParentGroups = false;
};

}  // namespace platform::engine
