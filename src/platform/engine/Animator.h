// Plays an AnimatorController on a GameObject: parameters, the current and next state of every layer,
// transitions, state behaviours, animation events and float tracks.
//
// One Update (the engine's, or a manual Update(dt)) does, layer by layer:
//  1. On the first update (or the first after a reset) the default state is entered and nothing else
//     moves. Otherwise the active states advance by dt × Speed() × state speed ÷ clip duration, firing the
//     animation events they cross, and a running blend advances by dt × Speed(); a blend that reaches its
//     duration ends: the previous state is left.
//  2. With no blend running, transitions are checked: "Any State" ones first, then the current state's
//     own, in file order; the first whose conditions all hold (and whose exit time is reached) starts. The
//     triggers its conditions read are consumed (the later layers of the same update still see them). At
//     most one transition starts per layer per update, and a running blend is never interrupted.
//  3. Float tracks write the parameters they drive; then the states that were already active before this
//     update and still are get OnStateUpdate.
// Entry of the next state always comes before exit of the previous one, also for a zero-length transition
// (which ends in the update that starts it).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/AnimatorController.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/StateMachineBehaviour.h"

namespace platform::engine {

class GameObject;

// A snapshot of one playing state; empty (IsValid false, IsName false) when there is none.
class AnimatorStateInfo {
public:
    bool IsValid() const { return m_valid; }
    // The short name, or the full path "Layer.State".
    bool IsName(std::string_view name) const;
    bool IsTag(std::string_view tag) const;
    // Whole loops count: 2.25 is a quarter into the third loop, or past the end of a clip that doesn't loop.
    float NormalizedTime() const { return m_normalizedTime; }
    // Seconds of one cycle of the clip.
    float Length() const { return m_length; }
    // State speed including its multiplier parameter (not the Animator's speed).
    float Speed() const { return m_speed; }
    bool Loop() const { return m_loop; }
    int ShortNameHash() const { return m_shortNameHash; }
    int FullPathHash() const { return m_fullPathHash; }
    int TagHash() const { return m_tagHash; }

private:
    friend class Animator;
    int m_shortNameHash = 0;
    int m_fullPathHash = 0;
    int m_tagHash = 0;
    float m_normalizedTime = 0;
    float m_length = 0;
    float m_speed = 0;
    bool m_loop = false;
    bool m_valid = false;
};

// Implemented by components that want the animation events of the Animator on their GameObject.
class IAnimationEventReceiver {
public:
    virtual ~IAnimationEventReceiver() = default;
    virtual void OnAnimationEvent(const AnimationEventData& event) = 0;
};

enum class AnimatorUpdateMode { Normal, UnscaledTime };

namespace detail {
// Takes the engine's Update() so that Animator can offer Update(dt) under the same name: the engine
// detects Update overrides through &T::Update, which must not be an overload set.
class AnimatorEngineHook : public Component {
public:
    void Update() final { OnEngineUpdate(); }

protected:
    virtual void OnEngineUpdate() = 0;
};
}  // namespace detail

class Animator final : public detail::AnimatorEngineHook {
public:
    Animator();
    ~Animator() override;

    static int StringToHash(std::string_view name) { return AnimatorStringToHash(name); }

    // Creates the state behaviours at once (the object need not be active) and resets states and
    // parameters. Setting the controller that is already set changes nothing.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const std::shared_ptr<const AnimatorController>& Controller() const { return m_controller; }

    // Unknown names log "Parameter 'x' does not exist." and change nothing; getters then return defaults.
    void SetTrigger(std::string_view name);
    void SetTrigger(int nameHash);
    void ResetTrigger(std::string_view name);
    void ResetTrigger(int nameHash);
    void SetBool(std::string_view name, bool value);
    void SetBool(int nameHash, bool value);
    bool GetBool(std::string_view name) const;
    bool GetBool(int nameHash) const;
    void SetInteger(std::string_view name, int value);
    void SetInteger(int nameHash, int value);
    int GetInteger(std::string_view name) const;
    int GetInteger(int nameHash) const;
    void SetFloat(std::string_view name, float value);
    void SetFloat(int nameHash, float value);
    float GetFloat(std::string_view name) const;
    float GetFloat(int nameHash) const;
    bool HasParameter(std::string_view name) const;

    // Empty before the first update. During a blend the current state is the one being left and the next
    // state the one being entered.
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
    bool IsInTransition(int layer) const;
    int LayerCount() const { return static_cast<int>(m_layers.size()); }
    int GetLayerIndex(std::string_view name) const;
    // Layer 0 always counts fully; the weight of a higher layer blends its tracks over the lower ones.
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);

    // Scales all time of this Animator (states and blends); 0 freezes it, negative counts as 0.
    float Speed() const { return m_speed; }
    void SetSpeed(float speed) { m_speed = speed; }
    AnimatorUpdateMode UpdateMode() const { return m_updateMode; }
    void SetUpdateMode(AnimatorUpdateMode mode) { m_updateMode = mode; }
    // False (the default): after being disabled, the Animator starts over from the default states with
    // default parameters when enabled again. True: it goes on where it was. No state is left (no
    // OnStateExit) when the Animator is disabled.
    bool KeepAnimatorControllerStateOnDisable() const { return m_keepStateOnDisable; }
    void SetKeepAnimatorControllerStateOnDisable(bool keep) { m_keepStateOnDisable = keep; }

