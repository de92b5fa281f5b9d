// The player: one object for the whole game. It carries the money as an observable value, changes the
// character's look as the money crosses the level's thresholds (one particle burst per change), starts a
// phase when it runs into gates or the pool finish, and sends the step analytics events.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/generation/ItemGenerator.h"
#include "game/level/GameDataModelFwd.h"
#include "game/player/PlayerConfig.h"
#include "game/player/RichMeshInfo.h"
#include "game/template/TemplateParams.h"
#include "platform/assets/AssetReference.h"
#include "platform/assets/IInjectable.h"
#include "platform/di/SignalBus.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/rx/ReactiveProperty.h"
#include "tolmo/util/SubscribersContainer.h"

namespace Tolmo::Analytics {
class IAnalytics;
}

namespace Content::VaultrunContent {

class Aiming;
class GatesPlatform;
class PersonMesh;
class PlatformBase;
class PlayerMovement;
class PlayerPersonMesh;
class ShooterPhaseCameraState;
class VaultrunLevelInfo;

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

    platform::rx::ReactiveProperty<int32_t>& ReactiveMoneyCount() { return m_reactiveMoneyCount; }
    int32_t MoneyCount() const { return m_reactiveMoneyCount.Value(); }
    const platform::rx::IReadOnlyReactiveProperty<bool>& IsInited() const { return m_isInited; }
    float PoolFillingDegree() const { return m_poolFillingDegree; }
    void SetPoolFillingDegree(float degree) { m_poolFillingDegree = degree; }
    bool IsAvailableSkinChanges() const { return m_isAvailableSkinChanges; }
    PlayerMovement* Movement() const { return m_movement.Get(); }
    const PlayerConfig& Config() const { return m_config; }
    // The index of the look shown in the level's thresholds; -1 when none.
    int32_t CurrentMeshIndex() const { return m_currentMeshIndex; }
    ShooterPhaseCameraState* ShooterCameraState() const { return m_shooterPhaseCameraState.Get(); }
    // The level last initialised; null outside a level.
    VaultrunLevelInfo* Level() const;
    // On the current level's camera states.
    void SetCameraTrigger(const char* trigger);

    void Init(GameDataModel& gameDataModel) override;
    void DeInit() override;
    void OnLevelStart() override;
    void OnLevelWin();
    void PlayDanceAnimation();
    // Turns about the vertical axis to face the point, over `duration` seconds (0: at once).
    void RotateTo(platform::engine::Vector3 position, float duration);
    void DisableSkinChanges() { m_isAvailableSkinChanges = false; }
    void GetShooterPhaseCameraState(ShooterPhaseCameraState* state);

    void OnBudgetObjectCollected(int32_t money);
    void OnMoneyCountChanged(int32_t money);
    void OnEndedPhase(Aiming& aiming);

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
    platform::engine::Ref<ShooterPhaseCameraState> m_shooterPhaseCameraState;
    platform::engine::Ref<GatesPlatform> m_gatesPlatform;
    Tolmo::Util::SubscribersContainer m_subscribersContainer;
    platform::di::SignalConnection m_budgetConnection;
    platform::engine::Connection m_phaseEndedConnection;
    // Loads of the looks call back only while the level that asked for them is there.
    platform::engine::Connection m_lookLoad;
    std::vector<platform::engine::Connection> m_stateLookLoads;
    ItemGenerator m_itemGenerator;
    // Counts Init calls, so a look that finishes loading after its level went is not used.
    uint64_t m_initSerial = 0;
};

}  // namespace Content::VaultrunContent
