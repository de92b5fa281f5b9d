// One dot of the predicted flight. It knows when it lies inside a card, so the shown trajectory can end
// where the flight would first meet one.
#pragma once

#include "game/template/TemplateParams.h"
#include "platform/engine/Component.h"
#include "platform/engine/Renderer.h"

namespace Content::VaultrunContent {

class PointTrajectory : public platform::engine::Component {
public:
    // Its params in a template (see ComponentParams.h).
    void ReadParams(ParamReader& p);

    // Inside a card.
    bool IsDisabled() const { return m_isDisabled; }
    void SetIsDisabled(bool disabled) { m_isDisabled = disabled; }
    bool IsShown() const;

    void ControllerMesh(bool active);

    void Awake() override;
    void OnTriggerEnter(platform::engine::Collider& other) override;
    void OnTriggerExit(platform::engine::Collider& other) override;

private:
    // Settings, read by ReadParams. Taken from the same object when not set.
    ObjectLink<platform::engine::Renderer> m_meshRenderer;

    bool m_isDisabled = false;
};

}  // namespace Content::VaultrunContent
