/*
 * Runs the player through a level: money, looks and throwing phases. Init subscribes to the money
 * and the budget signal and loads the main look; once that arrives, movement is set up and the
 * level's other looks are loaded hidden. Changes of money go through one observable value, whose
 * listener swaps the looks. Touching gates or the finish creates a phase object, which holds
 * movement until it reports its end. Callbacks of loads and item creation carry a weak reference
 * and m_initSerial, and give up if the player or that level is gone. Inject must run before Init,
 * and DeInit undoes a level.
 */
#include "game/player/Player.h"

#include <algorithm>

#include "game/camera/CameraStates.h"
#include "game/gates/GatesPlatform.h"
#include "game/gates/PlatformBase.h"
#include "game/model/GameDataModel.h"
#include "game/model/GameSignals.h"
#include "game/model/PlayedLevel.h"
#include "game/player/PersonMesh.h"
#include "game/player/Phase.h"
#include "game/player/PlayerMovement.h"
#include "game/template/ComponentParams.h"
#include "platform/di/DiContainer.h"
#include "platform/di/SignalBus.h"
#include "platform/engine/Check.h"
#include "platform/engine/Collider.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/Tweens.h"
#include "tolmo/analytics/Analytics.h"
#include "tolmo/util/AssetReferenceExtensions.h"

