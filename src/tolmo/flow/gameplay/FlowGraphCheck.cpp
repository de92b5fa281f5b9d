/*
 * Compares a flow graph with a table of what each game state needs and returns the mismatches as
 * lines of text. A first pass walks layers, states and behaviours and records where each behaviour
 * is listed. A second pass reports behaviours listed more than once, and a third takes the table
 * row by row, using that record to find the graph state whose parameters and outgoing transitions
 * it must check. A fault does not end the check, so one call can report several, and the graph is
 * only read.
 */
#include "tolmo/flow/gameplay/FlowGraphCheck.h"

#include <algorithm>

#include "platform/engine/AnimatorController.h"
#include "platform/engine/StateMachineBehaviour.h"
#include "tolmo/flow/gameplay/GameState.h"
#include "tolmo/flow/gameplay/LevelEndStates.h"
#include "tolmo/flow/gameplay/LevelStates.h"
#include "tolmo/flow/gameplay/LoadingState.h"
#include "tolmo/flow/gameplay/MenuState.h"

namespace Tolmo::GameCore::Gameplay {

using platform::engine::AnimatorConditionMode;
using platform::engine::AnimatorController;
using platform::engine::AnimatorLayerData;
using platform::engine::AnimatorParameterType;
using platform::engine::AnimatorStateData;
using platform::engine::AnimatorTransition;

namespace {

std::string Quoted(const std::string& name) {
    return "'" + name + "'";
}

// True when one of the conditions is this parameter in mode If; a condition on the same trigger in
// another mode does not count. Further conditions are ignored, so a transition that needs the
// trigger and also a certain "sublevels" value still counts as firing on it.
bool Fires(const AnimatorTransition& transition, int parameter) {
    return std::any_of(transition.conditions.begin(), transition.conditions.end(), [&](const auto& condition) {
        return condition.parameter == parameter && condition.mode == AnimatorConditionMode::If;
    });
}

// Looks at the state's own transitions and at the layer's any-state ones, since those can be taken
// from whichever state of the layer is active.
bool LeadsOut(const AnimatorLayerData& layer, const AnimatorStateData& state, int trigger) {
    const auto fires = [trigger](const AnimatorTransition& t) { return Fires(t, trigger); };
    return std::any_of(state.transitions.begin(), state.transitions.end(), fires) ||
           std::any_of(layer.anyStateTransitions.begin(), layer.anyStateTransitions.end(), fires);
}

// The type has to match as well as the name: a trigger declared as an int parameter counts as not
// declared.
bool HasParameter(const AnimatorController& graph, const std::string& name, AnimatorParameterType type) {
    const int index = graph.FindParameter(name);
    return index >= 0 && graph.Parameters()[static_cast<size_t>(index)].type == type;
}

}  // namespace

// The rows are kept by hand and nothing derives them from the classes. When a state starts to fire
// another trigger it depends on, or to use another integer, its row has to change too, or the
// check will not look for it.
std::vector<FlowStateNeeds> DefaultFlowStates() {
    using Names = GameState;
    return {
        {LoadingState::kClassName, {Names::OnNext}, {}},
        {MenuState::kClassName, {Names::OnNext}, {}},
        {LevelStartState::kClassName, {Names::OnNext}, {Names::Parameters::SubLevels, Names::Parameters::Restarts}},
        {SubLevelStartState::kClassName, {Names::OnLevelComplete, Names::OnLevelFail}, {Names::Parameters::SubLevels}},
        {SubLevelCompleteState::kClassName, {Names::OnNext}, {}},
        {LevelCompleteState::kClassName, {Names::OnNext, Names::ToMenu}, {}},
        {LevelFailState::kClassName, {Names::ToMenu, Names::OnLevelRestart}, {Names::Parameters::Restarts}},
    };
}

std::vector<std::string> CheckFlowGraph(const AnimatorController& graph, const std::vector<FlowStateNeeds>& states) {
    std::vector<std::string> faults;
    // Points into the graph, which outlives the call. The layer is kept beside the state because
    // any-state transitions belong to the layer.
    struct Use {
        const AnimatorLayerData* layer;
        const AnimatorStateData* state;
    };
    // Where each behaviour is listed, in graph order.
    std::vector<std::pair<std::string, std::vector<Use>>> uses;
    for (const AnimatorLayerData& layer : graph.Layers()) {
        for (const AnimatorStateData& state : layer.states) {
            for (const std::string& behaviour : state.behaviours) {
                // An unregistered behaviour is still recorded below, so it can also be reported as
                // listed twice.
                if (!platform::engine::StateMachineBehaviourRegistry::IsRegistered(behaviour)) {
                    faults.push_back("state " + Quoted(state.name) + " lists the behaviour " + Quoted(behaviour) +
                                     ", which is not registered");
                }
                // A linear search in a vector keeps the behaviours in the order the graph first
                // lists them, and so the faults too.
                auto it = std::find_if(uses.begin(), uses.end(), [&](const auto& u) { return u.first == behaviour; });
                if (it == uses.end()) it = uses.insert(uses.end(), {behaviour, {}});
                it->second.push_back({&layer, &state});
            }
        }
    }
    for (const auto& [behaviour, where] : uses) {
        if (where.size() < 2) continue;
        std::vector<const AnimatorStateData*> states;
        std::string list;
        for (const Use& use : where) {
            // The count is of listings, the names are of distinct states. A behaviour listed twice
            // in 'A' and once in 'B' is reported as listed 3 times (in 'A', 'B').
            if (std::find(states.begin(), states.end(), use.state) != states.end()) continue;
            states.push_back(use.state);
            list += (list.empty() ? "" : ", ") + Quoted(use.state->name);
        }
        faults.push_back("the behaviour " + Quoted(behaviour) + " is listed " + std::to_string(where.size()) +
                         " times (in " + list + "); a game state runs in one graph state, once");
    }

    for (size_t i = 0; i < states.size(); ++i) {
        const FlowStateNeeds& needs = states[i];
        // Checked before the search for the graph state, so a missing integer is reported even
        // when no state runs the behaviour.
        for (const std::string& integer : needs.integers) {
            if (!HasParameter(graph, integer, AnimatorParameterType::Int)) {
                faults.push_back(Quoted(needs.behaviour) + " uses the int parameter " + Quoted(integer) +
                                 ", which the graph does not declare");
            }
        }
        const auto it =
            std::find_if(uses.begin(), uses.end(), [&](const auto& u) { return u.first == needs.behaviour; });
        if (it == uses.end()) {
            faults.push_back("no state runs " + Quoted(needs.behaviour) + ", so the flow can never pass it");
            continue;
        }
        // With several listings only the first is checked further; the repetition itself has been
        // reported above.
        const Use& use = it->second.front();
        if (i == 0 && !graph.Layers().empty()) {
            const AnimatorLayerData& base = graph.Layers().front();
            const AnimatorStateData& entry = base.states[static_cast<size_t>(base.defaultState)];
            // Compared by address, so a state of the same name in another layer does not pass for
            // the entry state.
            if (use.state != &entry) {
                faults.push_back("the flow starts in " + Quoted(entry.name) + ", not in the state that runs " +
                                 Quoted(needs.behaviour));
            }
        }
        for (const std::string& trigger : needs.edges) {
            // An undeclared trigger gives one fault, not two: the transitions are searched only
            // once the parameter is known to exist, which also makes the index passed to LeadsOut
            // valid.
            if (!HasParameter(graph, trigger, AnimatorParameterType::Trigger)) {
                faults.push_back(Quoted(needs.behaviour) + " fires the trigger " + Quoted(trigger) +
                                 ", which the graph does not declare");
            } else if (!LeadsOut(*use.layer, *use.state, graph.FindParameter(trigger))) {
                faults.push_back("no transition leaves " + Quoted(use.state->name) + " on " + Quoted(trigger) +
                                 ", which " + Quoted(needs.behaviour) + " fires to move on");
            }
        }
    }
    return faults;
}

}  // namespace Tolmo::GameCore::Gameplay