    // Manual stepping by dt seconds, whether or not the object is active; Update(0) enters the default
    // states and checks transitions without moving time. Ignored (with an error) inside its own callbacks.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
#endif
    void Update(float dt);
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

    // Each event crossed is raised here first, then passed to every IAnimationEventReceiver component on
    // this GameObject (enabled or not). Once per crossing: once per loop for looping clips, never for a state
    // left before its time; events of both states fire during a blend.
    EventSink<const AnimationEventData&> AnimationEvent() {
        return m_animationEvent.Sink();
    }

    std::vector<StateMachineBehaviour*> Behaviours() const;
    template <class T>
    std::vector<T*> GetBehaviours() const;
    template <class T>
    T* GetBehaviour() const;

    // Every state behaviour of every Animator under the roots, inactive objects included by default.
    static std::vector<StateMachineBehaviour*> GetAllBehaviours(const std::vector<GameObject*>& roots,
                                                                bool includeInactive = true);

    void OnEnable() override;
    void OnDisable() override;

protected:
    void OnEngineUpdate() override;

private:
    struct ParameterValue {
        float f = 0;
        int i = 0;
        bool b = false;
    };
    struct Playing {
        int state = -1;
        double time = 0;
        bool fresh = true;  // events at the start time still to fire
    };
    struct LayerRuntime {
        Playing current;
        Playing next;
        const AnimatorTransition* transition = nullptr;
        double transitionElapsed = 0;
        float weight = 1;
    };
    struct BehaviourRange {
        uint32_t begin = 0;
        uint32_t count = 0;
    };

    void CreateBehaviours();
    void ResetRuntime();
    void Step(float dt);
    void StepLayer(int layer, double dt);
    void Advance(int layer, Playing& playing, double dt);
    void FireEvents(const AnimatorStateData& state, double from, double to, bool inclusive);
    void DispatchEvent(const AnimationEventData& event);
    bool TryStartTransition(int layer);
    bool Passes(const AnimatorTransition& transition, const Playing& from) const;
    void StartTransition(int layer, const AnimatorTransition& transition);
    void CompleteTransition(int layer);
    void ApplyTracks(int layer);
    void Enter(int layer, const Playing& playing);
    void Exit(int layer, const Playing& playing);
    void UpdateBehaviours(int layer, const Playing& playing);

    const AnimatorStateData& State(int layer, int state) const;
    double StateSpeed(const AnimatorStateData& state) const;
    AnimatorStateInfo MakeInfo(int layer, const Playing& playing) const;
    bool ValidLayer(int layer) const;
    // Index of the parameter, or -1 after logging why it can't be used as `type`.
    int Resolve(std::string_view name, AnimatorParameterType type, bool triggerOrBool = false) const;
    int Resolve(int nameHash, AnimatorParameterType type, bool triggerOrBool = false) const;
    int CheckType(int index, std::string_view shownName, AnimatorParameterType type, bool triggerOrBool) const;

    std::shared_ptr<const AnimatorController> m_controller;
    std::vector<ParameterValue> m_parameters;
    // Triggers consumed in this update still count as set for the later layers of the same update, while
    // a callback may set them again for the next one.
    std::vector<uint8_t> m_consumed;
    bool m_anyConsumed = false;
    std::vector<LayerRuntime> m_layers;
    std::vector<std::unique_ptr<StateMachineBehaviour>> m_behaviours;
    std::vector<BehaviourRange> m_behaviourRanges;  // by AnimatorStateData::flatIndex
    Event<const AnimationEventData&> m_animationEvent;
    float m_speed = 1;
    AnimatorUpdateMode m_updateMode = AnimatorUpdateMode::Normal;
    bool m_keepStateOnDisable = false;
    bool m_wasDisabled = false;
    bool m_updating = false;
    bool m_resetPending = false;
};

// Typed form of Animator::GetAllBehaviours.
template <class T>
std::vector<T*> GetBehavioursInChildren(const std::vector<GameObject*>& roots, bool includeInactive = true) {
    std::vector<T*> out;
    for (StateMachineBehaviour* b : Animator::GetAllBehaviours(roots, includeInactive)) {
        if (auto* t = dynamic_cast<T*>(b)) out.push_back(t);
    }
    return out;
}

template <class T>
std::vector<T*> Animator::GetBehaviours() const {
    std::vector<T*> out;
    for (const auto& b : m_behaviours) {
        if (auto* t = dynamic_cast<T*>(b.get())) out.push_back(t);
    }
    return out;
}

template <class T>
T* Animator::GetBehaviour() const {
    for (const auto& b : m_behaviours) {
        if (auto* t = dynamic_cast<T*>(b.get())) return t;
    }
    return nullptr;
}

}  // namespace platform::engine
