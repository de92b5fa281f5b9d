// Animator: helpers; state info; setup; parameters; queries; evaluation (steps, events, transitions).
#include "platform/engine/Animator.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace platform::engine {

namespace {

// A huge step over a tiny looping clip would otherwise fire events for millions of cycles.
constexpr double kMaxEventCyclesPerStep = 64;

// Maps a state's running time, counted in clip lengths, to a position inside the clip. A time of
// 2.25 gives 0.25 on a looping clip and 1 on one that does not loop, which therefore holds its
// last pose.
double CycleTime(const AnimationClipData& clip, double time) {
    if (clip.loop) return time - std::floor(time);
    return std::clamp(time, 0.0, 1.0);
}

void WarnMissing(std::string_view shownName) {
    Log::Warning("Parameter '" + std::string(shownName) + "' does not exist.");
}

std::string HashName(int nameHash) {
    return "Hash " + std::to_string(nameHash);
}

}  // namespace

// ---- AnimatorStateInfo ----

bool AnimatorStateInfo::IsName(std::string_view name) const {
    if (!m_valid) return false;
    const int hash = AnimatorStringToHash(name);
    return hash == m_shortNameHash || hash == m_fullPathHash;
}

bool AnimatorStateInfo::IsTag(std::string_view tag) const {
    return m_valid && AnimatorStringToHash(tag) == m_tagHash;
}

// ---- setup ----

Animator::Animator() = default;
Animator::~Animator() = default;

// Swapping is refused during an update because the step holds references into the controller's
// layers and states, and a running transition is a raw pointer into them. The old behaviours are
// destroyed here without an OnStateExit call.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    if (controller == m_controller) return;
    if (m_updating) {
        Log::Error("Animator on '" + Name() + "': the controller can't be changed from inside its own update.");
        return;
    }
    m_controller = std::move(controller);
    CreateBehaviours();
    ResetRuntime();
}

// Stores the behaviours of all states in one vector and gives each state a range in it, indexed by
// the state's flatIndex across layers. States with 2, 0 and 1 behaviours get the ranges (0, 2),
// (2, 0) and (2, 1), written as begin and count.
void Animator::CreateBehaviours() {
    m_behaviours.clear();
    m_behaviourRanges.clear();
    if (!m_controller) return;
    m_behaviourRanges.resize(static_cast<size_t>(m_controller->StateCount()));
    for (const auto& layer : m_controller->Layers()) {
        for (const auto& state : layer.states) {
            BehaviourRange& range = m_behaviourRanges[static_cast<size_t>(state.flatIndex)];
            range.begin = static_cast<uint32_t>(m_behaviours.size());
            for (const auto& className : state.behaviours) {
                if (auto behaviour = StateMachineBehaviourRegistry::Create(className)) {
                    m_behaviours.push_back(std::move(behaviour));
                } else {
                    Log::Error("Animator on '" + Name() + "': state '" + state.fullPath + "' uses the behaviour '" +
                               className + "', which is not registered; the state runs without it.");
                }
            }
            // Counted from what was really created, so a class name that isn't registered leaves
            // no gap in the range.
            range.count = static_cast<uint32_t>(m_behaviours.size()) - range.begin;
        }
    }
}

// Returns parameters and layers to the controller's defaults. The behaviours are not recreated, so
// whatever they store in their own fields survives a reset caused by disabling and enabling the
// object.
void Animator::ResetRuntime() {
    m_parameters.clear();
    m_layers.clear();
    m_consumed.clear();
    m_anyConsumed = false;
    if (!m_controller) return;
    for (const auto& p : m_controller->Parameters()) {
        m_parameters.push_back({p.defaultFloat, p.defaultInt, p.defaultBool});
    }
    // One flag per parameter, by the same index as m_parameters; the two must keep the same size.
    m_consumed.assign(m_parameters.size(), 0);
    for (const auto& layer : m_controller->Layers()) {
        LayerRuntime runtime;
        runtime.weight = layer.weight;
        m_layers.push_back(runtime);
    }
}

