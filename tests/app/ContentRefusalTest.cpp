// Content that cannot be played is refused by check-content and by play alike, one line per fault naming
// the asset: play stops before its first frame with exit 1 (before it even opens its store), never aborts,
// hangs or plays on. Each case breaks a copy of the shipped content.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/Content.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing_support::CopyContent;
using testing_support::EditJson;
using testing_support::Lines;
using testing_support::ShellQuote;

// Puts the prefix before each fault and keeps the order. Calls can be nested: the flow cases add
// the asset's name here first, and ExpectRefused then adds the command's name, which gives
// "vaultrun: asset 'VaultrunFlow': no state runs ...".
std::vector<std::string> Prefixed(const std::string& prefix, const std::vector<std::string>& faults) {
    std::vector<std::string> lines;
    for (const std::string& fault : faults) lines.push_back(prefix + fault);
    return lines;
}

// check-content names each fault with exit 1, and play refuses with the same lines: with a frame limit,
// so content it wrongly accepts ends the run (exit 0) instead of hanging the test.
void ExpectRefused(const fs::path& content, const fs::path& scratch, const std::vector<std::string>& faults) {
    // Both commands are held to the same fault list, and only the prefix differs. The lists are
    // compared whole, so a fault that brings a second one with it must have both in the case, in
    // the order they are printed.
    const testing_support::VaultrunRun check =
        testing_support::RunVaultrun("check-content --content-dir " + ShellQuote(content.string()));
    EXPECT_EQ(check.exitCode, 1) << check.err;
    EXPECT_EQ(Lines(check.err), Prefixed("vaultrun check-content: ", faults));

    // The directory is only named here, not created, so its existence after the run shows that
    // play got as far as making it.
    const fs::path data = scratch / "data";
    const testing_support::VaultrunRun play =
        testing_support::RunVaultrun("play --headless --autoplay --levels 1 --max-frames 900 --content-dir " +
                                     ShellQuote(content.string()) + " --data-dir " + ShellQuote(data.string()));
    EXPECT_EQ(play.exitCode, 1) << play.err;
    EXPECT_EQ(Lines(play.err), Prefixed("vaultrun: ", faults));
    // A run that was refused prints no summary.
    EXPECT_EQ(play.out, "");
    EXPECT_FALSE(fs::exists(data)) << "refused before the store is opened";
}

// Returns a reference into the graph, so a change made through it lands in the document that is
// written back. Only the first layer is searched. An unknown name throws, which fails the test at
// once instead of letting a case run on an unbroken graph.
json& FlowState(json& graph, const std::string& name) {
    for (json& state : graph["layers"][0]["states"]) {
        if (state["name"] == name) return state;
    }
    throw std::runtime_error("no state " + name);
}

