// An animation state-machine asset: parameters, layers, states with clips, transitions. Immutable once
// loaded and shared by every Animator that plays it.
//
// File format (`*.anim.json`). Unknown keys are errors, so a misspelt key never silently changes a graph.
//
//   {
//     "name": "Flow",                                   // optional, used in messages
//     "parameters": [                                   // optional
//       {"name": "OnNext",    "type": "trigger"},
//       {"name": "sublevels", "type": "int",   "default": 0},
//       {"name": "visible",   "type": "bool",  "default": false},
//       {"name": "speed",     "type": "float", "default": 1.0}
//     ],
//     "layers": [                                       // at least one; layer 0 is the base layer
//       {
//         "name": "Base Layer",
//         "weight": 1.0,                                // 0..1, default 1; blends float tracks over lower layers
//         "defaultState": "idle",                       // default: the first state
//         "states": [
//           {
//             "name": "idle",                           // unique in the layer; "Any State" is reserved
//             "tag": "",                                // optional
//             "speed": 1.0,                             // >= 0, default 1
//             "speedParameter": "speed",                // optional float parameter multiplying "speed"
//             "clip": {                                 // optional; default: 1 s, not looping, no events
//               "duration": 1.0,                        // seconds, > 0
//               "loop": true,
//               "events": [{"time": 0.5, "function": "OnStep",       // time normalised 0..1
//                           "intParameter": 0, "floatParameter": 0.0, "stringParameter": ""}],
//               "tracks": {"alpha": [{"time": 0.0, "value": 0.0},    // normalised times, linear, sorted
//                                    {"time": 1.0, "value": 1.0}]}
//             },
//             "behaviours": ["IdleState"]                // class names in StateMachineBehaviourRegistry
//           }
//         ],
//         "transitions": [                              // checked in file order; "Any State" ones first
//           {"from": "idle",                            // a state name or "Any State"
//            "to": "run",
//            "conditions": [{"parameter": "OnNext", "mode": "If"},
//                           {"parameter": "sublevels", "mode": "Greater", "threshold": 0}],
//            "hasExitTime": false, "exitTime": 1.0,     // fires only once normalised time >= exitTime
//            "duration": 0.25,                          // blend seconds (fixed); 0 switches at once
//            "offset": 0.0,                             // normalised start time of the destination
//            "canTransitionToSelf": false}              // "Any State" transitions only
//         ]
//       }
//     ]
//   }
//
// Condition modes by parameter type: trigger If; bool If / IfNot; int Greater / Less / Equals / NotEqual
// (integral threshold); float Greater / Less. A transition needs conditions or an exit time. A track whose
// name is not a declared parameter declares a float parameter of that name (default 0): the track drives it.
#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace platform::engine {

enum class AnimatorParameterType { Trigger, Int, Bool, Float };
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

std::string_view ToString(AnimatorParameterType type);
std::string_view ToString(AnimatorConditionMode mode);

// Stable 32-bit hash (FNV-1a) of a parameter, state or tag name; what the *ByHash / hash overloads take.
int AnimatorStringToHash(std::string_view name);

struct AnimatorParameter {
    std::string name;
    int nameHash = 0;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

// What an animation event delivers: authored with the clip, passed to receivers as is.
struct AnimationEventData {
    std::string functionName;
    float time = 0;  // normalised
    int intParameter = 0;
    float floatParameter = 0;
    std::string stringParameter;
};

struct AnimationKeyframe {
    float time = 0;  // normalised
    float value = 0;
};

struct AnimationTrack {
    std::string name;
    int parameter = -1;  // the float parameter it drives
    std::vector<AnimationKeyframe> keys;

    // Linear between keys, held flat outside them; `normalizedTime` is within one cycle.
    float Evaluate(float normalizedTime) const;
};

struct AnimationClipData {
    float duration = 1;
    double inverseDuration = 1;  // the per-frame advance multiplies rather than divides
    bool loop = false;
    std::vector<AnimationEventData> events;  // sorted by time, authored order kept among equal times
    std::vector<AnimationTrack> tracks;
};

struct AnimatorCondition {
    int parameter = -1;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;
};

struct AnimatorTransition {
    int to = -1;  // state index in the layer
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;
    float duration = 0;
    float offset = 0;
    bool canTransitionToSelf = false;
};

struct AnimatorStateData {
    std::string name;
    std::string fullPath;  // "Layer.State"
    std::string tag;
    int shortNameHash = 0;
    int fullPathHash = 0;
    int tagHash = 0;
    float speed = 1;
    int speedParameter = -1;
    AnimationClipData clip;
    std::vector<std::string> behaviours;
    std::vector<AnimatorTransition> transitions;
    int flatIndex = 0;  // position among all states of all layers
};

struct AnimatorLayerData {
    std::string name;
    float weight = 1;
    int defaultState = 0;
    std::vector<AnimatorStateData> states;
    std::vector<AnimatorTransition> anyStateTransitions;
};

class AnimatorController;

// The outcome of a load: a controller, or a message naming the source and the faulty item.
struct AnimatorControllerLoadResult {
    std::shared_ptr<const AnimatorController> controller;
    std::string error;
    explicit operator bool() const { return controller != nullptr; }
};

class AnimatorController {
public:
    // Reads and validates a `*.anim.json` file. Failures are returned and logged as errors.
    static AnimatorControllerLoadResult LoadFromFile(const std::string& path);
    // `source` names the data in messages (a file path, an asset key).
    static AnimatorControllerLoadResult FromJson(const nlohmann::json& json, std::string_view source = "<json>");

    const std::string& Name() const { return m_name; }
    const std::vector<AnimatorParameter>& Parameters() const { return m_parameters; }
    const std::vector<AnimatorLayerData>& Layers() const { return m_layers; }
    int StateCount() const { return m_stateCount; }

    // -1 when unknown.
    int FindParameter(std::string_view name) const;
    int FindParameterByHash(int nameHash) const;
    int FindLayer(std::string_view name) const;
    int FindState(int layer, std::string_view name) const;

private:
    friend class AnimatorControllerLoader;
    AnimatorController() = default;

    std::string m_name;
    std::vector<AnimatorParameter> m_parameters;
    std::vector<int> m_parameterHashes;  // parallel to m_parameters; a flat scan beats a map at these sizes
    std::vector<AnimatorLayerData> m_layers;
    int m_stateCount = 0;
};

}  // namespace platform::engine