void Animator::OnEnable() {
    if (m_wasDisabled && !m_keepStateOnDisable) {
        // A behaviour toggling the object mid-update must not pull the layers out from under the update.
        if (m_updating) {
            // Step carries out the postponed reset once all its layers are done.
            m_resetPending = true;
        } else {
            ResetRuntime();
        }
    }
    m_wasDisabled = false;
}

void Animator::OnDisable() {
    m_wasDisabled = true;
}

// ---- parameters ----

int Animator::CheckType(int index, std::string_view shownName, AnimatorParameterType type, bool triggerOrBool) const {
    // Passes the index through when the parameter has the wanted type and otherwise warns and
    // gives -1. With triggerOrBool a Bool and a Trigger stand in for each other; the setters then
    // do nothing on -1 and the getters return false or zero.
    if (index < 0) {
        WarnMissing(shownName);
        return -1;
    }
    const AnimatorParameterType actual = m_controller->Parameters()[static_cast<size_t>(index)].type;
    const bool boolish = actual == AnimatorParameterType::Bool || actual == AnimatorParameterType::Trigger;
    if (actual == type || (triggerOrBool && boolish)) return index;
    Log::Warning("Parameter '" + std::string(shownName) + "' is of type " + std::string(ToString(actual)) + ", not " +
                 std::string(ToString(type)) + ".");
    return -1;
}

int Animator::Resolve(std::string_view name, AnimatorParameterType type, bool triggerOrBool) const {
    if (!m_controller) {
        Log::Warning("Animator is not playing an AnimatorController");
        return -1;
    }
    return CheckType(m_controller->FindParameter(name), name, type, triggerOrBool);
}

int Animator::Resolve(int nameHash, AnimatorParameterType type, bool triggerOrBool) const {
    if (!m_controller) {
        Log::Warning("Animator is not playing an AnimatorController");
        return -1;
    }
    const int index = m_controller->FindParameterByHash(nameHash);
    if (index < 0) {
        WarnMissing(HashName(nameHash));
        return -1;
    }
    // Uses the parameter's real name from here on, so a type mismatch is reported readably even
    // though the caller passed a hash.
    return CheckType(index, m_controller->Parameters()[static_cast<size_t>(index)].name, type, triggerOrBool);
}

void Animator::SetTrigger(std::string_view name) {
    // A trigger is a bool that stays set across updates until a transition conditioned on it
    // starts, or until it is reset.
    if (const int i = Resolve(name, AnimatorParameterType::Trigger); i >= 0) {
        m_parameters[static_cast<size_t>(i)].b = true;
    }
}
void Animator::SetTrigger(int nameHash) {
    if (const int i = Resolve(nameHash, AnimatorParameterType::Trigger); i >= 0) {
        m_parameters[static_cast<size_t>(i)].b = true;
    }
}
void Animator::ResetTrigger(std::string_view name) {
    if (const int i = Resolve(name, AnimatorParameterType::Trigger); i >= 0) {
        m_parameters[static_cast<size_t>(i)].b = false;
    }
}
void Animator::ResetTrigger(int nameHash) {
    if (const int i = Resolve(nameHash, AnimatorParameterType::Trigger); i >= 0) {
        m_parameters[static_cast<size_t>(i)].b = false;
    }
}

// Like the engine it stands in for, a trigger can be read and written as a bool.
void Animator::SetBool(std::string_view name, bool value) {
    if (const int i = Resolve(name, AnimatorParameterType::Bool, true); i >= 0) {
        m_parameters[static_cast<size_t>(i)].b = value;
    }
}
void Animator::SetBool(int nameHash, bool value) {
    if (const int i = Resolve(nameHash, AnimatorParameterType::Bool, true); i >= 0) {
        m_parameters[static_cast<size_t>(i)].b = value;
    }
}
bool Animator::GetBool(std::string_view name) const {
    const int i = Resolve(name, AnimatorParameterType::Bool, true);
    return i >= 0 && m_parameters[static_cast<size_t>(i)].b;
}
bool Animator::GetBool(int nameHash) const {
    const int i = Resolve(nameHash, AnimatorParameterType::Bool, true);
    return i >= 0 && m_parameters[static_cast<size_t>(i)].b;
}

