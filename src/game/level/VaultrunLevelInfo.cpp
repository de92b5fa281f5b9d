/*
 * Carries one level from injection to its reported result. Inject and Awake must come before
 * Initialize, which checks what it needs and leaves the rest to a routine that waits until the
 * level is active. That routine hands the level to the shared game data and the player, then
 * listens for the start state and the track's points. The last point picks a finish set, and the
 * result goes out after a delay. The player and game data are shared with other levels, so
 * DeInitialize gives the player back and withdraws this level's list.
 */
#include "game/level/VaultrunLevelInfo.h"

#include "game/camera/CameraStates.h"
#include "game/followers/FinishFollowers.h"
#include "game/followers/FollowersPickuper.h"
#include "game/model/GameConfig.h"
#include "game/model/GameDataModel.h"
#include "game/model/GameSignals.h"
#include "game/pickups/BudgetObject.h"
#include "game/player/Player.h"
#include "game/states/CustomSubLevelStartState.h"
#include "game/template/ComponentParams.h"
#include "game/ui/TransactPanel.h"
#include "platform/di/DiContainer.h"
#include "platform/di/SignalBus.h"
#include "platform/engine/Check.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Screenshots.h"
#include "platform/spline/Curve.h"
#include "tolmo/flow/gameplay/StateManagerProxy.h"
#include "tolmo/flow/main/SessionArgs.h"
#include "tolmo/result/ResultPanelsData.h"
#include "tolmo/ui/UIManager.h"

