// The component on the root of every playable sub-level: it lends the player the level's spawn point and
// track, starts the run when the sub-level start state is entered, ends the track at its last point,
// chooses the finish-follower set by the pool filling degree and reports the result two seconds after the
// followers have arrived.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/camera/CameraFwd.h"
#include "game/followers/FollowersFwd.h"
#include "game/gates/GatesPlatformConfig.h"
#include "game/gates/PlatformBase.h"
#include "game/model/ModelFwd.h"
#include "game/model/PlayedLevel.h"
#include "game/model/RichMeshInfo.h"
#include "game/player/PlayerFwd.h"
#include "game/template/TemplateParams.h"
#include "platform/assets/IInjectable.h"
#include "platform/di/DiFwd.h"
#include "platform/engine/Event.h"
#include "platform/engine/Routine.h"
#include "platform/spline/CurveCursorMover.h"
#include "tolmo/flow/FlowFwd.h"
#include "tolmo/flow/gameplay/BaseGameStateEvent.h"
#include "tolmo/flow/level/LevelInfo.h"
#include "tolmo/ui/UIFwd.h"
#include "tolmo/util/SubscribersContainer.h"

namespace Content::VaultrunContent {

class VaultrunLevelInfo : public Tolmo::GameCore::Level::LevelInfo,
                          public platform::assets::IInjectable,
                          public IPlayedLevel {
public:
    // Its params in a template (see ComponentParams.h).
    void ReadParams(ParamReader& p);

    static constexpr const char* kResultTrigger = "result";
    static constexpr float kResultDelaySeconds = 2;
    static constexpr float kLevelScreenshotDelay = 1.5f;

    // Generation inputs (the generator's record of how the level was laid out); not read during play.
    std::vector<TypePlatform> m_numberPlatforms;
    std::vector<GatesPlatformConfig> m_gatesPlatformConfig;
    std::string m_levelPlatforms;  // catalogue key of the LevelPlatforms used
    ObjectLink<platform::engine::Transform> m_levelParent;

    ObjectLink<platform::engine::GameObject> m_trackCurve;
    ObjectLink<platform::engine::Transform> m_spawnPlayerPoint;
    ObjectLink<CameraStatesManager> m_statesManager;
    std::vector<platform::engine::Vector3> m_roadPositions;
    std::vector<RichMeshInfo> m_meshesInfo;

    void Inject(platform::di::DiContainer& container) override;

    // Returns at once; the level initialises over the next frames (see the Part's steps).
    void Initialize(Tolmo::GameCore::Configs::LevelConfig* config) override;
    void DeInitialize() override;

    void GenerateTrackCurve(const std::vector<platform::engine::Vector3>& roadPositions);
    void SetTransactPanelOpen(bool isOpen, std::function<void()> onComplete);
    // Reports the result two seconds (scaled time) from now.
    void ApplyLevelResult(bool isWin);
    // The same, timed by a routine of `host` (a phase object), which stops it when it goes; the report is
    // skipped when the level went first.
    void ApplyLevelResult(bool isWin, platform::engine::Component& host) override;

    bool IsWin() const { return m_isWin; }
    bool HasResult() const { return m_hasResult; }
    int32_t CountPoint() const { return m_countPoint; }
    CameraStatesManager* GetCameraStatesManager() const { return m_statesManager.Get(); }
    Player* GetPlayer() const { return m_player; }
    platform::engine::GameObject* TrackCurve() const { return m_trackCurve.Get(); }
    // Initialise has subscribed to the state entries (its step 4 has passed).
    bool IsListeningForStates() const { return m_stateListenerSubscribed; }
    // The sub-level start reached it: the track is laid and the player runs.
    bool IsRunStarted() const { return m_runStarted; }

    int32_t StepNumber() const override { return m_stepNumber; }

    void Awake() override;

protected:
    virtual void OnSessionArgsFill(Tolmo::GameCore::Main::SessionArgs& session);

private:
    platform::engine::Routine InitializeRoutine(Tolmo::GameCore::Configs::LevelConfig* config);
    platform::engine::Routine ApplyLevelResultRoutine(bool isWin);
    static platform::engine::Routine ApplyLevelResultFor(platform::engine::Ref<VaultrunLevelInfo> level, bool isWin);
    void ReportResult(bool isWin);
    platform::engine::Routine CallLater(float seconds, std::function<void()> callback);
    void OnPlayerInited(bool isInit);
    void OnStateEntered(Tolmo::GameCore::Gameplay::BaseGameState& state);
    void OnSubLevelStart();
    void OnPointReached(platform::spline::CurveCursorMover& sender,
                        const platform::spline::CurveCursorMover::PointReachedArgs& args);
    void OnFollowersPositionReached(FinishFollowersPoints& finishFollowersPoints);
    void UnsubscribeStates();
    // The game's record lets go of this level's own lists and objects.
    void ReleaseGameData();

    Player* m_player = nullptr;
    Tolmo::GameCore::Gameplay::StateManagerProxy* m_stateManager = nullptr;
    Tolmo::GameCore::Gameplay::ILevelResult* m_levelResult = nullptr;
    platform::di::SignalBus* m_signalBus = nullptr;
    GameDataModel* m_gameDataModel = nullptr;
    platform::di::DiContainer* m_container = nullptr;
    Tolmo::UI::UIManager* m_uiManager = nullptr;
    GameConfig* m_gameConfig = nullptr;

    // Held weakly: a set may go before the end of the track.
    std::vector<platform::engine::Ref<FinishFollowersPoints>> m_finishFollowersPoints;
    platform::engine::Ref<platform::engine::Transform> m_basePlayerParent;
    // Every subscription but the state entries', by what it serves: the player's readiness, the session
    // arguments, the track's points, the finish set's arrival and the player's phase steps.
    enum class Listening { PlayerInited, Session, Track, Followers, Steps };
    Tolmo::Util::SubscribersContainer m_subscribersContainer;
    int32_t m_countPoint = 0;
    bool m_hasResult = false;
    bool m_runStarted = false;
    bool m_isWin = true;
    int32_t m_stepNumber = 1;

    // Weak, so a level destroyed without DeInitialize (its scene going) is never called again.
    Tolmo::GameCore::Gameplay::BaseGameStateEvent::Listener m_stateListener{
        [self = platform::engine::Ref<VaultrunLevelInfo>(this)](Tolmo::GameCore::Gameplay::BaseGameState& state) {
            if (self) self->OnStateEntered(state);
        }};
    bool m_stateListenerSubscribed = false;
};

}  // namespace Content::VaultrunContent