void Animator::SetInteger(std::string_view name, int value) {
    if (const int i = Resolve(name, AnimatorParameterType::Int); i >= 0) {
        m_parameters[static_cast<size_t>(i)].i = value;
    }
}
void Animator::SetInteger(int nameHash, int value) {
    if (const int i = Resolve(nameHash, AnimatorParameterType::Int); i >= 0) {
        m_parameters[static_cast<size_t>(i)].i = value;
    }
}
int Animator::GetInteger(std::string_view name) const {
    const int i = Resolve(name, AnimatorParameterType::Int);
    return i >= 0 ? m_parameters[static_cast<size_t>(i)].i : 0;
}
int Animator::GetInteger(int nameHash) const {
    const int i = Resolve(nameHash, AnimatorParameterType::Int);
    return i >= 0 ? m_parameters[static_cast<size_t>(i)].i : 0;
}

void Animator::SetFloat(std::string_view name, float value) {
    if (const int i = Resolve(name, AnimatorParameterType::Float); i >= 0) {
        m_parameters[static_cast<size_t>(i)].f = value;
    }
}
void Animator::SetFloat(int nameHash, float value) {
    if (const int i = Resolve(nameHash, AnimatorParameterType::Float); i >= 0) {
        m_parameters[static_cast<size_t>(i)].f = value;
    }
}
float Animator::GetFloat(std::string_view name) const {
    const int i = Resolve(name, AnimatorParameterType::Float);
    return i >= 0 ? m_parameters[static_cast<size_t>(i)].f : 0.0f;
}
float Animator::GetFloat(int nameHash) const {
    const int i = Resolve(nameHash, AnimatorParameterType::Float);
    return i >= 0 ? m_parameters[static_cast<size_t>(i)].f : 0.0f;
}

bool Animator::HasParameter(std::string_view name) const {
    return m_controller && m_controller->FindParameter(name) >= 0;
}

// ---- queries ----

bool Animator::ValidLayer(int layer) const {
    if (layer >= 0 && layer < static_cast<int>(m_layers.size())) return true;
    // Without a controller there are no layers at all, so the query fails quietly instead of
    // warning about each index.
    if (m_controller) Log::Warning("Invalid Layer Index '" + std::to_string(layer) + "'");
    return false;
}

// Does no range checks: the layer must be valid and the state must not be negative, which MakeInfo
// tests before it calls this.
const AnimatorStateData& Animator::State(int layer, int state) const {
    return m_controller->Layers()[static_cast<size_t>(layer)].states[static_cast<size_t>(state)];
}

// A state speed of 1.5 with a speed parameter at 2 gives 3. The product may be negative and is
// reported that way in the state info, while Advance treats it as zero.
double Animator::StateSpeed(const AnimatorStateData& state) const {
    double speed = state.speed;
    if (state.speedParameter >= 0) speed *= m_parameters[static_cast<size_t>(state.speedParameter)].f;
    return speed;
}

AnimatorStateInfo Animator::MakeInfo(int layer, const Playing& playing) const {
    AnimatorStateInfo info;
    if (playing.state < 0) return info;
    const AnimatorStateData& s = State(layer, playing.state);
    info.m_valid = true;
    info.m_shortNameHash = s.shortNameHash;
    info.m_fullPathHash = s.fullPathHash;
    info.m_tagHash = s.tagHash;
    // Not wrapped to one cycle: 2.25 means a quarter into the third pass of a looping clip.
    info.m_normalizedTime = static_cast<float>(playing.time);
    info.m_length = s.clip.duration;
    info.m_speed = static_cast<float>(StateSpeed(s));
    info.m_loop = s.clip.loop;
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    if (!ValidLayer(layer)) return {};
    return MakeInfo(layer, m_layers[static_cast<size_t>(layer)].current);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    if (!ValidLayer(layer)) return {};
    const LayerRuntime& runtime = m_layers[static_cast<size_t>(layer)];
    // The next slot holds a state just while a transition runs, so outside one the caller gets an
    // invalid info.
    return runtime.transition ? MakeInfo(layer, runtime.next) : AnimatorStateInfo{};
}