// Each case edits a fresh copy of the flow graph and lists the faults that follow. The seven game
// states give two cases each, one with the behaviour gone and one with it doubled; the cases after
// them break the entry state, the transitions and the parameters.
TEST(ContentRefusalTest, AFlowGraphWhoseStatesCannotRunIsRefused) {
    struct Case {
        std::string name;
        std::function<void(json&)> change;
        std::vector<std::string> faults;
    };
    std::vector<Case> cases;
    // Each game state listed nowhere, and listed twice in its own state.
    const std::vector<std::pair<std::string, std::string>> states = {
        {"Loading", "LoadingState"},
        {"Menu", "MenuState"},
        {"LevelStart", "LevelStartState"},
        {"SubLevelStart", "CustomSubLevelStartState"},
        {"SubLevelComplete", "SubLevelCompleteState"},
        {"LevelComplete", "LevelCompleteState"},
        {"LevelFail", "LevelFailState"},
    };
    for (const auto& [state, behaviour] : states) {
        // The names are captured by value because the change runs in the loop further down, after
        // this loop's variables are gone.
        cases.push_back({state + " without its behaviour",
                         [state](json& graph) { FlowState(graph, state)["behaviours"] = json::array(); },
                         {"no state runs '" + behaviour + "', so the flow can never pass it"}});
        cases.push_back({state + " with its behaviour twice",
                         [state, behaviour](json& graph) {
                             FlowState(graph, state)["behaviours"] = json::array({behaviour, behaviour});
                         },
                         {"the behaviour '" + behaviour + "' is listed 2 times (in '" + state +
                          "'); a game state runs in one graph state, once"}});
    }
    // LevelRestart is not one of the seven states above, so replacing its list takes away no
    // behaviour the flow needs. The double listing is then the only fault, and it names both
    // states in graph order.
    cases.push_back({"one behaviour in two states",
                     [](json& graph) { FlowState(graph, "LevelRestart")["behaviours"] = json::array({"MenuState"}); },
                     {"the behaviour 'MenuState' is listed 2 times (in 'Menu', 'LevelRestart'); a game state runs "
                      "in one graph state, once"}});
    // One wrong letter gives two faults: the name listed is unknown, and the state it was meant
    // for now runs nowhere.
    cases.push_back({"a behaviour that is not registered",
                     [](json& graph) { FlowState(graph, "Menu")["behaviours"] = json::array({"MenuStat"}); },
                     {"state 'Menu' lists the behaviour 'MenuStat', which is not registered",
                      "no state runs 'MenuState', so the flow can never pass it"}});
    // The states and their behaviours stay whole here; only the starting point moves, from the
    // state that runs LoadingState to Menu.
    cases.push_back({"an entry state other than the loading state",
                     [](json& graph) { graph["layers"][0]["defaultState"] = "Menu"; },
                     {"the flow starts in 'Menu', not in the state that runs 'LoadingState'"}});
    cases.push_back({"a trigger a state fires that leads nowhere",
                     [](json& graph) {
                         json& transitions = graph["layers"][0]["transitions"];
                         for (size_t i = 0; i < transitions.size(); ++i) {
                             // Both ends are compared, since LevelFail may have other ways out
                             // that must stay. The loop stops after the erase, so one transition
                             // goes and the fault can name its trigger.
                             if (transitions[i]["from"] == "LevelFail" && transitions[i]["to"] == "LevelRestart") {
                                 transitions.erase(i);
                                 break;
                             }
                         }
                     },
                     {"no transition leaves 'LevelFail' on 'OnLevelRestart', which 'LevelFailState' fires to "
                      "move on"}});
    // One missing parameter gives two faults, since two behaviours use it and each is reported by
    // name.
    cases.push_back({"an integer the states use that the graph does not declare",
                     [](json& graph) {
                         json& parameters = graph["parameters"];
                         // The size is read anew on each pass, so the index stays in range after
                         // an erase.
                         for (size_t i = 0; i < parameters.size(); ++i) {
                             if (parameters[i]["name"] == "restarts") parameters.erase(i);
                         }
                     },
                     {"'LevelStartState' uses the int parameter 'restarts', which the graph does not declare",
                      "'LevelFailState' uses the int parameter 'restarts', which the graph does not declare"}});
    // The graph's own reader reports this one, so the text names the graph again after the asset:
    // "asset 'VaultrunFlow': VaultrunFlow: layer ...".
    cases.push_back({"a transition to a state that does not exist",
                     [](json& graph) { graph["layers"][0]["transitions"][0]["to"] = "Nowhere"; },
                     {"VaultrunFlow: layer 'Base Layer': transition 0 (Loading -> Nowhere): 'to' names an unknown "
                      "state 'Nowhere'"}});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir scratch;
        // A new copy for each case keeps the breaks from adding up; otherwise a later case would
        // also report the faults of the earlier ones.
        const fs::path content = CopyContent(scratch.Path());
        EditJson(content / "flow" / "VaultrunFlow.anim.json", c.change);
        ExpectRefused(content, scratch.Path(), Prefixed("asset 'VaultrunFlow': ", c.faults));
    }
}

