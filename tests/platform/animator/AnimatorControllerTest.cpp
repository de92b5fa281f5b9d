/*
 * Checks how an animator graph is read from JSON: a good file gives parameters, layers, states and
 * transitions whose state names have become indices, and a bad one is refused with a message that
 * leads from the source down to the faulty item. The bad cases sit in two tables, one of whole
 * graphs and one of single conditions that ConditionGraph wraps into a graph. They go through
 * FromJson with a made-up source name, while the file cases go through LoadFromFile and expect the
 * path as the prefix. Track evaluation is tested on its own, without a controller.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "platform/engine/AnimatorController.h"
#include "support/TestWorld.h"

using namespace platform::engine;
using testing_support::TestWorld;

namespace {

// The directory macro has to come from the build. It is made a std::string first because two
// string literals can't be added with +.
std::string Fixture(const std::string& name) {
    return std::string(VAULTRUN_FIXTURES_DIR) + "/anim/" + name;
}

TEST(AnimatorControllerTest, LoadsTheExampleGraph) {
    TestWorld world;
    const auto result = AnimatorController::LoadFromFile(Fixture("example.anim.json"));
    // Stops the test here on failure, since the next line dereferences the controller.
    ASSERT_TRUE(result) << result.error;
    const AnimatorController& c = *result.controller;

    EXPECT_EQ(c.Name(), "Panel");
    // The "alpha" track declares a float parameter of its own.
    ASSERT_EQ(c.Parameters().size(), 4u);
    const int alpha = c.FindParameter("alpha");
    // A name that isn't found gives -1, which would turn into a huge index in the cast below, so
    // the test must stop first.
    ASSERT_GE(alpha, 0);
    EXPECT_EQ(c.Parameters()[static_cast<size_t>(alpha)].type, AnimatorParameterType::Float);
    // Looking up by hash must lead to the same index as looking up by name.
    EXPECT_EQ(c.FindParameterByHash(AnimatorStringToHash("use_instance")), c.FindParameter("use_instance"));
    EXPECT_EQ(c.FindParameter("nope"), -1);

    ASSERT_EQ(c.Layers().size(), 1u);
    const AnimatorLayerData& layer = c.Layers()[0];
    // The default state is held as an index into the layer's states, not as the name written in
    // the file.
    EXPECT_EQ(layer.defaultState, c.FindState(0, "hidden"));
    ASSERT_EQ(layer.states.size(), 3u);
    const AnimatorStateData& opening = layer.states[static_cast<size_t>(c.FindState(0, "opening"))];
    // The full path is the layer's name, a dot and the state's name.
    EXPECT_EQ(opening.fullPath, "Base Layer.opening");
    EXPECT_EQ(opening.tag, "moving");
    EXPECT_FLOAT_EQ(opening.clip.duration, 0.5f);
    ASSERT_EQ(opening.clip.events.size(), 1u);
    EXPECT_EQ(opening.clip.events[0].functionName, "OnOpenFinished");
    ASSERT_EQ(opening.transitions.size(), 1u);
    EXPECT_TRUE(opening.transitions[0].hasExitTime);
    EXPECT_FLOAT_EQ(opening.transitions[0].duration, 0.1f);
    EXPECT_EQ(layer.states[0].transitions.size(), 2u);
    ASSERT_EQ(layer.anyStateTransitions.size(), 1u);
    EXPECT_EQ(layer.anyStateTransitions[0].to, c.FindState(0, "hidden"));
}

// Halfway between the keys, at 0.5, the value is 1 + (3 - 1) * (0.5 - 0.25) / (0.75 - 0.25) = 2.
// Before the first key and after the last there is no extrapolation: time 0 gives 1 and time 1
// gives 3.
TEST(AnimatorControllerTest, TrackInterpolatesLinearlyAndHoldsOutsideItsKeys) {
    AnimationTrack track;
    track.keys = {{0.25f, 1}, {0.75f, 3}};
    EXPECT_FLOAT_EQ(track.Evaluate(0), 1);
    EXPECT_FLOAT_EQ(track.Evaluate(0.5f), 2);
    EXPECT_FLOAT_EQ(track.Evaluate(1), 3);
}

struct BadGraph {
    const char* label;
    const char* json;
    // A part of the expected message; the source prefix is checked apart from it, so rows needn't
    // repeat it.
    const char* fragment;
};

// A minimal valid layer to splice cases into.
#define STATES R"("states": [{"name": "idle"}, {"name": "run"}])"

// Each row breaks one rule and keeps the rest valid, so the message can't come from some other
// fault: the unknown target, for example, has an exit time, as a transition with neither that nor
// conditions is refused too. STATES has to be a macro, because adjacent string literals are joined
// at compile time and the row stays a plain const char*.
const BadGraph kBadGraphs[] = {
    {"root", R"([])", "the root must be an object"},
    {"no layers", R"({"layers": []})", "'layers' must be a non-empty array"},
    {"unknown key", R"({"layers": [{"name": "L", "states": [{"name": "idle", "sped": 2}]}]})",
     "layer 'L': state 'idle': unknown key 'sped'"},
    {"parameter type", R"({"parameters": [{"name": "p", "type": "double"}], "layers": [{"name": "L", )" STATES "}]}",
     "parameter 0 'p': 'type' must be trigger, int, bool or float (is 'double')"},
    {"duplicate parameter",
     R"({"parameters": [{"name": "p", "type": "int"}, {"name": "p", "type": "bool"}],
         "layers": [{"name": "L", )" STATES "}]}",
     "parameter 'p' is declared twice"},
    {"name not a string", R"({"layers": [{"name": 5, )" STATES "}]}", "layer 0: 'name' must be a non-empty string"},
    {"reserved state name", R"({"layers": [{"name": "L", "states": [{"name": "Any State"}]}]})",
     "'Any State' is a reserved name"},
    {"duplicate state", R"({"layers": [{"name": "L", "states": [{"name": "a"}, {"name": "a"}]}]})",
     "state 'a': the state name is used twice"},
    {"default state", R"({"layers": [{"name": "L", "defaultState": "fly", )" STATES "}]}",
     "'defaultState' names an unknown state 'fly'"},
    {"clip duration", R"({"layers": [{"name": "L", "states": [{"name": "a", "clip": {"duration": 0}}]}]})",
     "state 'a': clip: 'duration' must be greater than 0"},
    {"event time",
     R"({"layers": [{"name": "L", "states": [{"name": "a", "clip": {"events": [{"time": 1.5, "function": "F"}]}}]}]})",
     "clip: event 0: 'time' must be in 0..1"},
    {"event function", R"({"layers": [{"name": "L", "states": [{"name": "a", "clip": {"events": [{"time": 0.5}]}}]}]})",
     "event 0: 'function' is missing"},
    {"track order",
     R"({"layers": [{"name": "L", "states": [{"name": "a", "clip": {"tracks": {"x": [{"time": 0.5, "value": 0},
         {"time": 0.2, "value": 1}]}}}]}]})",
     "track 'x': key 1: keyframes must be sorted by time"},
    {"track drives an int",
     R"({"parameters": [{"name": "x", "type": "int"}],
         "layers": [{"name": "L", "states": [{"name": "a", "clip": {"tracks": {"x": [{"time": 0, "value": 0}]}}}]}]})",
     "track 'x': a track can only drive a float parameter"},
    {"unknown target",
     R"({"layers": [{"name": "L", )" STATES
     R"(, "transitions": [{"from": "idle", "to": "fly", "hasExitTime": true}]}]})",
     "transition 0 (idle -> fly): 'to' names an unknown state 'fly'"},
    {"unknown source",
     R"({"layers": [{"name": "L", )" STATES
     R"(, "transitions": [{"from": "fly", "to": "run", "hasExitTime": true}]}]})",
     "transition 0 (fly -> run): 'from' names an unknown state 'fly'"},
    {"no condition nor exit time",
     R"({"layers": [{"name": "L", )" STATES R"(, "transitions": [{"from": "idle", "to": "run"}]}]})",
     "transition 0 (idle -> run): a transition needs conditions or an exit time"},
    {"self flag off Any State",
     R"({"layers": [{"name": "L", )" STATES
     R"(, "transitions": [{"from": "idle", "to": "run", "hasExitTime": true, "canTransitionToSelf": true}]}]})",
     "'canTransitionToSelf' applies to 'Any State' only"},
};

#undef STATES

struct BadCondition {
    const char* parameterType;  // of the parameter "p"
    // A JSON object as text, pasted unchanged into the graph's list of conditions.
    const char* condition;
    const char* fragment;
};

// The rows pin which mode goes with which type: a bool refuses Greater, a trigger IfNot, a float
// Equals and an int If. They also pin the threshold: Less on an int needs one and it must be
// whole, so 1.5 is refused, while If must not have one.
const BadCondition kBadConditions[] = {
    {"int", R"({"parameter": "q", "mode": "Less", "threshold": 1})", "'parameter' names an unknown parameter 'q'"},
    {"bool", R"({"parameter": "p", "mode": "Greater", "threshold": 1})",
     "mode 'Greater' does not apply to the bool parameter 'p'"},
    {"trigger", R"({"parameter": "p", "mode": "IfNot"})", "mode 'IfNot' does not apply to the trigger parameter 'p'"},
    {"float", R"({"parameter": "p", "mode": "Equals", "threshold": 1})",
     "mode 'Equals' does not apply to the float parameter 'p'"},
    {"int", R"({"parameter": "p", "mode": "If"})", "mode 'If' does not apply to the int parameter 'p'"},
    {"int", R"({"parameter": "p", "mode": "Less", "threshold": 1.5})", "'threshold' must be an integer"},
    {"int", R"({"parameter": "p", "mode": "Less"})", "'threshold' is missing"},
    {"bool", R"({"parameter": "p", "mode": "If", "threshold": 1})", "mode 'If' takes no threshold"},
    {"int", R"({"parameter": "p", "mode": "Between", "threshold": 1})",
     "'mode' must be If, IfNot, Greater, Less, Equals or NotEqual (is 'Between')"},
};

// Builds a graph that is valid but for the condition: p is declared with the row's type, and idle
// and run both exist, so a refusal can be put down to the condition.
std::string ConditionGraph(const BadCondition& c) {
    return std::string(R"({"parameters": [{"name": "p", "type": ")") + c.parameterType +
           R"("}], "layers": [{"name": "L", "states": [{"name": "idle"}, {"name": "run"}],
               "transitions": [{"from": "idle", "to": "run", "conditions": [)" +
           c.condition + "]}]}]}";
}

TEST(AnimatorControllerTest, BadDataIsRefusedWithAMessageNamingSourceAndItem) {
    for (const BadGraph& bad : kBadGraphs) {
        SCOPED_TRACE(bad.label);
        // A new world for each row starts with its own log, so an error logged for an earlier row
        // can't satisfy the check below.
        TestWorld world;
        const auto result = AnimatorController::FromJson(nlohmann::json::parse(bad.json), "case.anim.json");
        EXPECT_FALSE(result);
        // rfind with position 0 looks at the start of the string alone, so a result of 0 means the
        // message begins with the source name.
        EXPECT_EQ(result.error.rfind("case.anim.json: ", 0), 0u) << result.error;
        EXPECT_NE(result.error.find(bad.fragment), std::string::npos) << result.error;
        // The refusal must reach the log as well as the result, so a caller that drops the result
        // still leaves a trace.
        EXPECT_TRUE(world.Logs().Contains(LogLevel::Error, bad.fragment));
    }
}

TEST(AnimatorControllerTest, BadConditionsAreRefusedWithTheirTransitionNamed) {
    for (const BadCondition& bad : kBadConditions) {
        SCOPED_TRACE(bad.condition);
        TestWorld world;
        const auto result = AnimatorController::FromJson(nlohmann::json::parse(ConditionGraph(bad)), "case.anim.json");
        EXPECT_FALSE(result);
        // The whole way down to the condition is fixed here, with items counted from 0. The
        // message must begin with it, so naming the right fault at the wrong place fails.
        const std::string where = "case.anim.json: layer 'L': transition 0 (idle -> run): condition 0: ";
        EXPECT_EQ(result.error.rfind(where, 0), 0u) << result.error;
        EXPECT_NE(result.error.find(bad.fragment), std::string::npos) << result.error;
    }
}

TEST(AnimatorControllerTest, FileProblemsNameTheFile) {
    struct Case {
        const char* file;
        const char* fragment;
    };
    // The three files fail at successive stages: the first can't be opened, the second opens but
    // doesn't parse, and the third parses but breaks a rule of the graph.
    const Case cases[] = {
        {"missing.anim.json", "cannot open the file"},
        {"broken.anim.json", "not valid JSON"},
        {"bad-transition.anim.json", "transition 1 (run -> fly): 'to' names an unknown state 'fly'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TestWorld world;
        const std::string path = Fixture(c.file);
        const auto result = AnimatorController::LoadFromFile(path);
        EXPECT_FALSE(result);
        // The message starts with the full path as it was passed in, not just the file's name.
        EXPECT_EQ(result.error.rfind(path + ": ", 0), 0u) << result.error;
        EXPECT_NE(result.error.find(c.fragment), std::string::npos) << result.error;
        EXPECT_TRUE(world.Logs().Contains(LogLevel::Error, path));
    }
}

}  // namespace