bool Animator::IsInTransition(int layer) const {
    return ValidLayer(layer) && m_layers[static_cast<size_t>(layer)].transition != nullptr;
}

int Animator::GetLayerIndex(std::string_view name) const {
    return m_controller ? m_controller->FindLayer(name) : -1;
}

float Animator::GetLayerWeight(int layer) const {
    if (!ValidLayer(layer)) return 0;
    // The base layer counts as full weight whatever SetLayerWeight stored for it; ApplyTracks
    // follows the same rule.
    return layer == 0 ? 1.0f : m_layers[static_cast<size_t>(layer)].weight;
}

void Animator::SetLayerWeight(int layer, float weight) {
    if (!ValidLayer(layer)) return;
    m_layers[static_cast<size_t>(layer)].weight = std::clamp(weight, 0.0f, 1.0f);
}

std::vector<StateMachineBehaviour*> Animator::Behaviours() const {
    std::vector<StateMachineBehaviour*> out;
    out.reserve(m_behaviours.size());
    for (const auto& b : m_behaviours) out.push_back(b.get());
    return out;
}

std::vector<StateMachineBehaviour*> Animator::GetAllBehaviours(const std::vector<GameObject*>& roots,
                                                               bool includeInactive) {
    // The pointers belong to their animators and dangle once an animator is destroyed or gets
    // another controller. Nothing here removes duplicates, should the same animator be reached
    // from two roots.
    std::vector<StateMachineBehaviour*> out;
    for (GameObject* root : roots) {
        if (!root) continue;
        for (Animator* animator : root->GetComponentsInChildren<Animator>(includeInactive)) {
            for (const auto& b : animator->m_behaviours) out.push_back(b.get());
        }
    }
    return out;
}

// ---- evaluation ----

void Animator::OnEngineUpdate() {
    Step(m_updateMode == AnimatorUpdateMode::UnscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime());
}

void Animator::Update(float dt) {
    Step(dt);
}

// Advances the layers in index order as one update. A step of zero still does work: a fresh layer
// enters its default state and transitions are tested. While m_updating is set, nested updates and
// controller changes are refused and resets are postponed, which keeps references into m_layers
// valid during callbacks.
void Animator::Step(float dt) {
    if (!m_controller) return;
    if (m_updating) {
        Log::Error("Animator on '" + Name() + "': Update was called from inside its own update; ignored.");
        return;
    }
    m_updating = true;
    // Negative time or speed counts as zero, so playback never runs backwards.
    const double scaled = std::max(0.0, static_cast<double>(dt) * std::max(0.0f, m_speed));
    for (int layer = 0; layer < static_cast<int>(m_layers.size()); ++layer) StepLayer(layer, scaled);
    // Cleared after the last layer, not after each one, so a trigger taken by one layer can still
    // start transitions in the layers after it during the same step.
    if (std::exchange(m_anyConsumed, false)) std::fill(m_consumed.begin(), m_consumed.end(), 0);
    m_updating = false;
    // Comes after the layer loop because it clears m_layers, which StepLayer refers to throughout.
    if (std::exchange(m_resetPending, false)) ResetRuntime();
}

