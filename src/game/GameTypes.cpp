/*
 * Connects names used in game data to C++ types. For each component name a factory is registered
 * that adds the component to an object and copies JSON parameters into its fields through a
 * ParamReader; a key that is absent leaves the field's default. References to other objects are
 * taken as paths and references to assets as keys, so nothing is looked up while reading.
 * RegisterGameTypes is the entry point and also registers the framework's types, the configuration
 * types and the state machine behaviours.
 */
#include "game/GameTypes.h"

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "game/camera/CameraStates.h"
#include "game/followers/FinishFollowers.h"
#include "game/followers/FollowByTarget.h"
#include "game/followers/Follower.h"
#include "game/followers/FollowerAnimator.h"
#include "game/followers/FollowersManager.h"
#include "game/followers/FollowersPickuper.h"
#include "game/gates/GatesPlatform.h"
#include "game/generation/LevelPlatforms.h"
#include "game/level/GameConfig.h"
#include "game/level/GameDataModel.h"
#include "game/level/TrackRibbon.h"
#include "game/level/VaultrunLevelInfo.h"
#include "game/phases/PointTrajectory.h"
#include "game/phases/PoolFinishPhase.h"
#include "game/phases/PoolFinishPlatform.h"
#include "game/phases/ShooterPhase.h"
#include "game/pickups/BudgetObject.h"
#include "game/pickups/BudgetObjectView.h"
#include "game/pickups/MoneyItem.h"
#include "game/pickups/PassageItem.h"
#include "game/player/PersonMesh.h"
#include "game/player/Player.h"
#include "game/player/PlayerMovement.h"
#include "game/states/CustomSubLevelStartState.h"
#include "game/template/EngineComponents.h"
#include "game/template/TemplateParams.h"
#include "game/template/TweenAnimation.h"
#include "platform/assets/ComponentFactoryRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/StateMachineBehaviour.h"
#include "tolmo/modules/MetaCoreInstaller.h"
#include "tolmo/setup/GameCoreInstallation.h"

