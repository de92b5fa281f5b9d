// What the game states need of the flow graph they run in, looked at before anyone plays: each state runs
// in one graph state, once (a state listed twice is bound twice and cannot be resolved; one listed nowhere
// leaves the flow waiting for ever), the flow starts in the loading state, and every trigger a state fires
// to move on leads out of its graph state.
//
//   auto faults = CheckFlowGraph(*graph, DefaultFlowStates());   // the behaviours registered first
#pragma once

#include <string>
#include <vector>

#include "platform/engine/EngineFwd.h"

namespace Tolmo::GameCore::Gameplay {

struct FlowStateNeeds {
    std::string behaviour;              // class name in the behaviour registry
    std::vector<std::string> edges;     // triggers it fires that must lead out of its graph state
    std::vector<std::string> integers;  // int parameters it reads or writes
};

// The framework's seven states; the first is the one the flow starts in.
std::vector<FlowStateNeeds> DefaultFlowStates();

// One line per fault, empty for a good graph. `states` lists the entry state first.
std::vector<std::string> CheckFlowGraph(const platform::engine::AnimatorController& graph,
                                        const std::vector<FlowStateNeeds>& states);

}  // namespace Tolmo::GameCore::Gameplay
