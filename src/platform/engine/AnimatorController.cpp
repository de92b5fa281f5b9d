// Animator controller: names of parameter types and condition modes; look-ups; the JSON loader
// (AnimatorControllerLoader: parameters, layers, states, transitions); loading from JSON or a file.
#include "platform/engine/AnimatorController.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/engine/Log.h"

namespace platform::engine {

namespace {

// Reserved spelling used in two places: LoadState refuses it as a state name, and
// LoadLayerTransitions compares 'from' with it to pick the target list.
constexpr std::string_view kAnyState = "Any State";

using Json = nlohmann::json;

// Thrown by AnimatorControllerLoader::Fail and caught in FromJson, which copies the finished
// message into the result.
struct LoadError {
    std::string message;
};

}  // namespace

// These lower-case words match the "type" values LoadParameter accepts, so messages use the
// spelling of the file. The "?" covers a value outside the enum.
std::string_view ToString(AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Trigger:
            return "trigger";
        case AnimatorParameterType::Int:
            return "int";
        case AnimatorParameterType::Bool:
            return "bool";
        case AnimatorParameterType::Float:
            return "float";
    }
    return "?";
}

// These strings are part of the file format: LoadCondition compares the "mode" text with them, so
// changing one changes which files load.
std::string_view ToString(AnimatorConditionMode mode) {
    switch (mode) {
        case AnimatorConditionMode::If:
            return "If";
        case AnimatorConditionMode::IfNot:
            return "IfNot";
        case AnimatorConditionMode::Greater:
            return "Greater";
        case AnimatorConditionMode::Less:
            return "Less";
        case AnimatorConditionMode::Equals:
            return "Equals";
        case AnimatorConditionMode::NotEqual:
            return "NotEqual";
    }
    return "?";
}