namespace Content::VaultrunContent {

using platform::assets::AsyncOperationHandle;
using platform::assets::ObjectTemplate;
using platform::engine::GameObject;
using platform::engine::Ref;
using platform::engine::Transform;
using platform::engine::Vector3;

void BasePerson::SetPersonMesh(PersonMesh* personMesh) {
    m_personMesh = personMesh;
}

// Null before the first Init as well as after the level goes, so callbacks that may run late test
// it before use.
std::vector<RichMeshInfo>* Player::MeshInfos() const {
    return m_gameDataModel ? m_gameDataModel->MeshesInfo() : nullptr;
}

void Player::Inject(platform::di::DiContainer& container) {
    m_container = &container;
    m_signalBus = container.TryResolve<platform::di::SignalBus>();
    m_analytics = container.TryResolve<Tolmo::Analytics::IAnalytics>();
    ENGINE_CHECK(m_signalBus, "Player: no signal bus to inject");
    ENGINE_CHECK(m_analytics, "Player: no analytics to inject");
    m_itemGenerator.SetContainer(&container);
}

void Player::Awake() {
    ResolveLink(m_personMeshAnchor, *this, "personMeshAnchor");
    ResolveLink(m_movement, *this, "movement");
    ResolveLink(m_poofParticle, *this, "poofParticle");
    // The movement beside the player is used only when the template named none. A path that was
    // given but led nowhere leaves the link empty, and the check in Init reports it.
    if (!m_movement && m_movement.Path().empty()) m_movement.Set(GetComponent<PlayerMovement>());
}

void Player::OnEnable() {
    platform::tween::Tweens::SetTweensCapacity(200, 125);
}

void Player::Init(GameDataModel& gameDataModel) {
    BasePerson::Init(gameDataModel);
    m_isAvailableSkinChanges = true;
    // Set before the checks below, since MeshInfos reads the thresholds through it.
    m_gameDataModel = &gameDataModel;
    ENGINE_CHECK(MeshInfos() && !MeshInfos()->empty(), "Player.Init: the level has no look thresholds");
    ENGINE_CHECK(m_movement, "Player.Init: the player has no movement");
    // The last entry stands for the richest look, so the thresholds are expected in rising order.
    // The value scales the walk blend and stays right when LoadStatesMeshes later inserts an entry
    // at the front.
    m_maxMoneyCount = static_cast<float>(MeshInfos()->back().boundaryMoneyValue);
    // Must come before LoadMesh, which captures the new number; callbacks from an earlier level
    // then no longer match.
    ++m_initSerial;
    LoadMesh();
    m_subscribersContainer.Subscribe(
        m_reactiveMoneyCount, [this](const int32_t& money) { OnMoneyCountChanged(money); }, Listening::Level);
    m_subscribersContainer.Add(
        m_signalBus->SubscribeId<int>(GameSignals::kOnBudgetObjectCollected,
                                      [this](const int& money) { OnBudgetObjectCollected(money); }),
        Listening::Level);
}

void Player::LoadMesh() {
    Ref<Player> self(this);
    const uint64_t serial = m_initSerial;
    m_subscribersContainer.FreeSubscribers(Listening::Look);
    platform::engine::Connection load = Tolmo::Util::AssetRefLoadExtension::TryLoadOrCallback<ObjectTemplate>(
        m_personMeshReference, [self, serial](const AsyncOperationHandle<ObjectTemplate>& handle) {
            // The load can outlast the player or its level. DeInit and OnDestroy raise the serial
            // too, so a late look is dropped here instead of being attached to the wrong level.
            if (!self || self->m_initSerial != serial || !self->MeshInfos()) return;
            ObjectTemplate* look = handle.Result();
            if (!look) {
                platform::engine::Log::Error("Player: the look '" + self->m_personMeshReference.RuntimeKey() +
                                             "' did not load");
                return;
            }
            GameObject* instance = look->Instantiate(self->m_personMeshAnchor.Get(), false, nullptr);
            ENGINE_CHECK(instance, "Player: the look could not be made");
            instance->GetTransform().SetLocalPosition({0, 0, 0});
            auto* personMesh = instance->GetComponent<PersonMesh>();
            ENGINE_CHECK(personMesh, "Player: the look '" + instance->Name() + "' has no PersonMesh");
            self->SetPersonMesh(personMesh);
            self->m_playerPersonMesh = dynamic_cast<PlayerPersonMesh*>(personMesh);
            self->m_movement->Init(*self->m_gameDataModel, personMesh, self->m_config);
            // Needs m_playerPersonMesh from just above, as the base look and the parent of the
            // other looks come from it.
            self->LoadStatesMeshes();
            // Tells listeners that the main look and movement are ready; the level's other looks
            // may still be loading.
            self->m_isInited.SetValue(true);
        });
    m_subscribersContainer.Add(std::move(load), Listening::Look);
}

void Player::LoadStatesMeshes() {
    ENGINE_CHECK(m_playerPersonMesh, "Player: the look has no PlayerPersonMesh for the other looks");
    RichMeshInfo base;
    base.boundaryMoneyValue = 0;
    base.meshObject = m_playerPersonMesh->BaseMeshObject();
    // The character's own look becomes entry 0 with threshold 0, matching the starting
    // m_currentMeshIndex of 0. The level's entries all move up by one, so this must happen before
    // the loop captures their indices: thresholds 100, 300 become 0, 100, 300, and loading starts
    // at index 1.
    MeshInfos()->insert(MeshInfos()->begin(), std::move(base));
    Ref<Player> self(this);
    const uint64_t serial = m_initSerial;
    for (size_t i = 1; i < MeshInfos()->size(); ++i) {
        m_subscribersContainer.Add(
            Tolmo::Util::AssetRefLoadExtension::TryLoadOrCallback<ObjectTemplate>(
                (*MeshInfos())[i].meshReference,
                [self, serial, i](const AsyncOperationHandle<ObjectTemplate>& handle) {
                    if (!self || self->m_initSerial != serial || !self->MeshInfos() || !self->m_playerPersonMesh)
                        return;
                    // DeInit clears the list, so the captured index is checked against its present
                    // size.
                    if (i >= self->MeshInfos()->size()) return;
                    ObjectTemplate* look = handle.Result();
                    if (!look) {
                        platform::engine::Log::Error("Player: a look of the level did not load");
                        return;
                    }
                    PlayerPersonMesh& mesh = *self->m_playerPersonMesh.Get();
                    GameObject* instance = look->Instantiate(mesh.RichMeshesParent(), false, nullptr);
                    if (!instance) return;
                    instance->GetTransform().SetLocalPosition({0, 0, 0});
                    // Looks wait hidden until EnableLook picks them by index.
                    instance->SetActive(false);
                    // Ties the new look to the main look's bones, so that the one animated
                    // skeleton moves both.
                    if (auto* state = instance->GetComponent<PlayerStateMesh>()) state->Setup(mesh.MainMeshRenderer());
                    (*self->MeshInfos())[i].meshObject = instance;
                }),
            Listening::StateLooks);
    }
}

void Player::OnBudgetObjectCollected(int32_t money) {
    CollectMoney(money);
}

void Player::CollectMoney(int32_t money) {
    m_reactiveMoneyCount.SetValue(m_reactiveMoneyCount.Value() + money);
}

void Player::PayMoney(int32_t price) {
    Spend(price);
}

void Player::FineMoney(int32_t fine) {
    Spend(fine);
}

void Player::Spend(int32_t amount) {
    // Clamped at zero: with 30 in hand, a price of 50 leaves 0, not -20. CollectMoney has no such
    // floor.
    m_reactiveMoneyCount.SetValue(std::max(0, m_reactiveMoneyCount.Value() - amount));
}

void Player::ResetMoney(int32_t money) {
    m_reactiveMoneyCount.SetValue(money);
}

void Player::EnableLook(int index) {
    if (m_poofParticle) m_poofParticle->Play();
    // The look may not have loaded, or may have failed to; then only the particles play.
    if (GameObject* look = (*MeshInfos())[static_cast<size_t>(index)].meshObject.Get()) look->SetActive(true);
}

// Updates the walk blend, then moves to a poorer or richer look if a threshold was crossed. With
// thresholds 0, 100, 300 and look 0 shown, 350 goes straight to look 2; a fall to 50 then goes
// back past 100 to look 0. Money that stays within the current look's range changes nothing, so no
// burst plays.
void Player::OnMoneyCountChanged(int32_t money) {
    if (!m_isAvailableSkinChanges || !MeshInfos() || MeshInfos()->empty()) return;
    if (m_playerPersonMesh && m_playerPersonMesh->Animator() && m_maxMoneyCount > 0) {
        // Capped at the last threshold, so the blend does not pass 1: with a maximum of 300, 150
        // gives 0.5 and 450 gives 1.
        m_playerPersonMesh->Animator()->SetFloat(
            kWalkBlendParameter, std::min(static_cast<float>(money), m_maxMoneyCount) / m_maxMoneyCount);
    }
    std::vector<RichMeshInfo>& infos = *MeshInfos();
    const int count = static_cast<int>(infos.size());
    const int cur = m_currentMeshIndex;
    auto deactivate = [&](int index) {
        if (index < 0 || index >= count) return;
        if (GameObject* look = infos[static_cast<size_t>(index)].meshObject.Get()) look->SetActive(false);
    };
    // Look 0 is left out because there is nothing poorer to fall back to.
    if (cur > 0 && cur < count && money < infos[static_cast<size_t>(cur)].boundaryMoneyValue) {
        deactivate(cur);
        // Stays -1 if no lower threshold fits the money. The upward branch can recover from that,
        // since its next index is then 0.
        m_currentMeshIndex = -1;
        for (int i = cur - 1; i >= 0; --i) {
            if (infos[static_cast<size_t>(i)].boundaryMoneyValue <= money) {
                m_currentMeshIndex = i;
                EnableLook(i);
                break;
            }
        }
        return;
    }
    // On the last look this equals cur, and the test below returns without replaying the burst.
    const int next = std::min(count - 1, cur + 1);
    if (next < 0 || money < infos[static_cast<size_t>(next)].boundaryMoneyValue || next == cur) return;
    deactivate(cur);
    int chosen = next;
    // Searches on past the next look, so one large gain can skip several and still cause a single
    // change.
    for (int j = next; j < count; ++j) {
        if (infos[static_cast<size_t>(j)].boundaryMoneyValue <= money) chosen = j;
    }
    m_currentMeshIndex = chosen;
    EnableLook(chosen);
}

void Player::OnLevelStart() {
    BasePerson::OnLevelStart();
    m_movement->SetMoveAllowed(true);
}

void Player::OnLevelWin() {
    m_movement->SetMoveAllowed(false);
}

void Player::PlayDanceAnimation() {
    if (GetPersonMesh() && GetPersonMesh()->Animator()) GetPersonMesh()->Animator()->SetTrigger(kDanceTrigger);
}

void Player::RotateTo(Vector3 position, float duration) {
    Vector3 direction = position - GetTransform().Position();
    // Dropping the height difference keeps the character upright when the point lies above or
    // below it.
    direction.y = 0;
    const platform::engine::Quaternion target = platform::engine::Math::LookRotation(direction, {0, 1, 0});
    // A turn still running would go on writing the rotation against the new one, so it is stopped
    // even when the new turn is immediate.
    platform::tween::Tweens::Kill(&GetTransform());
    if (duration <= 0) {
        GetTransform().SetRotation(target);
        return;
    }
    platform::tween::TweenRotateQuaternion(GetTransform(), target, duration);
}

void Player::SetCameraStates(CameraStatesManager* cameraStates) {
    m_cameraStates = cameraStates;
}

ShooterPhaseCameraState* Player::ShooterCameraState() const {
    return m_cameraStates ? m_cameraStates->ShooterState() : nullptr;
}

void Player::OnTriggerEnter(platform::engine::Collider& other) {
    // Reaching gates and starting a phase run other objects' code, which may destroy the player;
    // the reference is tested before the finish check touches any member.
    Ref<Player> self(this);
    if (auto* gates = other.GetComponent<GatesPlatform>()) {
        gates->GateReached();
        if (ShooterPhaseCameraState* camera = ShooterCameraState())
            camera->InitializeTargetPassageItem(gates->PositionPassageItems());
        // Remembered before the phase starts, so a phase that ends at once still releases the camera targets.
        m_gatesPlatform = gates;
        const bool canPay = gates->GetGatesPlatformConfig().CanPass(m_reactiveMoneyCount.Value());
        // Without enough money for the gates the phase still starts, but the null trigger leaves
        // the camera state as it is.
        InitPhase(*gates, m_shooterPhasePrefab, canPay ? kShooterPhaseTrigger : nullptr);
    }
    if (!self) return;
    auto* pool = other.GetComponent<PlatformBase>();
    if (pool && pool->Kind() == TypePlatform::Finish) InitPhase(*pool, m_finishPasePrefab, kFinishPhaseTrigger);
}

// Sent twice for a phase that runs to its end, at its start and at its end. The step number is
// read before PhaseStepped is raised, because the level advances its count on that event.
void Player::SendStep() {
    IPlayedLevel* level = Level();
    ENGINE_CHECK(level, "Player: a phase outside a level");
    Tolmo::Analytics::ParameterTable parameters;
    parameters.Set("step_number", static_cast<int32_t>(level->StepNumber()));
    m_analytics->CustomEvent(kGameCompleteStepEvent, &parameters, Tolmo::Analytics::AnalyticsType::Default, true);
    m_phaseStepped.Invoke();
}

IPlayedLevel* Player::Level() const {
    return m_gameDataModel ? m_gameDataModel->Level() : nullptr;
}

void Player::SetCameraTrigger(const char* trigger) {
    ENGINE_CHECK(Level() && m_cameraStates,
                 std::string("Player: the camera trigger '") + trigger + "' outside a level with camera states");
    m_cameraStates->SetAnimatorTrigger(trigger);
}

void Player::InitPhase(PlatformBase& platformBase, std::vector<platform::assets::AssetReference>& phaseTemplates,
                       const char* cameraState) {
    // The step is sent on contact, before the items exist, so it counts even if their creation
    // yields no phase.
    SendStep();
    std::vector<Transform*> positions;
    if (m_playerPersonMesh) positions = m_playerPersonMesh->SpawnMoneyPosition();
    Ref<Player> self(this);
    Ref<PlatformBase> platform(platformBase);
    const uint64_t serial = m_initSerial;
    m_itemGenerator.CreateItems(
        phaseTemplates, std::move(positions),
        [self, platform, cameraState, serial](const std::vector<GameObject*>& items) {
            // The phase is looked for on the first item only. If the platform has gone in the
            // meantime, there is nothing to start it on.
            if (!self || self->m_initSerial != serial || items.empty() || !platform) return;
            auto* phase = items.front()->GetComponent<IPhase>();
            if (!phase) return;  // not a phase: the run goes on
            Player& player = *self.Get();
            phase->SetupAnimator(player.GetPersonMesh() ? player.GetPersonMesh()->Animator() : nullptr);
            phase->OnStartPhase(*platform.Get(), player);
            if (!self) return;
            player.m_subscribersContainer.FreeSubscribers(Listening::Phase);
            // The handler can hold a plain pointer to the player because the subscription lives in
            // the player's own container, which OnDestroy empties.
            player.m_subscribersContainer.Add(
                phase->SubscribeEnded([p = &player, phaseObject = Ref<GameObject>(items.front())] {
                    p->OnEndedPhase(phaseObject.Get());
                }),
                Listening::Phase);
            player.m_movement->SetMoveAllowed(false);
            if (cameraState) player.SetCameraTrigger(cameraState);
        });
}

// Reverses what InitPhase set up: movement resumes, the camera follows again and the phase object
// is destroyed. Only a gates phase has camera targets to release, as a finish leaves
// m_gatesPlatform empty.
void Player::OnEndedPhase(GameObject* phaseObject) {
    SendStep();
    m_subscribersContainer.FreeSubscribers(Listening::Phase);
    m_movement->SetMoveAllowed(true);
    SetCameraTrigger(kFollowStickTrigger);
    if (phaseObject) Destroy(*phaseObject);
    if (GatesPlatform* gates = m_gatesPlatform.Get()) {
        if (ShooterPhaseCameraState* camera = ShooterCameraState())
            camera->DeInitializeTargetPassageItem(gates->PositionPassageItems());
        m_gatesPlatform.Reset();
    }
}

void Player::DeInit() {
    // Raised first, so that a load finishing during or after the teardown finds its serial out of
    // date.
    ++m_initSerial;
    m_subscribersContainer.FreeSubscribers(Listening::Look);
    m_subscribersContainer.FreeSubscribers(Listening::StateLooks);
    if (m_movement) m_movement->DeInit();
    if (PersonMesh* look = GetPersonMesh()) Destroy(look->GetGameObject());
    SetPersonMesh(nullptr);
    m_playerPersonMesh.Reset();
    // Empties the level's own list, not a copy. Init refuses an empty list, so the thresholds must
    // be filled again before the next one.
    if (std::vector<RichMeshInfo>* infos = MeshInfos()) infos->clear();
    m_subscribersContainer.FreeAllSubscribers();
    m_gatesPlatform.Reset();
    // Comes after the listeners are freed, so returning to zero does not set off a look change or
    // a burst on a character that is gone.
    m_reactiveMoneyCount.SetValue(0);
    m_currentMeshIndex = 0;
    BasePerson::DeInit();
}

void Player::OnDestroy() {
    ++m_initSerial;
    m_subscribersContainer.FreeAllSubscribers();
}

void Player::ReadParams(ParamReader& p) {
    std::string key;
    if (p.Read("personMeshReference", key)) m_personMeshReference = platform::assets::AssetReference(key);
    ReadLink(p, "personMeshAnchor", m_personMeshAnchor);
    ReadLink(p, "movement", m_movement);
    ReadLink(p, "poofParticle", m_poofParticle);
    ReadReferences(p, "shooterPhasePrefab", m_shooterPhasePrefab);
    ReadReferences(p, "finishPasePrefab", m_finishPasePrefab);
    // The movement settings sit in a nested object with a reader of its own. Without that object
    // m_config keeps its defaults, which LoadMesh hands to the movement.
    if (const nlohmann::json* config = p.Raw("config")) {
        ParamReader c(*config, "Player.config");
        c.Read("forwardMovementSpeed", m_config.m_forwardMovementSpeed);
        c.Read("sidesMovementMultipleDelta", m_config.m_sidesMovementMultipleDelta);
        c.Read("clampOffset", m_config.m_clampOffset);
        c.Done();
    }
}

}  // namespace Content::VaultrunContent