// Runs one layer in a fixed order: advance time and fire events, finish a transition that is due,
// try to start a new one, write the tracks, then update behaviours. Parameters set by an animation
// event can thus start a transition in the same step, while those set in OnStateUpdate are seen by
// this layer at the next one.
void Animator::StepLayer(int layer, double dt) {
    LayerRuntime& runtime = m_layers[static_cast<size_t>(layer)];
    // Which of the two slots already held their state before this update: only those get OnStateUpdate.
    bool currentWasActive = runtime.current.state >= 0;
    bool nextWasActive = runtime.transition != nullptr;

    if (!currentWasActive) {
        // The first step just enters the default state at time 0; its time step isn't applied to
        // the clip.
        runtime.current = Playing{m_controller->Layers()[static_cast<size_t>(layer)].defaultState, 0, true};
        Enter(layer, runtime.current);
    } else {
        Advance(layer, runtime.current, dt);
        if (runtime.transition) {
            Advance(layer, runtime.next, dt);
            runtime.transitionElapsed += dt;
            if (runtime.transitionElapsed >= runtime.transition->duration) {
                CompleteTransition(layer);
                // The incoming state has moved into the current slot, so its "was active" flag
                // moves along. It already received its share of dt above, and nothing of the step
                // is lost when the transition ends.
                currentWasActive = nextWasActive;
                nextWasActive = false;
            }
        }
    }

    // A running transition can't be interrupted. One that ended just above may be followed by
    // another in the same step, which then begins at elapsed 0 and moves on from the next step.
    if (!runtime.transition && TryStartTransition(layer)) {
        nextWasActive = false;
        if (!runtime.transition) currentWasActive = false;  // a zero-length transition already ended
    }

    ApplyTracks(layer);
    if (currentWasActive) UpdateBehaviours(layer, runtime.current);
    if (nextWasActive && runtime.transition) UpdateBehaviours(layer, runtime.next);
}

// Moves a state forward in clip lengths and fires the events it passes. With an inverseDuration of
// 2, a dt of 0.1 at speed 1 adds 0.2. The time isn't clamped at the end of a clip that doesn't
// loop, so exit times above 1 can be reached too.
void Animator::Advance(int layer, Playing& playing, double dt) {
    const AnimatorStateData& state = State(layer, playing.state);
    const double from = playing.time;
    const double speed = std::max(0.0, StateSpeed(state));
    playing.time = from + dt * speed * state.clip.inverseDuration;
    // On its first advance a state also fires events lying exactly on its start time; afterwards
    // that edge belongs to the step before.
    const bool inclusive = std::exchange(playing.fresh, false);
    FireEvents(state, from, playing.time, inclusive);
}

void Animator::FireEvents(const AnimatorStateData& state, double from, double to, bool inclusive) {
    const auto& events = state.clip.events;
    if (events.empty() || (to <= from && !inclusive)) return;
    auto crossed = [&](double at) { return (inclusive ? at >= from : at > from) && at <= to; };
    if (!state.clip.loop) {
        for (const auto& e : events) {
            if (crossed(e.time)) DispatchEvent(e);
        }
        return;
    }
    // Cycle by cycle, so events of several loops in one step still come in time order.
    const double lastCycle = std::floor(to);
    // For a step from 0 to 1000 this starts at cycle 936; events of earlier cycles are dropped.
    const double firstCycle = std::max({0.0, std::floor(from), lastCycle - kMaxEventCyclesPerStep});
    for (double cycle = firstCycle; cycle <= lastCycle; ++cycle) {
        for (const auto& e : events) {
            if (crossed(cycle + e.time)) DispatchEvent(e);
        }
    }
}

// Listeners of m_animationEvent come before the receivers on the game object. Both run inside the
// update, so a call to Update or SetController from them is refused.
void Animator::DispatchEvent(const AnimationEventData& event) {
    m_animationEvent.Invoke(event);
    for (IAnimationEventReceiver* receiver : GetGameObject().GetComponents<IAnimationEventReceiver>()) {
        receiver->OnAnimationEvent(event);
    }
}