namespace Content::VaultrunContent {

using nlohmann::json;
using platform::engine::Color;
using platform::engine::GameObject;
using platform::engine::Vector3;

namespace {

// Stores only the path. Without the key the link is left as it was, which is why the BudgetObject
// factory can test for an empty path to see whether a link was given.
template <class T>
void ReadLink(ParamReader& p, std::string_view key, ObjectLink<T>& link) {
    std::string path;
    if (p.Read(key, path)) link.SetPath(path);
}

// Replaces the whole list rather than adding to it, so a key with an empty array clears any
// default entries while an absent key keeps them.
template <class T>
void ReadLinks(ParamReader& p, std::string_view key, std::vector<ObjectLink<T>>& links) {
    std::vector<std::string> paths;
    if (p.Read(key, paths)) links = LinksFromPaths<T>(paths);
}

// An ease by name ("Linear", "InBounce", ...); an unknown name fails the template.
void ReadEase(ParamReader& p, std::string_view key, platform::tween::Ease& out) {
    std::string name;
    if (!p.Read(key, name)) return;
    auto parsed = platform::tween::ParseEase(name);
    // Fail must not return here, because the next line dereferences the result of the parse.
    if (!parsed) p.Fail(key, "'" + name + "' is not an ease");
    out = *parsed;
}

// An absent key keeps the present references. A given one replaces them all, in the order of the
// array.
void ReadReferences(ParamReader& p, std::string_view key, std::vector<platform::assets::AssetReference>& out) {
    std::vector<std::string> keys;
    if (!p.Read(key, keys)) return;
    out.clear();
    for (auto& k : keys) out.emplace_back(std::move(k));
}

// Callers name T explicitly, as it cannot be deduced from a lambda; with T given, the lambda
// converts to the std::function. The factory keeps the name as a bare pointer, so pass a string
// literal or something else that lives as long as the registry.
template <class T>
void Register(const char* name, std::function<void(T&, ParamReader&)> read) {
    platform::assets::ComponentFactoryRegistry::Register(name, [name, read](GameObject& object, const json& params) {
        ParamReader p(params, name);
        // Templates wake their objects only once built, so Awake sees the values read here.
        T& added = object.AddComponent<T>();
        // The reader fills the component in place, and Done follows once every key the component
        // knows has been asked for. A read added after Done would come too late.
        read(added, p);
        p.Done();
    });
}

// Shared by ShooterPhase and PoolFinishPhase, which both pass themselves as an Aiming. A key added
// here becomes available to both; a key for just one of them belongs in its own registration.
void ReadAiming(Aiming& aiming, ParamReader& p) {
    p.Read("height", aiming.m_height);
    p.Read("distance", aiming.m_distance);
    p.Read("step", aiming.m_step);
    p.Read("sensitiveHeight", aiming.m_sensitiveHeight);
    p.Read("sensitiveSwipe", aiming.m_sensitiveSwipe);
    p.Read("limitationRotationLeftRight", aiming.m_limitationRotationLeftRight);
    p.Read("limitationRotationForward", aiming.m_limitationRotationForward);
    p.Read("limitationRotationBack", aiming.m_limitationRotationBack);
    p.Read("g", aiming.m_g);
    ReadLinks(p, "trajectoryPoints", aiming.m_trajectoryPoints);
    ReadReferences(p, "refMoney", aiming.m_refMoney);
    ReadLinks(p, "spawnMoneyPosition", aiming.m_spawnMoneyPosition);
    p.Read("throwStart", aiming.m_throwStart);
    p.Read("throwEnd", aiming.m_throwEnd);
    p.Read("crying", aiming.m_crying);
    p.Read("gunPose", aiming.m_gunPose);
}

// Budget objects on the segments name only their amount; their look follows the amount's sign.
void MakeBudgetLook(GameObject& object, BudgetObject& budget) {
    // Zero counts as a gain. An amount of 50 or 0 gives a green sphere and a plus sign, while -50
    // gives a red box and a minus sign.
    const bool gain = budget.m_addedMoney >= 0;
    auto& model = GameObject::Create("Model", &object.GetTransform());
    model.GetTransform().SetLocalPosition({0, 0.45f, 0});
    auto& renderer = model.AddComponent<platform::engine::MeshRenderer>();
    renderer.SetSharedMesh(gain ? platform::engine::Mesh::Sphere(0.3f)
                                : platform::engine::Mesh::Box({0.5f, 0.5f, 0.5f}));
    renderer.SetSharedMaterial(
        MakeColorMaterial(gain ? Color{0.2f, 0.8f, 0.3f, 1} : Color{0.9f, 0.2f, 0.2f, 1}, gain ? "Money" : "Cost"));
    // The target was created just above, so the link is set to it directly and no path is needed.
    budget.m_animatedTransform.Set(&model.GetTransform());

    auto& label = GameObject::Create("Label", &object.GetTransform());
    label.GetTransform().SetLocalPosition({0, 1.1f, 0});
    auto& view = label.AddComponent<BudgetObjectView>();
    // The sign and the currency mark are part of the format text; {0} is the place of the number.
    view.m_moneyFormat = gain ? "+${0}" : "-${0}";
    view.m_textColor = gain ? Color{0.2f, 1, 0.4f, 1} : Color{1, 0.3f, 0.3f, 1};
    budget.m_viewObject.Set(&label);
    budget.m_view.Set(&view);

    auto& fx = GameObject::Create("CollectFx", &object.GetTransform());
    auto& particles = fx.AddComponent<platform::engine::ParticleSystem>();
    // With looping off and a continuous rate of zero, the burst added below is the only source of
    // particles. Play on awake is off, so the effect waits until it is started at pickup instead
    // of firing when the object appears.
    particles.SetLoop(false);
    particles.SetPlayOnAwake(false);
    particles.SetDuration(0.5f);
    particles.SetStartLifetime(0.5f);
    particles.SetStartSize(0.15f);
    particles.SetEmissionRateOverTime(0);
    // Takes the model's colour so the effect matches it. The renderer's material therefore has to
    // be set before this line.
    particles.SetStartColor(renderer.SharedMaterial()->Color());
    particles.AddBurst({0, 12});
    ObjectLink<platform::engine::ParticleSystem> fxLink;
    fxLink.Set(&particles);
    budget.m_collectParticles = {fxLink};
}

// The first string of each registration is the component name templates use and the strings inside
// are their parameter keys. Both are a contract with the data: renaming a C++ field is free, but
// changing a string breaks the templates that use it.
void RegisterComponents() {
    Register<VaultrunLevelInfo>("VaultrunLevelInfo", [](VaultrunLevelInfo& level, ParamReader& p) {
        std::vector<std::string> kinds;
        // Kinds are appended in the order given and repeats are kept, so the same kind listed
        // twice yields two segments in the list.
        if (p.Read("numberPlatforms", kinds)) {
            for (const auto& kind : kinds) {
                auto parsed = ParseTypePlatform(kind);
                if (!parsed) p.Fail("numberPlatforms", "'" + kind + "' is not a segment kind");
                level.m_numberPlatforms.push_back(*parsed);
            }
        }
        // Raw hands over the JSON value itself for structures a plain Read does not cover, and
        // null when the key is absent.
        if (const json* configs = p.Raw("gatesPlatformConfig")) {
            // Checked before the loop because the JSON library would also iterate an object,
            // visiting its values, or a single number, visiting it once. Either would be taken for
            // a list of entries.
            if (!configs->is_array()) p.Fail("gatesPlatformConfig", "must be an array");
            for (const auto& config : *configs)
                level.m_gatesPlatformConfig.push_back(GatesPlatformConfig::FromJson(config));
        }
        p.Read("levelPlatforms", level.m_levelPlatforms);
        ReadLink(p, "levelParent", level.m_levelParent);
        ReadLink(p, "trackCurve", level.m_trackCurve);
        ReadLink(p, "spawnPlayerPoint", level.m_spawnPlayerPoint);
        ReadLink(p, "statesManager", level.m_statesManager);
        p.Read("roadPositions", level.m_roadPositions);
        if (const json* infos = p.Raw("meshesInfo")) {
            if (!infos->is_array()) p.Fail("meshesInfo", "must be an array");
            for (const auto& info : *infos) {
                // Each entry gets a reader of its own, with a name that points at the nested list,
                // and needs its own Done; the outer reader's Done does not stand in for it.
                ParamReader entry(info, "VaultrunLevelInfo.meshesInfo");
                RichMeshInfo mesh;
                std::string key;
                // Without a meshReference the entry is still added, with a default reference, so
                // the positions in the list keep matching the data.
                if (entry.Read("meshReference", key)) mesh.meshReference = platform::assets::AssetReference(key);
                entry.Read("boundaryMoneyValue", mesh.boundaryMoneyValue);
                entry.Done();
                level.m_meshesInfo.push_back(std::move(mesh));
            }
        }
    });
    Register<Player>("Player", [](Player& player, ParamReader& p) {
        std::string key;
        if (p.Read("personMeshReference", key)) player.m_personMeshReference = platform::assets::AssetReference(key);
        ReadLink(p, "personMeshAnchor", player.m_personMeshAnchor);
        ReadLink(p, "movement", player.m_movement);
        ReadLink(p, "poofParticle", player.m_poofParticle);
        ReadReferences(p, "shooterPhasePrefab", player.m_shooterPhasePrefab);
        ReadReferences(p, "finishPasePrefab", player.m_finishPasePrefab);
        // The nested values are written straight into the player's existing config. A template may
        // give just forwardMovementSpeed, and the other two settings keep their defaults.
        if (const json* config = p.Raw("config")) {
            ParamReader c(*config, "Player.config");
            c.Read("forwardMovementSpeed", player.m_config.m_forwardMovementSpeed);
            c.Read("sidesMovementMultipleDelta", player.m_config.m_sidesMovementMultipleDelta);
            c.Read("clampOffset", player.m_config.m_clampOffset);
            c.Done();
        }
    });
    Register<PlayerMovement>("PlayerMovement",
                             [](PlayerMovement& movement, ParamReader& p) { p.Read("distance", movement.m_distance); });
    Register<PersonMesh>("PersonMesh",
                         [](PersonMesh& mesh, ParamReader& p) { ReadLink(p, "animator", mesh.m_animator); });
    // Registrations do not build on each other: the reader of PersonMesh never runs for this name,
    // so the animator link is read here as well.
    Register<PlayerPersonMesh>("PlayerPersonMesh", [](PlayerPersonMesh& mesh, ParamReader& p) {
        ReadLink(p, "animator", mesh.m_animator);
        ReadLink(p, "richMeshesParent", mesh.m_richMeshesParent);
        ReadLink(p, "baseMeshObject", mesh.m_baseMeshObject);
        ReadLink(p, "mainMeshRenderer", mesh.m_mainMeshRenderer);
        ReadLink(p, "pointLookAtCamera", mesh.m_pointLookAtCamera);
        ReadLinks(p, "spawnMoneyPosition", mesh.m_spawnMoneyPosition);
    });
    Register<PlayerStateMesh>("PlayerStateMesh", [](PlayerStateMesh& state, ParamReader& p) {
        ReadLink(p, "duplicator", state.m_duplicator);
    });
    // Takes no parameters but still has to be registered, since a template can only add components
    // whose names have a factory.
    Register<BonesDuplicator>("BonesDuplicator", [](BonesDuplicator&, ParamReader&) {});
    Register<FollowersPickuper>("FollowersPickuper", [](FollowersPickuper& pickuper, ParamReader& p) {
        ReadLink(p, "player", pickuper.m_player);
        p.Read("columnsCount", pickuper.m_columnsCount);
        p.Read("positionSpacing", pickuper.m_positionSpacing);
        p.Read("positionError", pickuper.m_positionError);
        p.Read("maxOffsetY", pickuper.m_maxOffsetY);
        p.Read("maxFollowers", pickuper.m_maxFollowers);
        p.Read("followersForRandomizingCount", pickuper.m_followersForRandomizingCount);
    });
    Register<FollowersManager>("FollowersManager", [](FollowersManager&, ParamReader&) {});
    // Two kinds of reference meet here: the fx parents are objects named by path, while the fx
    // themselves are assets named by key. Swapping the two helpers would store a path as an asset
    // key or the reverse.
    Register<Follower>("Follower", [](Follower& follower, ParamReader& p) {
        p.Read("decisionMakingMaxDistance", follower.m_decisionMakingMaxDistance);
        ReadLink(p, "followByTarget", follower.m_followByTarget);
        ReadLink(p, "followerAnimator", follower.m_followerAnimator);
        p.Read("terrainLayerMask", follower.m_terrainLayerMask);
        p.Read("terrainRaycastInterval", follower.m_terrainRaycastInterval);
        p.Read("terrainChangeHeightDuration", follower.m_terrainChangeHeightDuration);
        ReadLink(p, "parentRegardIdleFx", follower.m_parentRegardIdleFx);
        ReadLink(p, "parentDisregardIdleFx", follower.m_parentDisregardIdleFx);
        ReadReferences(p, "regardIdleFxAssetReferences", follower.m_regardIdleFxAssetReferences);
        ReadReferences(p, "disregardIdleFxAssetReferences", follower.m_disregardIdleFxAssetReferences);
    });
    Register<FollowByTarget>("FollowByTarget", [](FollowByTarget& mover, ParamReader& p) {
        p.Read("positionOffset", mover.m_positionOffset);
        p.Read("rotationSpeed", mover.m_rotationSpeed);
        p.Read("moveSpeed", mover.m_moveSpeed);
        p.Read("maxReachDistanceSqr", mover.m_maxReachDistanceSqr);
    });
    Register<FollowerAnimator>("FollowerAnimator", [](FollowerAnimator& animator, ParamReader& p) {
        ReadLink(p, "animator", animator.m_animator);
    });

    // Registered directly rather than through the Register helper, because the fallback look needs
    // the GameObject to hang its children on and the helper's callback receives just the component
    // and the reader.
    platform::assets::ComponentFactoryRegistry::Register("BudgetObject", [](GameObject& object, const json& params) {
        ParamReader p(params, "BudgetObject");
        auto& budget = object.AddComponent<BudgetObject>();
        p.Read("addedMoney", budget.m_addedMoney);
        ReadLink(p, "viewObject", budget.m_viewObject);
        ReadLink(p, "view", budget.m_view);
        ReadLinks(p, "collectParticles", budget.m_collectParticles);
        ReadLink(p, "animatedTransform", budget.m_animatedTransform);
        p.Read("upAndDownOffset", budget.m_upAndDownOffset);
        ReadEase(p, "upAndDownEase", budget.m_upAndDownEase);
        p.Read("rotationDuration", budget.m_rotationDuration);
        p.Read("waitFrames", budget.m_waitFrames);
        p.Done();
        // Runs after all reads because the look depends on the sign of the amount. Both links must
        // be without a path: a template that names only its view gets no generated model, label or
        // effect. When the look is made, it also sets viewObject and collectParticles, replacing
        // values read above.
        if (budget.m_animatedTransform.Path().empty() && budget.m_view.Path().empty()) MakeBudgetLook(object, budget);
    });
    Register<BudgetObjectView>("BudgetObjectView", [](BudgetObjectView& view, ParamReader& p) {
        ReadLink(p, "layout", view.m_horizontalLayoutGroup);
        ReadLink(p, "text", view.m_moneyText);
        p.Read("format", view.m_moneyFormat);
        p.Read("fontSize", view.m_fontSize);
        p.Read("color", view.m_textColor);
        // The flag tells a given value of 0 apart from no value at all, which the number alone
        // could not.
        if (p.Read("value", view.m_initialValue)) view.m_hasInitialValue = true;
    });
    Register<PassageItem>("PassageItem", [](PassageItem& card, ParamReader& p) {
        p.Read("price", card.m_price);
        ReadLink(p, "view", card.m_view);
        ReadLink(p, "gatesPlatform", card.m_gatesPlatform);
    });
    Register<MoneyItem>("MoneyItem", [](MoneyItem& money, ParamReader& p) {
        ReadLink(p, "collider", money.m_collider);
        ReadLink(p, "moneyFx", money.m_moneyFx);
        p.Read("highDestroyMoney", money.m_highDestroyMoney);
        p.Read("duration", money.m_duration);
    });
    Register<GatesPlatform>("GatesPlatform", [](GatesPlatform& gates, ParamReader& p) {
        ReadLink(p, "view", gates.m_view);
        ReadLinks(p, "positionPassageItems", gates.m_positionPassageItems);
        ReadLink(p, "gatesAnimator", gates.m_gatesAnimator);
        ReadLink(p, "securityAnimator", gates.m_securityAnimator);
        ReadLink(p, "renderingColor", gates.m_renderingColor);
        p.Read("lightMaterialIndex", gates.m_lightMaterialIndex);
        p.Read("lightsNoreachedColor", gates.m_lightsNoreachedColor);
        p.Read("lightsReachedColor", gates.m_lightsReachedColor);
        p.Read("lightsOpenColor", gates.m_lightsOpenColor);
        // One gate configuration as a single object, parsed by the same FromJson that reads each
        // entry of the level's gatesPlatformConfig list.
        if (const json* config = p.Raw("config")) gates.m_gatesPlatformConfig = GatesPlatformConfig::FromJson(*config);
        Color lights;
        // Read into a local first, so the stored lights are assigned only when the template has
        // the key; otherwise the member stays as it was.
        if (p.Read("lights", lights)) gates.m_storedLights = lights;
        p.Read("gatesTriggers", gates.m_storedGatesTriggers);
    });
    Register<PoolFinishPlatform>("PoolFinishPlatform", [](PoolFinishPlatform& pool, ParamReader& p) {
        ReadLink(p, "bunchMoney", pool.m_bunchMoney);
        p.Read("fullBunchMoney", pool.m_fullBunchMoney);
        p.Read("amountMoneyComplete", pool.m_amountMoneyComplete);
    });
    Register<PointTrajectory>("PointTrajectory", [](PointTrajectory& point, ParamReader& p) {
        ReadLink(p, "meshRenderer", point.m_meshRenderer);
    });
    Register<ShooterPhase>("ShooterPhase", [](ShooterPhase& phase, ParamReader& p) { ReadAiming(phase, p); });
    // The common aiming keys come first, then the one this phase adds.
    Register<PoolFinishPhase>("PoolFinishPhase", [](PoolFinishPhase& phase, ParamReader& p) {
        ReadAiming(phase, p);
        p.Read("amountMoneyOneThrow", phase.m_amountMoneyOneThrow);
    });
    Register<SizePlatform>("SizePlatform", [](SizePlatform& size, ParamReader& p) {
        ReadLink(p, "parentModel", size.m_parentModel);
        // Presence is tested separately from the content. An empty array still sets the flag, so a
        // segment declared to have no budget objects differs from one that says nothing about
        // them.
        if (p.Has("budgetObjects")) {
            ReadLinks(p, "budgetObjects", size.m_budgetObjects);
            size.m_budgetObjectsGiven = true;
        }
    });
    Register<FinishFollowersPoints>("FinishFollowersPoints", [](FinishFollowersPoints& set, ParamReader& p) {
        p.Read("successRatioRange", set.m_successRatioRange);
    });
    Register<FinishFollowerBounds>("FinishFollowerBounds", [](FinishFollowerBounds& bounds, ParamReader& p) {
        ReadLink(p, "boxCollider", bounds.m_boxCollider);
    });
    Register<CameraStatesManager>("CameraStatesManager", [](CameraStatesManager& manager, ParamReader& p) {
        ReadLink(p, "cameraStatesAnimator", manager.m_cameraStatesAnimator);
        ReadLinks(p, "cameraStates", manager.m_cameraStates);
    });
    // Written against the base class and reused for several states: a function taking a
    // BaseCameraState& can be stored where a derived state is passed, since the derived reference
    // converts to the base.
    auto readCameraState = [](BaseCameraState& state, ParamReader& p) {
        p.Read("shadowDistance", state.m_shadowDistance);
    };
    Register<FollowPlayerCameraState>("FollowPlayerCameraState", readCameraState);
    Register<ResultCameraState>("ResultCameraState", readCameraState);
    // The shared reader is captured by copy. The registry keeps this function after
    // RegisterComponents has returned, when a reference to the local would dangle.
    Register<ShooterPhaseCameraState>("ShooterPhaseCameraState",
                                      [readCameraState](ShooterPhaseCameraState& state, ParamReader& p) {
                                          readCameraState(state, p);
                                          ReadLink(p, "targetGroup", state.m_targetGroup);
                                          p.Read("weight", state.m_weight);
                                          p.Read("radius", state.m_radius);
                                      });
    Register<CameraStateSwitcher>("CameraStateSwitcher", [](CameraStateSwitcher& switcher, ParamReader& p) {
        ReadLink(p, "animator", switcher.m_animator);
        // An object rather than an array: each key is a graph state and its value the path of that
        // state's virtual camera. An entry replaces a camera already stored for the same state and
        // leaves other states alone.
        if (const json* cameras = p.Raw("cameras")) {
            if (!cameras->is_object()) p.Fail("cameras", "must map graph states to camera paths");
            for (const auto& [state, path] : cameras->items()) {
                // Tested for each entry, so that a number or nested object is reported with the
                // template's key instead of surfacing as a type error from the JSON library.
                if (!path.is_string()) p.Fail("cameras", "must map graph states to camera paths");
                switcher.m_cameras[state] = ObjectLink<platform::camera::VirtualCamera>(path.get<std::string>());
            }
        }
        p.Read("livePriority", switcher.m_livePriority);
        p.Read("idlePriority", switcher.m_idlePriority);
    });
    Register<TweenAnimation>("TweenAnimation", [](TweenAnimation& animation, ParamReader& p) {
        std::string kind;
        if (p.Read("kind", kind)) {
            // The match is exact, including case: "Move" is accepted and "move" fails. Leaving the
            // key out is allowed and keeps the default kind.
            if (kind == "Move") {
                animation.m_kind = TweenAnimation::Kind::Move;
            } else if (kind == "Rotate") {
                animation.m_kind = TweenAnimation::Kind::Rotate;
            } else if (kind == "Scale") {
                animation.m_kind = TweenAnimation::Kind::Scale;
            } else {
                p.Fail("kind", "must be Move, Rotate or Scale");
            }
        }
        p.Read("by", animation.m_byValue);
        p.Read("duration", animation.m_duration);
        ReadEase(p, "ease", animation.m_ease);
        p.Read("loops", animation.m_loops);
        // The data has a simple switch where the component has a loop type. True selects Yoyo and
        // an explicit false selects Restart; without the key the component's own default stands,
        // which is why the local is not used unconditionally.
        bool yoyo = false;
        if (p.Read("yoyo", yoyo)) {
            animation.m_loopType = yoyo ? platform::tween::LoopType::Yoyo : platform::tween::LoopType::Restart;
        }
        p.Read("delay", animation.m_delay);
    });
    Register<TweenRandomDelay>("TweenRandomDelay",
                               [](TweenRandomDelay& delay, ParamReader& p) { p.Read("delayRange", delay.delayRange); });
    Register<TrackRibbon>("TrackRibbon", [](TrackRibbon& ribbon, ParamReader& p) {
        p.Read("width", ribbon.m_width);
        p.Read("height", ribbon.m_height);
        p.Read("step", ribbon.m_step);
        p.Read("color", ribbon.m_color);
    });
}

}  // namespace

// Call before a configuration or template is read, as InstallGame does: the config types
// registered here are needed when the game configuration is made from the catalogue. A repeated
// call runs the registrations again, except for the data model, whose static is initialised a
// single time.
void RegisterGameTypes() {
    Tolmo::GameCore::RegisterGameCoreTypes();
    RegisterEngineComponentFactories();
    RegisterComponents();
    GameConfig::RegisterConfigTypes();
    LevelPlatforms::RegisterConfigTypes();
    GatesPlatformConfigs::RegisterConfigTypes();
    // Behaviours have a registry separate from the components and are registered by class name
    // alone, with no parameter reader. The names are data keys too, so they must stay the same
    // when a class is renamed.
    platform::engine::StateMachineBehaviourRegistry::Register<CustomSubLevelStartState>(
        CustomSubLevelStartState::kClassName);
    platform::engine::StateMachineBehaviourRegistry::Register<RandomAnimation>("RandomAnimation");
    platform::engine::StateMachineBehaviourRegistry::Register<TriggerSchedule>("TriggerSchedule");
    // Holder classes add themselves to a list of code; once per process.
    static const bool gameDataBound = Tolmo::Modules::AutoBindDataModels::Add<GameDataModel>();
    (void)gameDataBound;
}

}  // namespace Content::VaultrunContent
