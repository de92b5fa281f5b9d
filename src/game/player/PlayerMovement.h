// Moves the player: forward along the track by the speed of the track's cursor, sideways under the finger
// within the clamp.
#pragma once

#include "game/model/ModelFwd.h"
#include "game/model/PlayerConfig.h"
#include "game/player/PlayerFwd.h"
#include "game/template/TemplateParams.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/input/InputFwd.h"
#include "platform/spline/SplineFwd.h"

namespace Content::VaultrunContent {

class PlayerMovement : public platform::engine::Component {
public:
    // Its params in a template (see ComponentParams.h).
    void ReadParams(ParamReader& p);

    static constexpr const char* kOnMoveTrigger = "OnMove";

    // Distance from the camera at which finger movement becomes world movement.
    float m_distance = 50;

    void Init(const GameDataModel& gameDataModel, PersonMesh* personMesh, const PlayerConfig& config);
    void DeInit();
    void SetMoveAllowed(bool isAllow);
    void SetControlAllowed(bool isAllow);

    bool IsMovementAllowed() const { return m_isMovementAllowed; }
    bool IsControlAllowed() const { return m_isControlAllwed; }
    bool IsCanMove() const { return m_isFingerDown && m_isMovementAllowed && m_isControlAllwed; }

    void OnFingerDown(platform::input::Finger& finger);
    void OnFingerUpdate(platform::input::Finger& finger);
    void OnFingerUp(platform::input::Finger& finger);

private:
    platform::engine::Ref<platform::spline::CurveCursorMover> m_changeLinear;
    PlayerConfig m_config;
    platform::engine::Ref<PersonMesh> m_personMesh;
    bool m_isMovementAllowed = false;
    bool m_isControlAllwed = false;
    bool m_isFingerDown = false;
    platform::engine::Connection m_fingerDown;
    platform::engine::Connection m_fingerUpdate;
    platform::engine::Connection m_fingerUp;
};

}  // namespace Content::VaultrunContent
