// The player: one object for the whole game. It owns the money (an observable value that changes only
// through its own operations), changes the character's look as the money crosses the level's thresholds
// (one particle burst per change), starts a phase when it runs into gates or the pool finish, and sends the
// step analytics events.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/camera/CameraFwd.h"
#include "game/gates/GatesFwd.h"
#include "game/model/ModelFwd.h"
#include "game/model/PlayerConfig.h"
#include "game/model/RichMeshInfo.h"
#include "game/player/PlayerFwd.h"
#include "game/template/ItemGenerator.h"
#include "game/template/TemplateParams.h"
#include "platform/assets/AssetReference.h"
#include "platform/assets/IInjectable.h"
#include "platform/di/DiFwd.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/rx/ReactiveProperty.h"
#include "tolmo/analytics/AnalyticsFwd.h"
#include "tolmo/util/SubscribersContainer.h"

namespace Content::VaultrunContent {

class BasePerson : public platform::engine::Component {
public:
    PersonMesh* GetPersonMesh() const { return m_personMesh.Get(); }

    virtual void Init(GameDataModel& /*gameDataModel*/) {}
    virtual void DeInit() {}
    virtual void OnLevelStart() {}

protected:
    void SetPersonMesh(PersonMesh* personMesh);

private:
    platform::engine::Ref<PersonMesh> m_personMesh;
};

class Player : public BasePerson, public platform::assets::IInjectable {
public:
    // Its params in a template (see ComponentParams.h).
    void ReadParams(ParamReader& p);

    static constexpr const char* kDanceTrigger = "dance";
    static constexpr const char* kWalkBlendParameter = "WalkBlend";
    static constexpr const char* kGameCompleteStepEvent = "game_complete_step";
    static constexpr const char* kShooterPhaseTrigger = "shooter_phase";
    static constexpr const char* kFinishPhaseTrigger = "finish_phase";
    static constexpr const char* kFollowStickTrigger = "follow_stick";

    platform::assets::AssetReference m_personMeshReference;
    ObjectLink<platform::engine::Transform> m_personMeshAnchor;
    ObjectLink<PlayerMovement> m_movement;
    ObjectLink<platform::engine::ParticleSystem> m_poofParticle;
    std::vector<platform::assets::AssetReference> m_shooterPhasePrefab;
    std::vector<platform::assets::AssetReference> m_finishPasePrefab;
    PlayerConfig m_config;

    void Inject(platform::di::DiContainer& container) override;

    const platform::rx::IReadOnlyReactiveProperty<int32_t>& ReactiveMoneyCount() const { return m_reactiveMoneyCount; }
    int32_t MoneyCount() const { return m_reactiveMoneyCount.Value(); }
    // The money's only writers. Collecting adds a budget object's amount (negative for a cost); paying a
    // card's price and a missed throw's fine take money down to zero at the most.
    void CollectMoney(int32_t money);
    void PayMoney(int32_t price);
    void FineMoney(int32_t fine);
    // A level starts with no money (a test may start with some).
    void ResetMoney(int32_t money = 0);
    const platform::rx::IReadOnlyReactiveProperty<bool>& IsInited() const { return m_isInited; }
    float PoolFillingDegree() const { return m_poolFillingDegree; }
    void SetPoolFillingDegree(float degree) { m_poolFillingDegree = degree; }
    bool IsAvailableSkinChanges() const { return m_isAvailableSkinChanges; }
    PlayerMovement* Movement() const { return m_movement.Get(); }
    const PlayerConfig& Config() const { return m_config; }
    // The index of the look shown in the level's thresholds; -1 when none.
    int32_t CurrentMeshIndex() const { return m_currentMeshIndex; }
    // The gates camera state of the current level's camera states; null while there is none.
    ShooterPhaseCameraState* ShooterCameraState() const;
    // The level last initialised; null outside a level.
    IPlayedLevel* Level() const;
    // On the current level's camera states.
    void SetCameraTrigger(const char* trigger);
    // Raised right after each "game_complete_step" is sent; the level counts its steps from it.
    platform::engine::EventSink<> PhaseStepped() { return m_phaseStepped.Sink(); }

    // The level hands the player its camera states before Init.
    void SetCameraStates(CameraStatesManager* cameraStates);
    void Init(GameDataModel& gameDataModel) override;
    void DeInit() override;
    void OnLevelStart() override;
    void OnLevelWin();
    void PlayDanceAnimation();
    // Turns about the vertical axis to face the point, over `duration` seconds (0: at once).
    void RotateTo(platform::engine::Vector3 position, float duration);
    void DisableSkinChanges() { m_isAvailableSkinChanges = false; }

    void OnBudgetObjectCollected(int32_t money);
    void OnMoneyCountChanged(int32_t money);
    // The phase carried by this object has ended: the run goes on and the object goes.
    void OnEndedPhase(platform::engine::GameObject* phaseObject);

    void Awake() override;
    void OnEnable() override;
    void OnTriggerEnter(platform::engine::Collider& other) override;
    void OnDestroy() override;

private:
    // The current level's look thresholds, through the game's record: null once that level is gone.
    std::vector<RichMeshInfo>* MeshInfos() const;
    void LoadMesh();
    void LoadStatesMeshes();
    void EnableLook(int index);
    void InitPhase(PlatformBase& platformBase, std::vector<platform::assets::AssetReference>& phaseTemplates,
                   const char* cameraState);
    void SendStep();
    // Paying and fines: never below zero.
    void Spend(int32_t amount);

    platform::di::DiContainer* m_container = nullptr;
    platform::di::SignalBus* m_signalBus = nullptr;
    Tolmo::Analytics::IAnalytics* m_analytics = nullptr;

    platform::rx::ReactiveProperty<int32_t> m_reactiveMoneyCount{0};
    platform::rx::ReactiveProperty<bool> m_isInited{false};
    float m_poolFillingDegree = 0;
    GameDataModel* m_gameDataModel = nullptr;
    platform::engine::Ref<PlayerPersonMesh> m_playerPersonMesh;
    int32_t m_currentMeshIndex = 0;
    float m_maxMoneyCount = 0;
    bool m_isAvailableSkinChanges = true;
    platform::engine::Ref<CameraStatesManager> m_cameraStates;
    platform::engine::Event<> m_phaseStepped;
    platform::engine::Ref<GatesPlatform> m_gatesPlatform;
    // Every subscription, by what it serves: the level's money and budget signal, the running phase's end,
    // and the loads of the looks (which call back only while the level that asked for them is there).
    enum class Listening { Level, Phase, Look, StateLooks };
    Tolmo::Util::SubscribersContainer m_subscribersContainer;
    ItemGenerator m_itemGenerator;
    // Counts Init calls, so a look that finishes loading after its level went is not used.
    uint64_t m_initSerial = 0;
};

}  // namespace Content::VaultrunContent