namespace Content::VaultrunContent {

using platform::engine::GameObject;
using platform::engine::NextFrame;
using platform::engine::Seconds;
using platform::engine::Vector3;
using Tolmo::GameCore::Gameplay::BaseGameState;

namespace {
// Resolves a T from the container; `what` only names the missing dependency in the failure
// message.
template <class T>
T* Require(platform::di::DiContainer& container, const char* what) {
    T* found = container.TryResolve<T>();
    ENGINE_CHECK_V(found, nullptr, std::string("VaultrunLevelInfo: no ") + what + " to inject");
    return found;
}
}  // namespace

// Keeps plain pointers, so the level owns none of these and they must outlive it. The container is
// kept too, because InitializeRoutine injects the level's budget objects with it.
void VaultrunLevelInfo::Inject(platform::di::DiContainer& container) {
    m_container = &container;
    m_player = Require<Player>(container, "player");
    m_stateManager = Require<Tolmo::GameCore::Gameplay::StateManagerProxy>(container, "state manager");
    m_levelResult = Require<Tolmo::GameCore::Gameplay::ILevelResult>(container, "level result");
    m_signalBus = Require<platform::di::SignalBus>(container, "signal bus");
    m_gameDataModel = Require<GameDataModel>(container, "game data model");
    m_uiManager = Require<Tolmo::UI::UIManager>(container, "UI manager");
    m_gameConfig = Require<GameConfig>(container, "game config");
}

// ReadParams only records the links; here they become objects, which Initialize then checks.
void VaultrunLevelInfo::Awake() {
    ResolveLink(m_levelParent, *this, "levelParent");
    ResolveLink(m_trackCurve, *this, "trackCurve");
    ResolveLink(m_spawnPlayerPoint, *this, "spawnPlayerPoint");
    ResolveLink(m_statesManager, *this, "statesManager");
}

// The requirements are checked here, before the routine starts, so a badly built level fails at
// the call and not some frames later. `config` is used only once the level is active, so it must
// stay valid until then.
void VaultrunLevelInfo::Initialize(Tolmo::GameCore::Configs::LevelConfig* config) {
    const std::string name = "VaultrunLevelInfo '" + GetGameObject().Name() + "'";
    ENGINE_CHECK(m_player && m_stateManager, name + " was not injected");
    ENGINE_CHECK(m_trackCurve, name + " has no track curve");
    ENGINE_CHECK(m_trackCurve->GetComponent<platform::spline::CurveCursorMover>(),
                 name + ": the track curve '" + m_trackCurve->Name() + "' has no cursor mover");
    ENGINE_CHECK(m_spawnPlayerPoint, name + " has no spawn point");
    ENGINE_CHECK(m_statesManager, name + " has no camera states");
    ENGINE_CHECK(m_player->GetComponent<FollowersPickuper>(), name + ": the player has no followers pickuper");
    // Started on the engine, not the component: the level may still be inactive, which step 2 waits out.
    platform::engine::Engine::Require().StartRoutine(InitializeRoutine(config), this);
}

platform::engine::Routine VaultrunLevelInfo::InitializeRoutine(Tolmo::GameCore::Configs::LevelConfig* config) {
    // Comes before the wait, so the money is reset even while the level is still inactive.
    m_player->ResetMoney();
    while (!GetGameObject().ActiveInHierarchy()) co_await NextFrame{};
    LevelInfo::Initialize(config);

    m_stateManager->StateEnterSubscribers().Subscribe(m_stateListener);
    // Tells UnsubscribeStates that there is a listener to remove.
    m_stateListenerSubscribed = true;
    // Each key is emptied before it is filled, here and below, so initialising again leaves one
    // subscription and not two.
    m_subscribersContainer.FreeSubscribers(Listening::Session);
    m_subscribersContainer.Add(
        m_signalBus->Subscribe<Tolmo::GameCore::Main::SessionArgsSignal>(
            [this](const Tolmo::GameCore::Main::SessionArgsSignal& signal) { OnSessionArgsFill(signal.Args); }),
        Listening::Session);

    // The game data is filled before the player's Init receives it below.
    m_gameDataModel->SetLevel(*this, *this);
    m_gameDataModel->SetCurrentTrackCurve(m_trackCurve.Get());
    m_gameDataModel->SetMeshesInfo(*this, m_meshesInfo);
    // The player's first listener: the count rises right after each "game_complete_step" is sent.
    m_subscribersContainer.FreeSubscribers(Listening::Steps);
    m_subscribersContainer.Subscribe(
        m_player->PhaseStepped(),
        [this] {
            // Steps count only while this level is the current one. The count starts at 1, so it
            // reads 3 after two steps.
            if (m_gameDataModel->Level() == this) ++m_stepNumber;
        },
        Listening::Steps);
    m_player->SetCameraStates(m_statesManager.Get());
    m_player->Init(*m_gameDataModel);

    // Emptied first so that a second initialisation does not list the sets twice.
    m_finishFollowersPoints.clear();
    for (FinishFollowersPoints* set : GetGameObject().GetComponentsInChildren<FinishFollowersPoints>(true)) {
        m_finishFollowersPoints.emplace_back(set);
    }
    for (BudgetObject* budget : GetGameObject().GetComponentsInChildren<BudgetObject>(true)) {
        platform::assets::InjectGameObject(budget->GetGameObject(), *m_container);
    }
    auto* mover = m_trackCurve->GetComponent<platform::spline::CurveCursorMover>();
    m_subscribersContainer.FreeSubscribers(Listening::Track);
    m_subscribersContainer.Subscribe(
        mover->PointReached(),
        [this](platform::spline::CurveCursorMover& sender,
               const platform::spline::CurveCursorMover::PointReachedArgs& args) { OnPointReached(sender, args); },
        Listening::Track);

    // Aims at a point one unit ahead along world +Z; the finish turns the player the other way.
    m_player->RotateTo(m_player->GetTransform().Position() + Vector3(0, 0, 1), 0);
    // A player that is ready already may send no further change, so the handler is called
    // directly; otherwise it waits for the change.
    if (m_player->IsInited().Value()) {
        OnPlayerInited(true);
    } else {
        m_subscribersContainer.Subscribe(
            m_player->IsInited(), [this](const bool& isInit) { OnPlayerInited(isInit); }, Listening::PlayerInited);
    }
    m_player->GetTransform().SetPosition(m_spawnPlayerPoint->Position());
    // Only the track's height follows the spawn point. A track at (3, 0, 10) with a spawn height
    // of 1.5 moves to (3, 1.5, 10).
    Vector3 trackPosition = m_trackCurve->GetTransform().Position();
    trackPosition.y = m_spawnPlayerPoint->Position().y;
    m_trackCurve->GetTransform().SetPosition(trackPosition);
    SetTransactPanelOpen(true, nullptr);

    // A level shown after the sub-level start state was entered heard no entry: it starts now, so the
    // player still runs. Shown within that entry (or earlier), the state is not current yet and the entry
    // listener starts it.
    if (dynamic_cast<CustomSubLevelStartState*>(m_stateManager->CurrentState())) OnSubLevelStart();
}

void VaultrunLevelInfo::OnPlayerInited(bool isInit) {
    // A change to false leaves the subscription in place to wait for true.
    if (!isInit) return;
    m_subscribersContainer.FreeSubscribers(Listening::PlayerInited);
    m_statesManager->Init(m_player->GetTransform());
    // Must be read before SetParent replaces it, since DeInitialize puts the player back under
    // this parent.
    m_basePlayerParent = m_player->GetTransform().Parent();
    m_player->GetTransform().SetParent(m_spawnPlayerPoint.Get(), true);
}

void VaultrunLevelInfo::OnStateEntered(BaseGameState& state) {
    // The cast also accepts states derived from the start state.
    if (dynamic_cast<CustomSubLevelStartState*>(&state)) OnSubLevelStart();
}

void VaultrunLevelInfo::OnSubLevelStart() {
    // Once per level: started by itself when shown inside the state, and hearing that state entered again,
    // it would lay the track a second time behind the first and restart the run.
    if (m_runStarted) return;
    m_runStarted = true;
    // Fewer than two positions make no track, but the player is started all the same.
    if (m_roadPositions.size() > 1) GenerateTrackCurve(m_roadPositions);
    m_player->OnLevelStart();
    // A front end that takes screenshots keeps one of the player on the track, once it runs.
    StartRoutine(CallLater(kLevelScreenshotDelay, [] { platform::engine::Screenshots::Request("level"); }));
}

// Appends to the points the curve already holds and does not clear them. Initialize checks for the
// cursor mover only, so the curve itself is checked here.
void VaultrunLevelInfo::GenerateTrackCurve(const std::vector<Vector3>& roadPositions) {
    auto* curve = m_trackCurve ? m_trackCurve->GetComponent<platform::spline::Curve>() : nullptr;
    ENGINE_CHECK(curve, "VaultrunLevelInfo '" + GetGameObject().Name() + "': the track has no curve");
    for (const Vector3& position : roadPositions) curve->AddPoint(position);
}

void VaultrunLevelInfo::OnPointReached(platform::spline::CurveCursorMover& sender,
                                       const platform::spline::CurveCursorMover::PointReachedArgs& args) {
    // The index counts from 0. With 5 road positions, index 3 gives 4 and the run goes on; index 4
    // gives 5 and the track ends.
    m_countPoint = args.index + 1;
    if (m_countPoint < static_cast<int32_t>(m_roadPositions.size())) return;

    // Stops listening before the curve is cleared, so the end of the track is not handled again
    // through this subscription.
    m_subscribersContainer.FreeSubscribers(Listening::Track);
    if (auto* curve = sender.GetCurve()) curve->Clear();
    m_player->OnLevelWin();
    m_statesManager->SetAnimatorTrigger(kResultTrigger);
    if (m_hasResult) return;

    m_hasResult = true;
    m_isWin = true;
    // Listeners of the signal may destroy this level, so a weak reference is tested before any
    // member is touched again.
    platform::engine::Ref<VaultrunLevelInfo> self(this);
    m_signalBus->FireId<bool>(GameSignals::kLevelTrackFinished, true);
    if (!self) return;

    // Both ends of a range count, with a tolerance for rounding, and the first match wins. With
    // sets for 0 to 0.5 and 0.5 to 1, a ratio of 0.5 goes to whichever comes first in the list.
    const float ratio = m_player->PoolFillingDegree();
    FinishFollowersPoints* chosen = nullptr;
    for (const auto& set : m_finishFollowersPoints) {
        if (!set) continue;
        const platform::engine::Vector2 range = set->SuccessRatioRange();
        const bool aboveLower = range.x < ratio || platform::engine::Math::Approximately(range.x, ratio);
        const bool belowUpper = ratio < range.y || platform::engine::Math::Approximately(ratio, range.y);
        if (aboveLower && belowUpper) {
            chosen = set.Get();
            break;
        }
    }
    m_player->PlayDanceAnimation();
    m_player->RotateTo(m_player->GetTransform().Position() + Vector3(0, 0, -1), 0.5f);
    // With no set to wait for, the win is reported after the usual delay.
    if (!chosen) {
        ApplyLevelResult(m_isWin);
        return;
    }
    // Subscribed before the followers are sent, so an arrival reported during SetFollowers is
    // heard too.
    m_subscribersContainer.FreeSubscribers(Listening::Followers);
    m_subscribersContainer.Subscribe(
        chosen->EventFollowersPositionReached(),
        [this](FinishFollowersPoints& set) { OnFollowersPositionReached(set); }, Listening::Followers);
    FollowersPickuper* pickuper = m_player->GetComponent<FollowersPickuper>();
    ENGINE_CHECK(pickuper, "VaultrunLevelInfo: the player has no followers pickuper");
    const bool walking = chosen->SetFollowers(*m_player, pickuper->Followers());
    // Sending the followers may also end this level, so the reference is tested once more.
    if (!self) return;
    // The set has been given the followers by now, so the player's list can let go of them.
    pickuper->ClearFollowers();
    if (walking) return;
    // A set that can place nobody would never report its followers' arrival, and the level would wait for
    // ever: the win comes as when no set matches.
    platform::engine::Log::Error("Level '" + GetGameObject().Name() + "': the finish set '" +
                                 chosen->GetGameObject().Name() +
                                 "' has no follower bounds to send the followers to; the win is reported without "
                                 "them");
    // Without this, an arrival reported later would start a second result.
    m_subscribersContainer.FreeSubscribers(Listening::Followers);
    ApplyLevelResult(m_isWin);
}

void VaultrunLevelInfo::OnFollowersPositionReached(FinishFollowersPoints& /*finishFollowersPoints*/) {
    // Freed first, so that one arrival leads to one result.
    m_subscribersContainer.FreeSubscribers(Listening::Followers);
    // A front end that takes screenshots keeps one of the followers at the finish.
    platform::engine::Screenshots::Request("finish");
    ApplyLevelResult(m_isWin);
}

void VaultrunLevelInfo::ApplyLevelResult(bool isWin) {
    StartRoutine(ApplyLevelResultRoutine(isWin));
}

// Hands over a weak reference instead of `this`, because the host may outlive the level.
void VaultrunLevelInfo::ApplyLevelResult(bool isWin, platform::engine::Component& host) {
    host.StartRoutine(ApplyLevelResultFor(platform::engine::Ref<VaultrunLevelInfo>(this), isWin));
}

platform::engine::Routine VaultrunLevelInfo::ApplyLevelResultRoutine(bool isWin) {
    // Set before the wait, so IsWin and the session arguments already show the outcome during the
    // delay.
    m_isWin = isWin;
    co_await Seconds{kResultDelaySeconds};
    ReportResult(isWin);
}

// Static, with the reference as a parameter, so the waiting routine holds its own weak copy and
// not a bare `this`. The level is tested at the start and again after the wait, since it may go in
// between.
platform::engine::Routine VaultrunLevelInfo::ApplyLevelResultFor(platform::engine::Ref<VaultrunLevelInfo> level,
                                                                 bool isWin) {
    if (!level) co_return;
    level->m_isWin = isWin;
    co_await Seconds{kResultDelaySeconds};
    if (level) level->ReportResult(isWin);
}

void VaultrunLevelInfo::ReportResult(bool isWin) {
    if (isWin) {
        m_levelResult->OnLevelComplete();
    } else {
        m_levelResult->OnLevelFail();
    }
}

// Runs when the session arguments signal is fired and copies the outcome as it stands then. The
// session and the title widget get the same value, so they agree; the profit is the config's
// default for either outcome.
void VaultrunLevelInfo::OnSessionArgsFill(Tolmo::GameCore::Main::SessionArgs& session) {
    using namespace Tolmo::ResultScreen::UI::Panels;
    session.IsWin = m_isWin;
    session.GetOrCreateWidgetArgs<ResultTitleWidgetData>()->IsWin = m_isWin;
    session.GetOrCreateWidgetArgs<MoneyProfitData>()->SoftMoneyProfit = m_gameConfig->DefaultLevelSoftMoneyProfit();
}

// A panel already on screen is updated in place and not shown a second time. `onComplete` may be
// null; otherwise it is called one second later by a timer, without any word from the panel.
void VaultrunLevelInfo::SetTransactPanelOpen(bool isOpen, std::function<void()> onComplete) {
    auto data = std::make_shared<TransactData>();
    data->IsOpen = isOpen;
    if (m_uiManager->IsShow<TransactPanel>()) {
        m_uiManager->UpdatePanel<TransactPanel>(data);
    } else {
        m_uiManager->ShowPanel<TransactPanel>(data, nullptr, {}, true);
    }
    if (onComplete) StartRoutine(CallLater(1, std::move(onComplete)));
}

// The callback is taken by value so that it lives in the routine across the wait. It must not be
// empty, as calling an empty std::function throws.
platform::engine::Routine VaultrunLevelInfo::CallLater(float seconds, std::function<void()> callback) {
    co_await Seconds{seconds};
    callback();
}

void VaultrunLevelInfo::UnsubscribeStates() {
    // Makes repeated calls harmless, and leaves the state manager alone when the routine never got
    // as far as subscribing.
    if (!m_stateListenerSubscribed) return;
    m_stateManager->StateEnterSubscribers().Unsubscribe(m_stateListener);
    m_stateListenerSubscribed = false;
}

// Listening stops first, so no state entry or phase step reaches a level that is being taken down.
// The player must leave the spawn point before the level's objects go, or it would go with them.
void VaultrunLevelInfo::DeInitialize() {
    m_subscribersContainer.FreeSubscribers(Listening::Session);
    m_subscribersContainer.FreeSubscribers(Listening::Steps);
    UnsubscribeStates();
    m_player->DeInit();
    // If the player was never moved here, the remembered parent is null and the player goes to the
    // top.
    m_player->GetTransform().SetParent(m_basePlayerParent.Get(), true);
    // The player outlives every level: back at the top it belongs to no scene that unloads.
    if (!m_player->GetTransform().Parent()) {
        platform::engine::Engine::Require().Scenes().DontDestroyOnLoad(m_player->GetGameObject());
    }
    ReleaseGameData();
    LevelInfo::DeInitialize();
}

void VaultrunLevelInfo::ReleaseGameData() {
    // Compares addresses, not contents: if another level has put its own list in the game data by
    // now, that list stays.
    if (!m_gameDataModel || m_gameDataModel->MeshesInfo() != &m_meshesInfo) return;
    m_gameDataModel->ClearMeshesInfo();
}

// The lists are appended to, not replaced, so this is meant to run once for each instance. Links
// are only recorded here and are resolved in Awake.
void VaultrunLevelInfo::ReadParams(ParamReader& p) {
    std::vector<std::string> kinds;
    if (p.Read("numberPlatforms", kinds)) {
        for (const auto& kind : kinds) {
            auto parsed = ParseTypePlatform(kind);
            // Fail must not return, because the next line dereferences `parsed`.
            if (!parsed) p.Fail("numberPlatforms", "'" + kind + "' is not a segment kind");
            m_numberPlatforms.push_back(*parsed);
        }
    }
    if (const nlohmann::json* configs = p.Raw("gatesPlatformConfig")) {
        if (!configs->is_array()) p.Fail("gatesPlatformConfig", "must be an array");
        for (const auto& config : *configs) m_gatesPlatformConfig.push_back(GatesPlatformConfig::FromJson(config));
    }
    p.Read("levelPlatforms", m_levelPlatforms);
    ReadLink(p, "levelParent", m_levelParent);
    ReadLink(p, "trackCurve", m_trackCurve);
    ReadLink(p, "spawnPlayerPoint", m_spawnPlayerPoint);
    ReadLink(p, "statesManager", m_statesManager);
    p.Read("roadPositions", m_roadPositions);
    if (const nlohmann::json* infos = p.Raw("meshesInfo")) {
        if (!infos->is_array()) p.Fail("meshesInfo", "must be an array");
        for (const auto& info : *infos) {
            // Each entry gets a reader of its own, so its keys are read apart from the level's. A
            // key left out keeps the default of RichMeshInfo.
            ParamReader entry(info, "VaultrunLevelInfo.meshesInfo");
            RichMeshInfo mesh;
            std::string key;
            if (entry.Read("meshReference", key)) mesh.meshReference = platform::assets::AssetReference(key);
            entry.Read("boundaryMoneyValue", mesh.boundaryMoneyValue);
            entry.Done();
            m_meshesInfo.push_back(std::move(mesh));
        }
    }
}

}  // namespace Content::VaultrunContent