// The arithmetic is unsigned, so the multiplication wraps by definition. The result can be any
// int, including negative ones, so -1 cannot serve as a "no hash" marker.
int AnimatorStringToHash(std::string_view name) {
    uint32_t h = 2166136261u;
    for (const char c : name) {
        // Where char is signed, a byte of 0x80 or more would sign-extend and flip the upper 24
        // bits of h; the cast keeps the hash the same on every platform.
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

float AnimationTrack::Evaluate(float t) const {
    if (keys.empty()) return 0;
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // Finds the first key later than t. With t strictly between the first and last times this is
    // neither begin() nor end(), so both it and it - 1 can be read. Two keys at 0.5 make a step:
    // at t = 0.5 the second of them becomes a, and its value is returned.
    const auto it =
        std::upper_bound(keys.begin(), keys.end(), t, [](float v, const AnimationKeyframe& k) { return v < k.time; });
    const AnimationKeyframe& b = *it;
    const AnimationKeyframe& a = *(it - 1);
    const float span = b.time - a.time;
    // For sorted keys b.time > t >= a.time, so the span is positive; the test keeps a zero or
    // negative span out of the division.
    if (span <= 0) return b.value;
    return a.value + (b.value - a.value) * ((t - a.time) / span);
}

// The hash picks the candidate and the name confirms it, since an undeclared name may share a hash
// with a declared one. One candidate is enough because DeclareParameter refuses two parameters
// with equal hashes.
int AnimatorController::FindParameter(std::string_view name) const {
    const int index = FindParameterByHash(AnimatorStringToHash(name));
    return index >= 0 && m_parameters[static_cast<size_t>(index)].name == name ? index : -1;
}

// The position in m_parameterHashes is also the index into m_parameters, because DeclareParameter
// appends to both.
int AnimatorController::FindParameterByHash(int nameHash) const {
    for (size_t i = 0; i < m_parameterHashes.size(); ++i) {
        if (m_parameterHashes[i] == nameHash) return static_cast<int>(i);
    }
    return -1;
}

// Also used during loading, where it sees just the layers added so far; LoadLayerStates relies on
// that to detect a repeated name.
int AnimatorController::FindLayer(std::string_view name) const {
    for (size_t i = 0; i < m_layers.size(); ++i) {
        if (m_layers[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

// Matches the short name, such as "idle", not the full path "Base Layer.idle". A layer out of
// range gives -1 like an unknown name, so the result of FindLayer can be passed in unchecked.
int AnimatorController::FindState(int layer, std::string_view name) const {
    if (layer < 0 || layer >= static_cast<int>(m_layers.size())) return -1;
    const auto& states = m_layers[static_cast<size_t>(layer)].states;
    for (size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

// Walks the JSON once, keeping a trail of where it is so every message names the faulty item.
class AnimatorControllerLoader {
public:
    // Keeps a view of the source text, which must outlive the loader.
    explicit AnimatorControllerLoader(std::string_view source) : m_source(source) {}

    // Parameters come first, then the states of all layers, then the transitions, because each
    // step looks up what the earlier ones stored. If a step fails, the exception destroys the
    // half-built controller, so the caller gets a complete one or none.
    std::shared_ptr<AnimatorController> Load(const Json& root) {
        // The constructor is private and open to this friend class, but not to std::make_shared,
        // hence the plain new.
        std::shared_ptr<AnimatorController> controller(new AnimatorController());
        m_controller = controller.get();
        // Must come before CheckKeys, which reads it.key(), and that works on JSON objects only.
        if (!root.is_object()) Fail("the root must be an object");
        CheckKeys(root, {"name", "parameters", "layers"});
        m_controller->m_name = OptString(root, "name", "");

        // Declared parameters get indices 0, 1, 2... in file order; parameters created by tracks
        // are appended after them. Loading states earlier would make speedParameter look-ups fail
        // and let tracks claim names declared here.
        if (const Json* params = OptArray(root, "parameters")) {
            for (size_t i = 0; i < params->size(); ++i) {
                Scope scope(*this, "parameter " + std::to_string(i));
                LoadParameter((*params)[i]);
            }
        }

        const Json* layers = OptArray(root, "layers");
        if (!layers || layers->empty()) Fail("'layers' must be a non-empty array");
        // States first, so transitions can name states of their layer in any order.
        for (size_t i = 0; i < layers->size(); ++i) {
            Scope scope(*this, "layer " + std::to_string(i));
            LoadLayerStates((*layers)[i]);
        }
        // LoadLayerStates added one layer per array element, so index i means the same layer in
        // both. By now the tracks of every layer have declared their parameters, so a condition
        // may use one that a later layer introduced. m_layers no longer grows, which keeps the
        // reference valid.
        for (size_t i = 0; i < layers->size(); ++i) {
            AnimatorLayerData& layer = m_controller->m_layers[i];
            Scope scope(*this, "layer '" + layer.name + "'");
            LoadLayerTransitions((*layers)[i], layer);
        }
        return controller;
    }

private:
    // Adds one label to the trail for the lifetime of a local variable and removes it on return or
    // exception. It must be a named local, as a temporary would drop its label at once. Once an
    // item's name is known, loaders rewrite m_trail.back() to show it.
    struct Scope {
        Scope(AnimatorControllerLoader& loader, std::string what) : m_loader(loader) {
            m_loader.m_trail.push_back(std::move(what));
        }
        ~Scope() { m_loader.m_trail.pop_back(); }
        // A copy would pop the trail a second time and remove a label belonging to an outer scope.
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        AnimatorControllerLoader& m_loader;
    };

    // Joins source, trail and problem, for instance "a.anim.json: layer 'Base Layer': state
    // 'idle': clip: event 0: 'time' is missing". The text is built before the throw, while the
    // scopes are still alive. Being noreturn, it lets callers use a value right after checking it.
    [[noreturn]] void Fail(const std::string& problem) const {
        std::string message(m_source);
        for (const auto& item : m_trail) message += ": " + item;
        message += ": " + problem;
        throw LoadError{std::move(message)};
    }

    // The argument must already be known to be an object. A new key in the format has to be added
    // to the list at the matching call, or files using it are refused.
    void CheckKeys(const Json& object, std::initializer_list<std::string_view> allowed) const {
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (std::find(allowed.begin(), allowed.end(), it.key()) == allowed.end()) {
                Fail("unknown key '" + it.key() + "'");
            }
        }
    }

    // Null means the key is absent. A key whose value is JSON null counts as present and then
    // fails the caller's type check. The pointer refers into the caller's JSON.
    const Json* Find(const Json& object, const char* key) const {
        const auto it = object.find(key);
        return it == object.end() ? nullptr : &*it;
    }

    // Returns its argument so that a caller can check and bind an element in one expression.
    const Json& RequireObject(const Json& value) const {
        if (!value.is_object()) Fail("must be an object");
        return value;
    }

    std::string RequireString(const Json& object, const char* key) const {
        const Json* v = Find(object, key);
        if (!v) Fail(std::string("'") + key + "' is missing");
        // The type test must come first, since get_ref throws a library exception on a value that
        // is not a string, and that message would lack the trail.
        if (!v->is_string() || v->get_ref<const std::string&>().empty()) {
            Fail(std::string("'") + key + "' must be a non-empty string");
        }
        return v->get<std::string>();
    }

    // Unlike RequireString, this accepts an empty string. The fallback is for an absent key; a
    // wrong type is an error.
    std::string OptString(const Json& object, const char* key, std::string fallback) const {
        const Json* v = Find(object, key);
        if (!v) return fallback;
        if (!v->is_string()) Fail(std::string("'") + key + "' must be a string");
        return v->get<std::string>();
    }

    bool OptBool(const Json& object, const char* key, bool fallback) const {
        const Json* v = Find(object, key);
        if (!v) return fallback;
        if (!v->is_boolean()) Fail(std::string("'") + key + "' must be true or false");
        return v->get<bool>();
    }

    // Both limits are inclusive, and the test is made on the double before narrowing to float.
    // Integers are accepted too. Callers pass -INFINITY and INFINITY when there is no limit of
    // their own, and the fallback is returned without a range test.
    float OptNumber(const Json& object, const char* key, float fallback, float min, float max) const {
        const Json* v = Find(object, key);
        if (!v) return fallback;
        if (!v->is_number()) Fail(std::string("'") + key + "' must be a number");
        const double d = v->get<double>();
        // NaN compares false with both limits, and infinity passes infinite ones, so isfinite is
        // what stops them.
        if (!std::isfinite(d) || d < min || d > max) {
            std::ostringstream range;
            range << "'" << key << "' must be in " << min << ".." << max << " (is " << d << ")";
            Fail(range.str());
        }
        return static_cast<float>(d);
    }

    // Looks at how the number is stored, so 3 is accepted while 3.0 is refused.
    int OptInt(const Json& object, const char* key, int fallback) const {
        const Json* v = Find(object, key);
        if (!v) return fallback;
        if (!v->is_number_integer()) Fail(std::string("'") + key + "' must be an integer");
        return v->get<int>();
    }

    // Leaves the meaning of an absent array to the caller: 'layers' and 'states' treat null as an
    // error, the others as nothing to load.
    const Json* OptArray(const Json& object, const char* key) const {
        const Json* v = Find(object, key);
        if (v && !v->is_array()) Fail(std::string("'") + key + "' must be an array");
        return v;
    }

    // Appends to both parallel vectors and returns the new index. Names are compared before hashes
    // because equal names have equal hashes too, and "declared twice" is the clearer message. The
    // append may move m_parameters, so references into it must not be held across this call.
    int DeclareParameter(AnimatorParameter p) {
        p.nameHash = AnimatorStringToHash(p.name);
        for (const auto& existing : m_controller->m_parameters) {
            if (existing.name == p.name) Fail("parameter '" + p.name + "' is declared twice");
            if (existing.nameHash == p.nameHash) {
                Fail("parameters '" + existing.name + "' and '" + p.name + "' have the same hash");
            }
        }
        m_controller->m_parameterHashes.push_back(p.nameHash);
        m_controller->m_parameters.push_back(std::move(p));
        return static_cast<int>(m_controller->m_parameters.size()) - 1;
    }

    void LoadParameter(const Json& json) {
        RequireObject(json);
        AnimatorParameter p;
        p.name = RequireString(json, "name");
        // The label grows from "parameter 1" to "parameter 1 'speed'". The name is read before
        // CheckKeys so that a message about an unknown key already shows it.
        m_trail.back() += " '" + p.name + "'";
        CheckKeys(json, {"name", "type", "default"});
        const std::string type = RequireString(json, "type");
        if (type == "trigger") {
            p.type = AnimatorParameterType::Trigger;
            // Tests for presence, so even "default": false is refused.
            if (Find(json, "default")) Fail("a trigger has no default");
        } else if (type == "bool") {
            p.type = AnimatorParameterType::Bool;
            p.defaultBool = OptBool(json, "default", false);
        } else if (type == "int") {
            p.type = AnimatorParameterType::Int;
            p.defaultInt = OptInt(json, "default", 0);
        } else if (type == "float") {
            p.type = AnimatorParameterType::Float;
            p.defaultFloat = OptNumber(json, "default", 0, -INFINITY, INFINITY);
        } else {
            Fail("'type' must be trigger, int, bool or float (is '" + type + "')");
        }
        DeclareParameter(std::move(p));
    }

    // First pass over a layer. 'transitions' is allowed as a key here but read in the second pass,
    // by LoadLayerTransitions. The layer is built locally and appended last, so the duplicate test
    // below compares it with earlier layers and not with itself.
    void LoadLayerStates(const Json& json) {
        RequireObject(json);
        AnimatorLayerData layer;
        layer.name = RequireString(json, "name");
        m_trail.back() = "layer '" + layer.name + "'";
        CheckKeys(json, {"name", "weight", "defaultState", "states", "transitions"});
        if (m_controller->FindLayer(layer.name) >= 0) Fail("the layer name is used twice");
        layer.weight = OptNumber(json, "weight", 1, 0, 1);
        const Json* states = OptArray(json, "states");
        if (!states || states->empty()) Fail("'states' must be a non-empty array");
        for (size_t i = 0; i < states->size(); ++i) {
            Scope scope(*this, "state " + std::to_string(i));
            // LoadState receives the partly filled layer: it needs the layer name for the full
            // path and the earlier states to detect a repeated name.
            AnimatorStateData state = LoadState((*states)[i], layer);
            layer.states.push_back(std::move(state));
        }
        // Without this key defaultState stays 0, the first state. With states idle and run, "run"
        // gives 1.
        if (const Json* d = Find(json, "defaultState")) {
            if (!d->is_string()) Fail("'defaultState' must be a state name");
            const std::string name = d->get<std::string>();
            // Replaces the initial 0, which is a valid index, so that a name that matches nothing
            // can be told apart.
            layer.defaultState = -1;
            for (size_t i = 0; i < layer.states.size(); ++i) {
                if (layer.states[i].name == name) layer.defaultState = static_cast<int>(i);
            }
            if (layer.defaultState < 0) Fail("'defaultState' names an unknown state '" + name + "'");
        }
        m_controller->m_layers.push_back(std::move(layer));
    }

    // Builds a state without its transitions, which the second pass adds. Must run once per state,
    // in file order, because it hands out flatIndex.
    AnimatorStateData LoadState(const Json& json, const AnimatorLayerData& layer) {
        RequireObject(json);
        AnimatorStateData state;
        state.name = RequireString(json, "name");
        m_trail.back() = "state '" + state.name + "'";
        CheckKeys(json, {"name", "tag", "speed", "speedParameter", "clip", "behaviours"});
        // A state of this name could not be used as a transition source, since "from" would be
        // taken as the any-state marker.
        if (state.name == kAnyState) Fail("'Any State' is a reserved name");
        for (const auto& other : layer.states) {
            if (other.name == state.name) Fail("the state name is used twice in the layer");
        }
        // Two layers may both hold an "idle" state with the same shortNameHash; the path, "Base
        // Layer.idle" for example, includes the layer to tell them apart.
        state.fullPath = layer.name + "." + state.name;
        state.tag = OptString(json, "tag", "");
        state.shortNameHash = AnimatorStringToHash(state.name);
        state.fullPathHash = AnimatorStringToHash(state.fullPath);
        state.tagHash = AnimatorStringToHash(state.tag);
        state.speed = OptNumber(json, "speed", 1, 0, INFINITY);
        if (const Json* sp = Find(json, "speedParameter")) {
            if (!sp->is_string()) Fail("'speedParameter' must be a parameter name");
            // Can name a declared parameter or one created by a track of an earlier state, but not
            // one that first appears in this state's own clip, which is loaded below. The index
            // stays valid because parameters are only ever appended.
            state.speedParameter = RequireParameter(sp->get<std::string>(), "speedParameter");
            if (m_controller->m_parameters[static_cast<size_t>(state.speedParameter)].type !=
                AnimatorParameterType::Float) {
                Fail("'speedParameter' must name a float parameter");
            }
        }
        if (const Json* clip = Find(json, "clip")) {
            Scope scope(*this, "clip");
            state.clip = LoadClip(*clip);
        }
        if (const Json* behaviours = OptArray(json, "behaviours")) {
            for (const auto& b : *behaviours) {
                // Checks the form alone; whether a class of that name exists is not looked up
                // here.
                if (!b.is_string() || b.get_ref<const std::string&>().empty()) {
                    Fail("'behaviours' must list class names");
                }
                state.behaviours.push_back(b.get<std::string>());
            }
        }
        // Numbering continues across layers: if layer 0 has three states they get 0 to 2, and the
        // first state of layer 1 gets 3. The counter ends as the total that StateCount returns.
        state.flatIndex = m_controller->m_stateCount++;
        return state;
    }

    AnimationClipData LoadClip(const Json& json) {
        RequireObject(json);
        CheckKeys(json, {"duration", "loop", "events", "tracks"});
        AnimationClipData clip;
        clip.duration = OptNumber(json, "duration", 1, 0, INFINITY);
        // OptNumber's lower limit is inclusive, so 0 gets this far, as does a tiny value such as
        // 1e-60 that becomes 0 as a float. Refusing both keeps the division below from dividing by
        // zero.
        if (clip.duration <= 0) Fail("'duration' must be greater than 0");
        clip.inverseDuration = 1.0 / clip.duration;
        clip.loop = OptBool(json, "loop", false);
        if (const Json* events = OptArray(json, "events")) {
            for (size_t i = 0; i < events->size(); ++i) {
                Scope scope(*this, "event " + std::to_string(i));
                const Json& e = RequireObject((*events)[i]);
                CheckKeys(e, {"time", "function", "intParameter", "floatParameter", "stringParameter"});
                AnimationEventData data;
                data.functionName = RequireString(e, "function");
                // OptNumber would silently use its fallback of 0 for a missing key, so presence is
                // tested first.
                if (!Find(e, "time")) Fail("'time' is missing");
                data.time = OptNumber(e, "time", 0, 0, 1);
                data.intParameter = OptInt(e, "intParameter", 0);
                data.floatParameter = OptNumber(e, "floatParameter", 0, -INFINITY, INFINITY);
                data.stringParameter = OptString(e, "stringParameter", "");
                clip.events.push_back(std::move(data));
            }
            // Events may be listed in any order, unlike keyframes. Events A, B and C at 0.5, 0.2
            // and 0.5 end up as B, A, C; a plain sort could swap A and C.
            std::stable_sort(clip.events.begin(), clip.events.end(),
                             [](const AnimationEventData& a, const AnimationEventData& b) { return a.time < b.time; });
        }
        if (const Json* tracks = Find(json, "tracks")) {
            if (!tracks->is_object()) Fail("'tracks' must map a name to keyframes");
            // nlohmann::json iterates an object by sorted key, so tracks, and the parameters they
            // create, follow name order rather than file order.
            for (auto it = tracks->begin(); it != tracks->end(); ++it) {
                Scope scope(*this, "track '" + it.key() + "'");
                clip.tracks.push_back(LoadTrack(it.key(), it.value()));
            }
        }
        return clip;
    }

    // May add a parameter to the controller as a side effect. Clips that use the same track name
    // share one parameter: the first creates it and later ones find it.
    AnimationTrack LoadTrack(const std::string& name, const Json& json) {
        if (name.empty()) Fail("a track needs a name");
        if (!json.is_array() || json.empty()) Fail("keyframes must be a non-empty array");
        AnimationTrack track;
        track.name = name;
        for (size_t i = 0; i < json.size(); ++i) {
            Scope scope(*this, "key " + std::to_string(i));
            const Json& k = RequireObject(json[i]);
            CheckKeys(k, {"time", "value"});
            if (!Find(k, "time") || !Find(k, "value")) Fail("a keyframe needs 'time' and 'value'");
            AnimationKeyframe key{OptNumber(k, "time", 0, 0, 1), OptNumber(k, "value", 0, -INFINITY, INFINITY)};
            // Evaluate's binary search depends on this order. Equal times are allowed and make a
            // step: 0, 0.5, 0.5, 1 passes, while 0.5, 0.2 fails.
            if (!track.keys.empty() && key.time < track.keys.back().time) Fail("keyframes must be sorted by time");
            track.keys.push_back(key);
        }
        // The look-up has to come first, because DeclareParameter treats an existing name as an
        // error.
        track.parameter = m_controller->FindParameter(name);
        if (track.parameter < 0) {
            AnimatorParameter p;
            p.name = name;
            p.type = AnimatorParameterType::Float;
            track.parameter = DeclareParameter(std::move(p));
        } else if (m_controller->m_parameters[static_cast<size_t>(track.parameter)].type !=
                   AnimatorParameterType::Float) {
            Fail("a track can only drive a float parameter");
        }
        return track;
    }

    // Fails instead of returning -1, so callers index m_parameters with the result directly. The
    // key argument is used just for the message.
    int RequireParameter(const std::string& name, const char* key) const {
        const int index = m_controller->FindParameter(name);
        if (index < 0) Fail(std::string("'") + key + "' names an unknown parameter '" + name + "'");
        return index;
    }

    // Second pass over a layer, whose states must all be loaded. The JSON was already checked to
    // be an object with known keys by LoadLayerStates.
    void LoadLayerTransitions(const Json& json, AnimatorLayerData& layer) {
        const Json* transitions = OptArray(json, "transitions");
        if (!transitions) return;
        for (size_t i = 0; i < transitions->size(); ++i) {
            Scope scope(*this, "transition " + std::to_string(i));
            const Json& t = RequireObject((*transitions)[i]);
            const std::string from = RequireString(t, "from");
            const std::string to = RequireString(t, "to");
            m_trail.back() += " (" + from + " -> " + to + ")";
            CheckKeys(t, {"from", "to", "conditions", "hasExitTime", "exitTime", "duration", "offset",
                          "canTransitionToSelf"});
            AnimatorTransition transition;
            // Searches this layer alone, so a transition cannot cross layers. "Any State" fails as
            // a destination because no state can have that name.
            transition.to = StateIndex(layer, to, "to");
            transition.hasExitTime = OptBool(t, "hasExitTime", false);
            transition.exitTime = OptNumber(t, "exitTime", 1, 0, INFINITY);
            transition.duration = OptNumber(t, "duration", 0, 0, INFINITY);
            transition.offset = OptNumber(t, "offset", 0, 0, 1);
            transition.canTransitionToSelf = OptBool(t, "canTransitionToSelf", false);
            if (const Json* conditions = OptArray(t, "conditions")) {
                for (size_t c = 0; c < conditions->size(); ++c) {
                    Scope cs(*this, "condition " + std::to_string(c));
                    transition.conditions.push_back(LoadCondition((*conditions)[c]));
                }
            }
            // An "exitTime" given without "hasExitTime": true does not count, so such a transition
            // still needs a condition.
            if (transition.conditions.empty() && !transition.hasExitTime) {
                Fail("a transition needs conditions or an exit time");
            }
            if (from == kAnyState) {
                layer.anyStateTransitions.push_back(std::move(transition));
            } else {
                // Tests for the key rather than its value, so an explicit false is refused as well
                // for a named source state.
                if (Find(t, "canTransitionToSelf")) Fail("'canTransitionToSelf' applies to 'Any State' only");
                layer.states[static_cast<size_t>(StateIndex(layer, from, "from"))].transitions.push_back(
                    std::move(transition));
            }
        }
    }

    // Like FindState, but takes the layer itself and fails on an unknown name instead of returning
    // -1. No return is needed after the loop because Fail does not return.
    int StateIndex(const AnimatorLayerData& layer, const std::string& name, const char* key) const {
        for (size_t i = 0; i < layer.states.size(); ++i) {
            if (layer.states[i].name == name) return static_cast<int>(i);
        }
        Fail(std::string("'") + key + "' names an unknown state '" + name + "'");
    }

    // Checks in order that the parameter exists, the mode is known, the mode fits the parameter
    // type, and a threshold is present exactly when the mode needs one.
    AnimatorCondition LoadCondition(const Json& json) {
        RequireObject(json);
        CheckKeys(json, {"parameter", "mode", "threshold"});
        AnimatorCondition c;
        c.parameter = RequireParameter(RequireString(json, "parameter"), "parameter");
        // The reference stays valid because nothing in this function declares a parameter.
        const AnimatorParameter& p = m_controller->m_parameters[static_cast<size_t>(c.parameter)];
        const std::string mode = RequireString(json, "mode");
        // A mode added to the enum must be listed here too, or it is refused as unknown. Matching
        // through ToString is case-sensitive, so "if" is not accepted.
        static constexpr AnimatorConditionMode kModes[] = {
            AnimatorConditionMode::If,   AnimatorConditionMode::IfNot,  AnimatorConditionMode::Greater,
            AnimatorConditionMode::Less, AnimatorConditionMode::Equals, AnimatorConditionMode::NotEqual};
        bool known = false;
        for (const auto m : kModes) {
            if (ToString(m) == mode) {
                c.mode = m;
                known = true;
            }
        }
        if (!known) Fail("'mode' must be If, IfNot, Greater, Less, Equals or NotEqual (is '" + mode + "')");

        // Starts as false, so a parameter type without a case below would be refused rather than
        // let through.
        bool fits = false;
        switch (p.type) {
            case AnimatorParameterType::Trigger:
                fits = c.mode == AnimatorConditionMode::If;
                break;
            case AnimatorParameterType::Bool:
                fits = c.mode == AnimatorConditionMode::If || c.mode == AnimatorConditionMode::IfNot;
                break;
            case AnimatorParameterType::Int:
                fits = c.mode != AnimatorConditionMode::If && c.mode != AnimatorConditionMode::IfNot;
                break;
            case AnimatorParameterType::Float:
                fits = c.mode == AnimatorConditionMode::Greater || c.mode == AnimatorConditionMode::Less;
                break;
        }
        if (!fits) {
            Fail("mode '" + mode + "' does not apply to the " + std::string(ToString(p.type)) + " parameter '" +
                 p.name + "'");
        }
        const bool needsThreshold = c.mode != AnimatorConditionMode::If && c.mode != AnimatorConditionMode::IfNot;
        if (needsThreshold) {
            if (!Find(json, "threshold")) Fail("'threshold' is missing");
            // Goes through OptInt so that a threshold such as 1.5 is refused for an int parameter,
            // although the field itself is a float.
            if (p.type == AnimatorParameterType::Int) {
                c.threshold = static_cast<float>(OptInt(json, "threshold", 0));
            } else {
                c.threshold = OptNumber(json, "threshold", 0, -INFINITY, INFINITY);
            }
        } else if (Find(json, "threshold")) {
            // Even a threshold of 0 is refused here, as If and IfNot do not compare with a number.
            Fail("mode '" + mode + "' takes no threshold");
        }
        return c;
    }

    std::string_view m_source;
    // Labels from the outermost item to the innermost, changed through Scope and by renaming the
    // last one.
    std::vector<std::string> m_trail;
    // Not owned: Load points it at the controller it is building, and the helper methods need it
    // set.
    AnimatorController* m_controller = nullptr;
};

// The controller is assigned only when Load returns normally, so a null pointer marks failure.
// Callers receive it as a pointer to const, which keeps the shared asset unchanged after loading.
AnimatorControllerLoadResult AnimatorController::FromJson(const nlohmann::json& json, std::string_view source) {
    AnimatorControllerLoadResult result;
    try {
        AnimatorControllerLoader loader(source);
        result.controller = loader.Load(json);
    } catch (const LoadError& e) {
        result.error = e.message;
    } catch (const nlohmann::json::exception& e) {
        // Exceptions from the JSON library carry no trail, so the source is all that can be put in
        // front.
        result.error = std::string(source) + ": " + e.what();
    }
    if (!result.controller) Log::Error("Animator controller not loaded: " + result.error);
    return result;
}

// Opens, parses and hands over to FromJson. An unopened file and a syntax error are logged here,
// as FromJson is not reached in those cases.
AnimatorControllerLoadResult AnimatorController::LoadFromFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        AnimatorControllerLoadResult result;
        result.error = path + ": cannot open the file";
        Log::Error("Animator controller not loaded: " + result.error);
        return result;
    }
    Json json;
    try {
        json = Json::parse(in);
    } catch (const nlohmann::json::parse_error& e) {
        AnimatorControllerLoadResult result;
        result.error = path + ": not valid JSON: " + e.what();
        Log::Error("Animator controller not loaded: " + result.error);
        return result;
    }
    // The path serves as the source name in messages. FromJson logs its own failures, so logging
    // here again would report them twice.
    return FromJson(json, path);
}

}  // namespace platform::engine