// The cases break either the catalogue or a file it names. A broken file can be reported more than
// once: for the asset itself and again for whatever uses it, as with the follower graph and
// Level01.
TEST(ContentRefusalTest, ACatalogueWhoseEntriesAreMissingOrBrokenIsRefused) {
    struct Case {
        std::string name;
        // Takes the content directory and not a JSON document, because some cases delete a file or
        // replace it with something no JSON edit could produce.
        std::function<void(const fs::path&)> change;
        std::vector<std::string> faults;
    };
    // Turns an edit of the catalogue's JSON into a change of the content directory, so both kinds
    // of case fit one table.
    const auto catalogue = [](const std::function<void(json&)>& change) {
        return [change](const fs::path& content) { EditJson(content / "catalog.json", change); };
    };
    // Builds an edit that drops the entry of the given name. An entry without a name reads as an
    // empty one and is kept.
    const auto without = [](const std::string& name) {
        return [name](json& catalog) {
            json& assets = catalog["assets"];
            for (size_t i = 0; i < assets.size(); ++i) {
                if (assets[i].value("name", "") == name) assets.erase(i);
            }
        };
    };
    // Shared by three expected lines: two core configurations and the level configuration itself
    // all fail on the same broken list, so one file gives three faults.
    const std::string levelsFault = "LevelsConfig: levels_config_list must be an array";
    const std::vector<Case> cases = {
        {"the level skeleton's file is gone",
         [](const fs::path& content) { fs::remove(content / "levels" / "LevelBase.json"); },
         {"asset 'LevelBase': cannot read levels/LevelBase.json"}},
        {"a template that is not a template description",
         [](const fs::path& content) { std::ofstream(content / "followers" / "Follower.json") << "[1, 2]"; },
         {"asset 'Follower' is not a template description (a JSON object)"}},
        {"a graph that is not a graph",
         [](const fs::path& content) { std::ofstream(content / "followers" / "Follower.anim.json") << "{}"; },
         // And where it bites: the level whose followers it animates.
         {"asset 'FollowerAnimator': FollowerAnimator: 'layers' must be a non-empty array",
          "LevelsConfig 'LevelsConfig': level asset 'Level01': Animator controller not loaded: FollowerAnimator: "
          "'layers' must be a non-empty array"}},
        {"no player", catalogue(without("Player")), {"the catalogue has no 'Player' (the player template)"}},
        {"no flow graph",
         catalogue(without("VaultrunFlow")),
         {"the catalogue has no 'VaultrunFlow' (the game's flow graph)"}},
        {"no game core configuration",
         catalogue(without("VaultrunCoreConfig")),
         {"the catalogue has no 'VaultrunCoreConfig' (the game core configuration)"}},
        {"an empty catalogue",
         catalogue([](json& catalog) { catalog["assets"] = json::array(); }),
         {"the catalogue has no 'VaultrunFlow' (the game's flow graph)",
          "the catalogue has no 'VaultrunCoreConfig' (the game core configuration)",
          "the catalogue has no 'Player' (the player template)"}},
        {"a level catalogue that cannot be read",
         [](const fs::path& content) {
             // The temporary stream is closed at the end of this statement, so the file is
             // complete before either command reads it. Opening it drops the old text, which
             // leaves a number where an array is needed.
             std::ofstream(content / "levels" / "LevelsConfig.json") << R"({"levels_config_list": 5})";
         },
         {"asset 'GameCoreConfig': reading it as GameCoreConfig failed: " + levelsFault,
          "asset 'LevelsConfig': reading it as LevelsConfig failed: " + levelsFault,
          "asset 'VaultrunCoreConfig': reading it as GameCoreConfig failed: " + levelsFault}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir scratch;
        const fs::path content = CopyContent(scratch.Path());
        c.change(content);
        ExpectRefused(content, scratch.Path(), c.faults);
    }
}

// The first node, depth first, that carries a component of `type`.
json* FirstWith(json& node, const std::string& type) {
    // value() returns a copy, or an empty array for a node without components. A copy is enough,
    // as the components are only read and the pointer returned is to the node itself.
    for (json& component : node.value("components", json::array())) {
        if (component["type"] == type) return &node;
    }
    if (!node.contains("children")) return nullptr;
    // The children are walked in place, by reference, so the node found belongs to the document
    // and an edit of it is kept.
    for (json& child : node["children"]) {
        if (json* found = FirstWith(child, type)) return found;
    }
    return nullptr;
}

// Looks at this node only, not at its children. It throws when the component is absent, so a case
// whose target has gone from the content fails instead of testing nothing.
json& ComponentOf(json& node, const std::string& type) {
    for (json& component : node["components"]) {
        if (component["type"] == type) return component;
    }
    throw std::runtime_error("no component " + type);
}

void EraseComponent(json& node, const std::string& type) {
    json& components = node["components"];
    for (size_t i = 0; i < components.size(); ++i) {
        if (components[i]["type"] == type) components.erase(i);
    }
}

// Gives the name in the form the faults use, quotes and colon included: a node named Coin becomes
// "'Coin': ".
std::string NameOf(const json& node) {
    return "'" + node["name"].get<std::string>() + "': ";
}

// Mistakes in levels and templates that reached the engine's wiring checks (an abort in debug builds) are
// content faults like any other. Each change breaks the first object of its kind and names the faults.
TEST(ContentRefusalTest, MistakesInLevelsAndTemplatesAreContentFaults) {
    using Change = std::function<std::vector<std::string>(json&)>;
    // The change returns its own expected faults, because a fault names the object that was broken
    // and that name is known only once the object has been found in the document.
    struct Case {
        std::string name;
        std::string file;
        Change change;
    };
    const std::string level01 = "LevelsConfig 'LevelsConfig': level asset 'Level01': ";
    // The first object with `type` in the level, broken by `edit`; `fault` follows the object's name.
    const auto inLevel = [&](const std::string& type, std::function<void(json&)> edit, std::string fault) -> Change {
        // Captures by copy: type, edit and fault are parameters of inLevel and are gone by the
        // time the case runs. The edits themselves hold params by reference, which works because
        // params lives until the test ends.
        return [=](json& level) {
            json* node = FirstWith(level, type);
            if (!node) throw std::runtime_error("the level has no " + type);
            edit(*node);
            return std::vector<std::string>{level01 + NameOf(*node) + fault};
        };
    };
    // The return type is spelled out because a plain lambda would return a copy, and edits to the
    // parameters would then be lost.
    const auto params = [](json& node, const std::string& type) -> json& { return ComponentOf(node, type)["params"]; };
    const std::vector<Case> cases = {
        {"gates lights on a material their renderer lacks", "levels/level_01.level.json",
         inLevel(
             "GatesPlatform", [&](json& gates) { params(gates, "GatesPlatform")["lightMaterialIndex"] = 7; },
             "the gates' light material 7 is not one of their renderer's 2 materials")},
        {"gates lights without a renderer", "levels/level_01.level.json",
         inLevel(
             "GatesPlatform", [&](json& gates) { params(gates, "GatesPlatform").erase("renderingColor"); },
             "the gates name no renderer for their lights")},
        {"a follower's animator linked to nothing", "levels/level_01.level.json",
         inLevel(
             "FollowerAnimator", [&](json& follower) { params(follower, "FollowerAnimator")["animator"] = "Nope"; },
             "animator \"Nope\" names no matching object")},
        {"a follower without an animator", "levels/level_01.level.json",
         inLevel(
             "FollowerAnimator",
             [&](json& follower) {
                 // The component and the parameter both go. With the parameter left in place the
                 // case would be about a link, as in the one before it, and not about an object
                 // that has no Animator of its own.
                 EraseComponent(follower, "Animator");
                 params(follower, "FollowerAnimator").erase("animator");
             },
             "the follower animator has no Animator on its object to drive")},
        {"a random delay without the tween it delays", "levels/level_01.level.json",
         inLevel(
             "TweenRandomDelay", [](json& coin) { EraseComponent(coin, "TweenAnimation"); },
             "TweenRandomDelay has no TweenAnimation beside it to delay")},
        {"camera states without their animator", "levels/level_01.level.json",
         inLevel(
             "CameraStatesManager",
             [&](json& cameras) { params(cameras, "CameraStatesManager")["cameraStatesAnimator"] = ""; },
             "the camera states name no animator")},
        {"a card that names no gates", "levels/level_01.level.json",
         [&](json& level) {
             // Does not go through inLevel, since this fault starts with the card and its slot
             // instead of the object's name and a colon.
             json* card = FirstWith(level, "PassageItem");
             params(*card, "PassageItem").erase("gatesPlatform");
             return std::vector<std::string>{level01 + "card 'Card' in 'Slot1' belongs to no gates (gatesPlatform)"};
         }},
        {"a gates template's lights linked to nothing", "platforms/GatesB.json",
         [&](json& gates) {
             // A template has no level around it, so its faults start with the asset and then the
             // object inside it. Both are called GatesB here.
             params(gates, "GatesPlatform")["renderingColor"] = "Gatez";
             return std::vector<std::string>{
                 "asset 'GatesB': 'GatesB': renderingColor \"Gatez\" names no matching "
                 "object"};
         }},
        {"a follower template without its animator component", "followers/Follower.json",
         [](json& follower) {
             // The link to the component stays while the component goes, so the fault is reported
             // on the link, followerAnimator.
             EraseComponent(follower, "FollowerAnimator");
             return std::vector<std::string>{
                 "asset 'Follower': 'Follower': followerAnimator \".\" names no matching object"};
         }},
        {"a pool without its money pile", "platforms/FinishA.json",
         [&](json& finish) {
             params(finish, "PoolFinishPlatform")["bunchMoney"] = "Pool/Nope";
             return std::vector<std::string>{
                 "asset 'FinishA': 'FinishA': bunchMoney \"Pool/Nope\" names no matching object"};
         }},
        {"a player template without its Player", "player/Player.json",
         [](json& player) {
             // This requirement comes from the catalogue, which lists the root component the
             // template must have, so the fault speaks of the catalogue and not of a link.
             EraseComponent(player, "Player");
             return std::vector<std::string>{
                 "asset 'Player': the catalogue lists the root component Player, which its template does not have"};
         }},
        {"a money template with a parameter of the wrong type", "phases/Money.json",
         [](json& money) {
             // A number where a string is needed. The fault gives the path from the parameter
             // down, mesh.shape, and not the object that holds it.
             money["children"][0]["components"][0]["params"]["mesh"]["shape"] = 0;
             return std::vector<std::string>{"asset 'Money': mesh.shape: must be a string"};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir scratch;
        const fs::path content = CopyContent(scratch.Path());
        std::vector<std::string> faults;
        // The edit runs inside this call and fills the list on the way, so the faults are ready
        // for the check below.
        EditJson(content / c.file, [&](json& document) { faults = c.change(document); });
        ExpectRefused(content, scratch.Path(), faults);
    }
}

// The directory exists but is empty. Both commands must end with 2, the code for content that
// cannot be used at all, while faults found inside readable content give 1.
TEST(ContentRefusalTest, AContentDirectoryWithoutACatalogueIsUnusable) {
    testing_support::TempDir scratch;
    const fs::path content = scratch.Path() / "empty";
    fs::create_directories(content);
    const std::string catalogue = (content / "catalog.json").string();
    const testing_support::VaultrunRun play =
        testing_support::RunVaultrun("play --headless --max-frames 30 --content-dir " + ShellQuote(content.string()) +
                                     " --data-dir " + ShellQuote((scratch.Path() / "data").string()));
    EXPECT_EQ(play.exitCode, 2) << play.err;
    EXPECT_EQ(Lines(play.err), std::vector<std::string>{"vaultrun: no catalogue at " + catalogue});
    const testing_support::VaultrunRun check =
        testing_support::RunVaultrun("check-content --content-dir " + ShellQuote(content.string()));
    EXPECT_EQ(check.exitCode, 2) << check.err;
    EXPECT_EQ(Lines(check.err), std::vector<std::string>{"vaultrun check-content: no catalogue at " + catalogue});
}

TEST(ContentRefusalTest, ALevelWhoseTrackHasNoFinishIsRefused) {
    testing_support::TempDir scratch;
    const fs::path content = CopyContent(scratch.Path());
    // Level 1 loses its finish segment, as a level written from the kinds Road,Gates,Road would be.
    EditJson(content / "levels" / "level_01.level.json", [](json& level) {
        // The level states its track twice: as kinds and positions in the root's parameters, and
        // as segment objects under its third child. All of them lose the finish together, so the
        // faults are about the missing finish and not about lists that disagree.
        json& params = level["components"][0]["params"];
        params["numberPlatforms"] = json::array({"Road", "Gates", "Road"});
        params["roadPositions"].erase(params["roadPositions"].size() - 1);
        json& segments = level["children"][2]["children"];
        // Makes sure the last segment is the finish before it is removed. A failed assertion
        // leaves this lambda only, and the calls after it still run.
        ASSERT_NE(segments.back()["name"].get<std::string>().find("_Finish_"), std::string::npos);
        segments.erase(segments.size() - 1);
    });
    // Two faults for one cause: the list of kinds ends in a Road, and no object carries the pool
    // component.
    ExpectRefused(content, scratch.Path(),
                  Prefixed("LevelsConfig 'LevelsConfig': level asset 'Level01': ",
                           {"the track ends in a Road segment; its last segment must be a Finish, or the run never "
                            "ends",
                            "no segment of the level has a finish pool (PoolFinishPlatform), so the run never ends"}));
}

TEST(ContentRefusalTest, GatesNoRunCanWinAreRefused) {
    testing_support::TempDir scratch;
    const fs::path content = CopyContent(scratch.Path());
    // Level 1's cards priced past what its first road pays: the gates cannot be opened with money left.
    EditJson(content / "levels" / "level_01.level.json", [](json& level) {
        // A std::function held by name, because the lambda has to call itself. It visits values of
        // objects and elements of arrays alike, so cards are repriced at whatever depth they sit.
        std::function<void(json&)> reprice = [&](json& node) {
            if (node.is_object() && node.contains("price")) node["price"] = 1000;
            if (node.is_structured()) {
                for (json& child : node) reprice(child);
            }
        };
        reprice(level);
    });
    // The gates' own price stays at 100, and only the three cards change. The run brings 300 at
    // most, so the cheapest opening at 1000 is out of reach, let alone with money left over.
    ExpectRefused(content, scratch.Path(),
                  Prefixed("LevelsConfig 'LevelsConfig': level asset 'Level01': ",
                           {"gates 1 '2_Gates_GatesB' (price 100, cards 1000, 1000, 1000) cannot be won: a run brings "
                            "at most 300 money to them, and the cheapest opening costs 1000, which must leave some"}));
}

TEST(ContentRefusalTest, ARewardEntryWithoutItsRecordAndAMultiplierTableWithGapsAreRefused) {
    testing_support::TempDir scratch;
    const fs::path content = CopyContent(scratch.Path());
    // Index 0 and index 1 are reported as group 1, entry 2: this message counts from one, while
    // the multiplier table's messages use level numbers that start at 0.
    EditJson(content / "rewards" / "RewardsResources.json",
             [](json& rewards) { rewards["Groups"][0]["Entries"][1].erase("Reward"); });
    EditJson(content / "result" / "LevelMultipliersConfig.json", [](json& table) {
        json& items = table["LevelMultipliersItems"];
        // Erasing index 2 does not move items 0 and 1, so the two lines below still reach the
        // items of levels 0 and 1.
        items.erase(2);                    // level 2 has no item
        items[0]["multipliers"] = {3, 1};  // x1 multiplies nothing
        items[1]["multipliers"] = json::array();
    });
    // Two files are broken in one copy to show that checking goes on after the first fault: all
    // four lines must come, the rewards first and then the levels in rising order.
    ExpectRefused(content, scratch.Path(),
                  {"RewardsResources 'RewardsResources': group 1, entry 2 (icon 'icon_coins_big') has no reward record",
                   "LevelMultipliersConfig 'LevelMultipliersConfig': level 0 offers x1, which multiplies nothing",
                   "LevelMultipliersConfig 'LevelMultipliersConfig': level 1 offers no multiplier",
                   "LevelMultipliersConfig 'LevelMultipliersConfig': level 2 has no item"});
}

}  // namespace

// Two kinds of fault meet here. Some stop the configuration from being read at all and say so in
// their text; the others are found in a shop that was read but cannot work as configured.
TEST(ContentRefusalTest, AShopThatCannotBeServedIsRefused) {
    struct Case {
        std::string name;
        std::function<void(json&)> change;
        std::vector<std::string> faults;
    };
    // Returns the item list inside the document, so the edits below change the shop itself. A tab
    // without the IsAlbum mark counts as an ordinary one.
    const auto album = [](json& shop) -> json& {
        for (json& tab : shop["Tabs"]) {
            if (tab.value("IsAlbum", false)) return tab["Items"];
        }
        throw std::runtime_error("the shipped shop has no album");
    };
    // One message serves three cases, since the rule is that the values 0, 1, 2 and 3 each occur
    // once. A 4 is past the last place, a second 0 leaves another place empty, and counting from
    // one gives 1 to 4 with no 0.
    const std::string notInOrder =
        "ShopConfig 'ShopConfig': album \"ALBUM\" is unlocked in order, but its OpenIndex values are not 0 to 3 "
        "each once";
    const std::vector<Case> cases = {
        {"no tabs",
         [](json& shop) { shop["Tabs"] = json::array(); },
         {"ShopConfig 'ShopConfig': the shop has no tabs"}},
        {"an album entry past the end", [&](json& shop) { album(shop)[3]["OpenIndex"] = 4; }, {notInOrder}},
        {"two album entries at one place", [&](json& shop) { album(shop)[1]["OpenIndex"] = 0; }, {notInOrder}},
        {"an album counted from one",
         [&](json& shop) {
             for (json& entry : album(shop)) entry["OpenIndex"] = entry["OpenIndex"].get<int>() + 1;
         },
         {notInOrder}},
        {"a tab naming an item the shop does not list",
         [](json& shop) { shop["Tabs"][0]["Items"].push_back("skin_nope"); },
         {"asset 'ShopConfig': reading it as ShopConfig failed: ShopConfig: tab \"SKINS\" names the item "
          "\"skin_nope\", which Items has not"}},
        {"an item listed twice",
         [](json& shop) { shop["Items"].push_back(shop["Items"][1]); },
         {"asset 'ShopConfig': reading it as ShopConfig failed: ShopConfig: item \"skin_red\" is listed twice"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir scratch;
        const fs::path content = CopyContent(scratch.Path());
        EditJson(content / "shop" / "ShopConfig.json", c.change);
        ExpectRefused(content, scratch.Path(), c.faults);
    }
}

// The counterpart of the album cases above: the same kind of gaps must pass once the next item is
// no longer taken in order. Only check-content is run, as there is no refusal to compare with
// play.
TEST(ContentRefusalTest, AnAlbumUnlockedAtRandomNeedsNoUnbrokenOrder) {
    testing_support::TempDir scratch;
    const fs::path content = CopyContent(scratch.Path());
    EditJson(content / "shop" / "ShopConfig.json", [](json& shop) {
        shop["NextAlbumItemConfig"] = "OrderedRandom";
        for (json& tab : shop["Tabs"]) {
            // Ordinary tabs are left alone: they can list their items as plain names, which have
            // no OpenIndex to change.
            if (!tab.value("IsAlbum", false)) continue;
            // Turns 0, 1, 2, 3 into 1, 4, 7, 10, so the values neither start at 0 nor follow each
            // other. With the in-order setting this would be refused.
            for (json& entry : tab["Items"]) entry["OpenIndex"] = entry["OpenIndex"].get<int>() * 3 + 1;
        }
    });
    const testing_support::VaultrunRun check =
        testing_support::RunVaultrun("check-content --content-dir " + ShellQuote(content.string()));
    EXPECT_EQ(check.exitCode, 0) << check.err;
}
