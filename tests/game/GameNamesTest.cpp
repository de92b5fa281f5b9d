// Names and defaults that stored data, the panel registry and content rely on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "game/GameTypes.h"
#include "game/model/GameConfig.h"
#include "game/model/GameDataModel.h"
#include "game/ui/TransactPanel.h"
#include "game/ui/UIPanels.h"
#include "platform/assets/ComponentFactoryRegistry.h"
#include "platform/engine/StateMachineBehaviour.h"

namespace {

using namespace Content::VaultrunContent;

// The literals are spelled out on purpose: comparing a constant only with itself would let a
// rename pass, while records stored under the old key would no longer be found.
TEST(GameNamesTest, TheRecordKeyThePanelRowAndTheConfigurationDefaults) {
    EXPECT_EQ(GameDataModel::kFullTypeName, "Modules.Core.Modules.Scripts.Model.GameData.GameDataModel");
    EXPECT_EQ(GameDataModel().SaveKey(), "Modules.Core.Modules.Scripts.Model.GameData.GameDataModel");
    const auto rows = UIPanels::Panels();
    // Checked with an assertion first, since at() on the next line throws for a missing row.
    ASSERT_EQ(rows.count("Content.VaultrunContent.Prefabs.Transact.Transact.TransactPanel"), 1u);
    EXPECT_EQ(rows.at(std::string(TransactPanel::kFullTypeName)), UIPanels::kTransactPanelKey);

    // An empty object sets nothing, so the values read back are the defaults themselves.
    const auto defaults = GameConfig::FromJson(nlohmann::json::object());
    EXPECT_EQ(defaults->FollowerRegardMoneyMinCount(), 500);
    EXPECT_EQ(defaults->DefaultLevelSoftMoneyProfit(), 100);
    EXPECT_TRUE(defaults->RemoteFields().empty()) << "nothing of it is bound remotely";
    // The key has one letter more than the setting's name. An unknown key has to be refused, not
    // ignored, or a typo in content would silently leave the default in force.
    EXPECT_THROW(GameConfig::FromJson({{"DefaultLevelSoftMoneyProfits", 1}}), std::invalid_argument);
}

// Every component ("components": [{"type": ...}]) and state behaviour ("behaviours": [...]) named anywhere
// in the value.
void CollectNames(const nlohmann::json& value, std::set<std::string>& components, std::set<std::string>& behaviours) {
    if (value.is_array()) {
        for (const auto& item : value) CollectNames(item, components, behaviours);
        return;
    }
    // Strings, numbers and null end the recursion.
    if (!value.is_object()) return;
    if (auto list = value.find("components"); list != value.end() && list->is_array()) {
        for (const auto& component : *list) {
            if (component.is_object() && component.contains("type") && component["type"].is_string())
                components.insert(component["type"].get<std::string>());
        }
    }
    if (auto list = value.find("behaviours"); list != value.end() && list->is_array()) {
        for (const auto& name : *list) {
            if (name.is_string()) behaviours.insert(name.get<std::string>());
        }
    }
    // Descends into every member, including the two lists just read, so names nested in children
    // or parameters are found too. The sets absorb names met more than once.
    for (const auto& [key, item] : value.items()) CollectNames(item, components, behaviours);
}

// Each folder registers its own types: one the installation forgot would fail only the content naming it.
TEST(GameNamesTest, EveryComponentAndBehaviourTheShippedContentNamesIsRegistered) {
    RegisterGameTypes();
    std::set<std::string> components;
    std::set<std::string> behaviours;
    // extension() gives only the last suffix, so a file ending in .level.json counts as .json and
    // is read as well.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(VAULTRUN_CONTENT_DIR)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        std::ifstream file(entry.path());
        // With exceptions turned off, bad JSON comes back as a discarded value, and the assertion
        // can then name the file.
        const nlohmann::json document = nlohmann::json::parse(file, nullptr, false);
        ASSERT_FALSE(document.is_discarded()) << entry.path();
        CollectNames(document, components, behaviours);
    }
    // With empty sets the two loops below would pass without checking anything, so a minimum of
    // names is required first.
    ASSERT_GT(components.size(), 30u) << "the content's templates were found";
    ASSERT_GT(behaviours.size(), 5u) << "the content's animation graphs were found";
    // Expectations instead of assertions, so one run lists all the unregistered names.
    for (const std::string& type : components) {
        EXPECT_TRUE(platform::assets::ComponentFactoryRegistry::Has(type)) << "component " << type;
    }
    for (const std::string& name : behaviours) {
        EXPECT_TRUE(platform::engine::StateMachineBehaviourRegistry::IsRegistered(name)) << "behaviour " << name;
    }
}

}  // namespace