// Tests a transition without changing anything, so triggers of transitions that fail stay set. All
// conditions must hold; with no conditions and no exit time it passes at once.
bool Animator::Passes(const AnimatorTransition& transition, const Playing& from) const {
    // Compares the unwrapped time: an exit time of 0.9 holds from 0.9 on, including at 1.3 in the
    // second loop, not once per loop.
    if (transition.hasExitTime && from.time < transition.exitTime) return false;
    for (const auto& c : transition.conditions) {
        const ParameterValue& v = m_parameters[static_cast<size_t>(c.parameter)];
        const AnimatorParameterType type = m_controller->Parameters()[static_cast<size_t>(c.parameter)].type;
        bool ok = false;
        switch (c.mode) {
            case AnimatorConditionMode::If:
                // The second part lets a layer react to a trigger that an earlier layer has
                // already taken and cleared in this step.
                ok = v.b || (m_anyConsumed && m_consumed[static_cast<size_t>(c.parameter)]);
                break;
            case AnimatorConditionMode::IfNot:
                ok = !v.b;
                break;
            case AnimatorConditionMode::Greater:
                // For an Int parameter the threshold loses its fraction: 2.7 becomes 2, so a value
                // of 3 passes.
                ok = type == AnimatorParameterType::Int ? v.i > static_cast<int>(c.threshold) : v.f > c.threshold;
                break;
            case AnimatorConditionMode::Less:
                ok = type == AnimatorParameterType::Int ? v.i < static_cast<int>(c.threshold) : v.f < c.threshold;
                break;
            case AnimatorConditionMode::Equals:
                ok = v.i == static_cast<int>(c.threshold);
                break;
            case AnimatorConditionMode::NotEqual:
                ok = v.i != static_cast<int>(c.threshold);
                break;
        }
        if (!ok) return false;
    }
    return true;
}

// Takes the first transition that passes, any-state ones before the current state's own, so their
// order in the controller is their priority.
bool Animator::TryStartTransition(int layer) {
    const LayerRuntime& runtime = m_layers[static_cast<size_t>(layer)];
    const AnimatorLayerData& data = m_controller->Layers()[static_cast<size_t>(layer)];
    const int current = runtime.current.state;
    for (const auto& t : data.anyStateTransitions) {
        // Without this an any-state transition whose conditions stay true would restart its own
        // target at each opportunity.
        if (t.to == current && !t.canTransitionToSelf) continue;
        if (Passes(t, runtime.current)) {
            StartTransition(layer, t);
            return true;
        }
    }
    for (const auto& t : data.states[static_cast<size_t>(current)].transitions) {
        if (Passes(t, runtime.current)) {
            StartTransition(layer, t);
            return true;
        }
    }
    return false;
}

// Takes the triggers, fills the next slot and calls OnStateEnter. The new state is entered before
// the old one is exited, even for a zero-length transition, because the exit happens in
// CompleteTransition.
void Animator::StartTransition(int layer, const AnimatorTransition& transition) {
    for (const auto& c : transition.conditions) {
        if (m_controller->Parameters()[static_cast<size_t>(c.parameter)].type == AnimatorParameterType::Trigger) {
            m_parameters[static_cast<size_t>(c.parameter)].b = false;
            m_consumed[static_cast<size_t>(c.parameter)] = 1;
            m_anyConsumed = true;
        }
    }
    LayerRuntime& runtime = m_layers[static_cast<size_t>(layer)];
    runtime.next = Playing{transition.to, transition.offset, true};
    // Points into the controller's data, which m_controller keeps alive; the slot is filled before
    // Enter, so behaviours asking about the next state already see it.
    runtime.transition = &transition;
    runtime.transitionElapsed = 0;
    Enter(layer, runtime.next);
    if (transition.duration <= 0) CompleteTransition(layer);
}

void Animator::CompleteTransition(int layer) {
    LayerRuntime& runtime = m_layers[static_cast<size_t>(layer)];
    // A copy, because the slot is overwritten before Exit needs the old state. By the time
    // OnStateExit runs, the animator already reports the new state as current and no transition.
    const Playing previous = runtime.current;
    runtime.current = runtime.next;
    runtime.next = Playing{};
    runtime.transition = nullptr;
    runtime.transitionElapsed = 0;
    Exit(layer, previous);
}

