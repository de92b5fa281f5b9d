// Movement settings of the player: forward speed along the track, the finger's sideways factor and the
// sideways clamp.
#pragma once

namespace Content::VaultrunContent {

class PlayerConfig {
public:
    float m_forwardMovementSpeed = 2;
    float m_sidesMovementMultipleDelta = 0.5f;
    float m_clampOffset = 1;

    float ForwardMovementSpeed() const { return m_forwardMovementSpeed; }
    float SidesMovementMultipleDelta() const { return m_sidesMovementMultipleDelta; }
    float ClampOffset() const { return m_clampOffset; }
};

}  // namespace Content::VaultrunContent
