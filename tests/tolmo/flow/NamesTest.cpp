// Names that are part of stored or external formats: storage keys, panel-registry class names, module
// names, graph trigger and parameter names and behaviour class names; and the shipped flow graph, which
// must hold every edge the states rely on.
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "platform/engine/AnimatorController.h"
#include "platform/engine/StateMachineBehaviour.h"
#include "tolmo/flow/gameplay/GameState.h"
#include "tolmo/flow/gameplay/LevelEndStates.h"
#include "tolmo/flow/gameplay/LevelStates.h"
#include "tolmo/flow/gameplay/LoadingState.h"
#include "tolmo/flow/gameplay/MenuState.h"
#include "tolmo/flow/main/GameCoreDataModel.h"
#include "tolmo/flow/main/GameCoreModule.h"
#include "tolmo/flow/ui/MenuPanel.h"
#include "tolmo/result/ResultPanelsData.h"
#include "tolmo/result/ResultScreenData.h"
#include "tolmo/setup/GameCoreInstallation.h"

namespace {

using namespace Tolmo::GameCore;

// A name changed in code alone fails here, because stored data, panels and the flow graph look
// these texts up by their exact spelling.
TEST(NamesTest, StoredAndExternalNamesAreTheRequiredOnes) {
    // The right column spells each text out instead of deriving it from the constants. An
    // identifier and its text may differ: ToMenu holds "OnMenu", and only the text is compared.
    const std::pair<std::string_view, std::string_view> names[] = {
        {Main::DataModel::kFullTypeName, "Tolmo.GameCore.Main.DataModel"},
        {Tolmo::ResultScreen::DataModel::ResultScreenData::kFullTypeName,
         "Tolmo.ResultScreen.DataModel.ResultScreenData"},
        {UI::Panels::MenuPanel::kFullTypeName, "Tolmo.GameCore.UI.Panels.MenuPanel"},
        {Tolmo::ResultScreen::UI::Panels::kResultPanel, "Tolmo.ResultScreen.UI.Panels.ResultPanel"},
        {Tolmo::ResultScreen::UI::Panels::kLosePanel, "Tolmo.ResultScreen.UI.Panels.LosePanel"},
        {Tolmo::ResultScreen::UI::Panels::kRestartPanel, "Tolmo.ResultScreen.UI.Panels.RestartPanel"},
        {Main::GameCoreModule::kTypeName, "GameCoreModule"},
        {UI::Panels::MenuPanel::kRateUsModule, "RateUsModule"},
        {Gameplay::GameState::OnNext, "OnNext"},
        {Gameplay::GameState::ToMenu, "OnMenu"},
        {Gameplay::GameState::OnLevelFail, "OnLevelFail"},
        {Gameplay::GameState::OnLevelRestart, "OnLevelRestart"},
        {Gameplay::GameState::OnLevelComplete, "OnLevelComplete"},
        {Gameplay::GameState::Parameters::Restarts, "restarts"},
        {Gameplay::GameState::Parameters::SubLevels, "sublevels"},
    };
    // A mismatch does not end the loop, so one run reports every differing name.
    for (const auto& [actual, required] : names) EXPECT_EQ(actual, required);
}

TEST(NamesTest, TheGraphsBehaviourNamesMakeTheFrameworkStates) {
    // Registration has to come before the lookups below, since Create finds a behaviour by its
    // registered name.
    RegisterGameCoreTypes();
    using platform::engine::StateMachineBehaviourRegistry;
    // The probe is a null pointer that only carries the wanted type into the lambda;
    // decltype(probe) is then, for example, MenuState*, and the pointer is never dereferenced.
    const auto makes = [](const char* name, auto probe) {
        auto behaviour = StateMachineBehaviourRegistry::Create(name);
        // A name that creates nothing gives false. The cast also accepts a class derived from the
        // wanted state, so a specialised state may be registered under the same name.
        return behaviour && dynamic_cast<decltype(probe)>(behaviour.get()) != nullptr;
    };
    EXPECT_TRUE(makes("LoadingState", static_cast<Gameplay::LoadingState*>(nullptr)));
    EXPECT_TRUE(makes("MenuState", static_cast<Gameplay::MenuState*>(nullptr)));
    EXPECT_TRUE(makes("LevelStartState", static_cast<Gameplay::LevelStartState*>(nullptr)));
    EXPECT_TRUE(makes("SubLevelStartState", static_cast<Gameplay::SubLevelStartState*>(nullptr)));
    EXPECT_TRUE(makes("SubLevelCompleteState", static_cast<Gameplay::SubLevelCompleteState*>(nullptr)));
    EXPECT_TRUE(makes("LevelCompleteState", static_cast<Gameplay::LevelCompleteState*>(nullptr)));
    EXPECT_TRUE(makes("LevelFailState", static_cast<Gameplay::LevelFailState*>(nullptr)));
}

// (from, trigger, int condition or "", to) — the edges the states fire into; the restart after a loss goes
// on through a state without behaviour.
TEST(FlowGraphTest, TheShippedGraphHoldsEveryEdgeTheStatesRelyOn) {
    using platform::engine::AnimatorConditionMode;
    auto loaded = platform::engine::AnimatorController::LoadFromFile(std::string(VAULTRUN_CONTENT_DIR) +
                                                                     "/flow/GameFlow.anim.json");
    // A failed load must end the test here, because the next line dereferences the controller.
    ASSERT_TRUE(loaded) << loaded.error;
    const auto& graph = *loaded.controller;
    const auto& layer = graph.Layers().at(0);
    // defaultState is an index into the layer's states, not a name, so reordering the states in
    // the file has to keep it in step.
    EXPECT_EQ(layer.states[static_cast<size_t>(layer.defaultState)].name, "Loading");

    // A set makes the comparison independent of the order in which the file lists its transitions;
    // identical edges collapse into one.
    std::set<std::tuple<std::string, std::string, std::string, std::string>> edges;
    for (const auto& state : layer.states) {
        for (const auto& t : state.transitions) {
            std::string trigger, condition;
            for (const auto& c : t.conditions) {
                const auto& parameter = graph.Parameters()[static_cast<size_t>(c.parameter)];
                // Conditions are sorted by parameter type: a trigger fills the second field of the
                // tuple, and a numeric condition fills the third.
                if (parameter.type == platform::engine::AnimatorParameterType::Trigger) {
                    trigger = parameter.name;
                } else {
                    // Greater with threshold 0 on sublevels becomes "sublevels>0". A mode other
                    // than Greater or Equals becomes "?", which matches no required row and so
                    // fails the comparison.
                    condition = parameter.name +
                                (c.mode == AnimatorConditionMode::Greater  ? ">"
                                 : c.mode == AnimatorConditionMode::Equals ? "="
                                                                           : "?") +
                                std::to_string(static_cast<int>(c.threshold));
                }
            }
            // Only a transition without conditions that waits for its exit time gets this label.
            // One with neither keeps an empty trigger and fails the comparison.
            if (t.conditions.empty() && t.hasExitTime) trigger = "exit time";
            // A duration above zero would blend, leaving two game states active at once and both
            // hearing requests.
            EXPECT_EQ(t.duration, 0.0f) << state.name;
            edges.insert({state.name, trigger, condition, layer.states[static_cast<size_t>(t.to)].name});
        }
    }
    // SubLevelStart has two edges on the same trigger, told apart by the counter: with sublevels
    // at 2 a completion goes to SubLevelComplete, with 0 to LevelComplete. The two conditions must
    // not overlap.
    const std::set<std::tuple<std::string, std::string, std::string, std::string>> required{
        {"Loading", "OnNext", "", "Menu"},
        {"Menu", "OnNext", "", "LevelStart"},
        {"LevelStart", "OnNext", "", "SubLevelStart"},
        {"SubLevelStart", "OnLevelComplete", "sublevels>0", "SubLevelComplete"},
        {"SubLevelStart", "OnLevelComplete", "sublevels=0", "LevelComplete"},
        {"SubLevelComplete", "OnNext", "", "SubLevelStart"},
        {"SubLevelStart", "OnLevelFail", "", "LevelFail"},
        {"LevelComplete", "OnNext", "", "LevelStart"},
        {"LevelComplete", "OnMenu", "", "Menu"},
        {"LevelFail", "OnMenu", "", "Menu"},
        {"LevelFail", "OnLevelRestart", "", "LevelRestart"},
        {"LevelRestart", "exit time", "", "SubLevelStart"},
    };
    // Equality works both ways: an additional edge in the graph fails just as a missing one does,
    // so a new transition needs a row above.
    EXPECT_EQ(edges, required);
    const auto restart =
        std::find_if(layer.states.begin(), layer.states.end(), [](const auto& s) { return s.name == "LevelRestart"; });
    // The iterator is dereferenced next, so a graph without this state has to stop the test here.
    ASSERT_NE(restart, layer.states.end());
    EXPECT_TRUE(restart->behaviours.empty()) << "the pass-through state is no game state";
}

}  // namespace