// Writes the clips' animated values into float parameters, so GetFloat returns them and they
// replace what SetFloat stored, fully at weight 1. This happens after this layer's transitions
// were tested, so its conditions compare the values from before the write.
void Animator::ApplyTracks(int layer) {
    const LayerRuntime& runtime = m_layers[static_cast<size_t>(layer)];
    const AnimatorStateData& current = State(layer, runtime.current.state);
    const AnimatorStateData* next = runtime.transition ? &State(layer, runtime.next.state) : nullptr;
    if (current.clip.tracks.empty() && (!next || next->clip.tracks.empty())) return;

    // The share of the next state: 0.1 s into a 0.25 s transition gives 0.4, which turns values of
    // 2 and 7 into 4.
    const float blend =
        !next ? 0.0f
              : (runtime.transition->duration > 0
                     ? static_cast<float>(std::min(1.0, runtime.transitionElapsed / runtime.transition->duration))
                     : 1.0f);
    const float layerWeight = layer == 0 ? 1.0f : runtime.weight;
    const auto& parameters = m_controller->Parameters();
    auto write = [&](int parameter, float value) {
        float& slot = m_parameters[static_cast<size_t>(parameter)].f;
        // Blends over what lower layers or the game left in the parameter: 4 stored, 10 written at
        // weight 0.5 gives 7. The base layer simply replaces it.
        slot += (value - slot) * layerWeight;
    };
    auto findIn = [](const AnimatorStateData* s, int parameter) -> const AnimationTrack* {
        if (!s) return nullptr;
        for (const auto& t : s->clip.tracks) {
            if (t.parameter == parameter) return &t;
        }
        return nullptr;
    };
    // A side without the track counts as the parameter's default.
    for (const auto& track : current.clip.tracks) {
        const float a = track.Evaluate(static_cast<float>(CycleTime(current.clip, runtime.current.time)));
        float value = a;
        if (next) {
            const AnimationTrack* other = findIn(next, track.parameter);
            const float b = other ? other->Evaluate(static_cast<float>(CycleTime(next->clip, runtime.next.time)))
                                  : parameters[static_cast<size_t>(track.parameter)].defaultFloat;
            value = a + (b - a) * blend;
        }
        write(track.parameter, value);
    }
    if (!next) return;
    for (const auto& track : next->clip.tracks) {
        // Tracks present on both sides were blended in the loop above; writing them again would
        // apply the layer weight twice.
        if (findIn(&current, track.parameter)) continue;
        const float a = parameters[static_cast<size_t>(track.parameter)].defaultFloat;
        const float b = track.Evaluate(static_cast<float>(CycleTime(next->clip, runtime.next.time)));
        write(track.parameter, a + (b - a) * blend);
    }
}

void Animator::Enter(int layer, const Playing& playing) {
    const auto& range = m_behaviourRanges[static_cast<size_t>(State(layer, playing.state).flatIndex)];
    if (range.count == 0) return;
    // Taken once before the loop, so behaviours of the state receive the same info even if one of
    // them changes the speed parameter.
    const AnimatorStateInfo info = MakeInfo(layer, playing);
    for (uint32_t i = range.begin; i < range.begin + range.count; ++i) {
        m_behaviours[i]->OnStateEnter(*this, info, layer);
    }
}

void Animator::Exit(int layer, const Playing& playing) {
    const auto& range = m_behaviourRanges[static_cast<size_t>(State(layer, playing.state).flatIndex)];
    if (range.count == 0) return;
    const AnimatorStateInfo info = MakeInfo(layer, playing);
    for (uint32_t i = range.begin; i < range.begin + range.count; ++i) {
        m_behaviours[i]->OnStateExit(*this, info, layer);
    }
}

// Called after ApplyTracks, so OnStateUpdate reads the values this layer's tracks wrote in the
// current step. A state entered in this step is left out until the next one.
void Animator::UpdateBehaviours(int layer, const Playing& playing) {
    const auto& range = m_behaviourRanges[static_cast<size_t>(State(layer, playing.state).flatIndex)];
    if (range.count == 0) return;
    const AnimatorStateInfo info = MakeInfo(layer, playing);
    for (uint32_t i = range.begin; i < range.begin + range.count; ++i) {
        m_behaviours[i]->OnStateUpdate(*this, info, layer);
    }
}

}  // namespace platform::engine
