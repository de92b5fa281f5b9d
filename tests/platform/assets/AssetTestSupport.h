// Shared pieces of the asset tests: a world with the fixture catalogue, and components that record the order
// of Inject and Awake.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/assets/AssetCatalog.h"
#include "platform/assets/AssetSystem.h"
#include "platform/assets/ComponentFactoryRegistry.h"
#include "platform/assets/ConfigAsset.h"
#include "platform/assets/IInjectable.h"
#include "platform/engine/GameObject.h"
#include "support/TestWorld.h"

namespace assets_test {

inline const std::string kPanelKey = "0123456789abcdef0123456789abcdef";
inline const std::string kGameConfigKey = "a0000000000000000000000000000001";
// InstantiateTest registers its C++ builder under this key and also under the name "Level", so
// either string reaches the same template.
inline const std::string kLevelKey = "b0000000000000000000000000000002";

inline std::string FixtureRoot() {
    return std::string(VAULTRUN_FIXTURES_DIR) + "/assets";
}

struct Greeter {
    std::string greeting = "hello";
};

// One list serves the whole test binary, because the static of an inline function is shared
// between translation units. Entries would leak from one test into the next if the AssetsTestBase
// constructor did not clear them.
inline std::vector<std::string>& Events() {
    static std::vector<std::string> events;
    return events;
}

// Records "Inject:<object>" and "Awake:<object>[:injected]".
class TestRecorder : public platform::engine::Component, public platform::assets::IInjectable {
public:
    // Awake reads the pointer stored here to choose its suffix, so "Awake:Panel:injected" proves
    // that Inject ran first and found a Greeter, while plain "Awake:Panel" means it did not.
    void Inject(platform::di::DiContainer& container) override {
        m_greeter = container.TryResolve<Greeter>();
        Events().push_back("Inject:" + Name());
    }
    void Awake() override { Events().push_back("Awake:" + Name() + (m_greeter ? ":injected" : "")); }
    Greeter* GreeterSeen() const { return m_greeter; }

private:
    Greeter* m_greeter = nullptr;
};

class TestPanel : public platform::engine::Component {
public:
    static constexpr std::string_view kTypeName = "TestPanel";
    explicit TestPanel(std::string title) : m_title(std::move(title)) {}
    const std::string& Title() const { return m_title; }

private:
    std::string m_title;
};

class Unused : public platform::engine::Component {
public:
    static constexpr std::string_view kTypeName = "Unused";
};

struct ILivesConfig {
    virtual ~ILivesConfig() = default;
    virtual int Lives() const = 0;
};

struct GameConfig : ILivesConfig {
    int lives = 0;
    std::string title;
    int Lives() const override { return lives; }
};

struct OtherConfig {
    int value = 0;
};

// The fixture constructor calls this for each test, so in a run of several tests the same names
// are registered repeatedly. Keep the registrations repeatable.
inline void RegisterTestTypes() {
    using platform::assets::ComponentFactoryRegistry;
    ComponentFactoryRegistry::Register("TestRecorder", [](platform::engine::GameObject& go, const nlohmann::json&) {
        go.AddComponent<TestRecorder>();
    });
    ComponentFactoryRegistry::Register("TestPanel", [](platform::engine::GameObject& go, const nlohmann::json& params) {
        // Both at() and get() throw when "title" is absent or not a string, and then no panel is
        // added.
        go.AddComponent<TestPanel>(params.at("title").get<std::string>());
    });
    platform::assets::ConfigTypeRegistry::Register<GameConfig, ILivesConfig>(
        "AssetsTest.GameConfig", [](const nlohmann::json& doc) {
            auto config = std::make_unique<GameConfig>();
            config->lives = doc.at("lives").get<int>();
            config->title = doc.at("title").get<std::string>();
            return config;
        });
    // Ignores the document, so value stays 0 whatever the asset contains.
    platform::assets::ConfigTypeRegistry::Register<OtherConfig>(
        "AssetsTest.OtherConfig", [](const nlohmann::json&) { return std::make_unique<OtherConfig>(); });
}

// A fresh engine whose asset system holds the fixture catalogue (content/catalog.json shape).
class AssetsTestBase : public ::testing::Test {
protected:
    AssetsTestBase() {
        RegisterTestTypes();
        Events().clear();
        platform::assets::AssetCatalog catalog;
        // A failed load is reported with EXPECT because ASSERT macros return from the function and
        // cannot be used in a constructor. The test body therefore still runs after a failure
        // here.
        const std::string error = catalog.LoadFromFile(FixtureRoot() + "/catalog.json", FixtureRoot());
        EXPECT_EQ(error, "");
        assets.SetCatalog(std::move(catalog));
    }

    // Declared before assets because members are initialised in declaration order: the world must
    // exist by the time the asset system is looked up.
    testing_support::TestWorld world;
    platform::assets::AssetSystem& assets = platform::assets::AssetSystem::Instance();
};

}  // namespace assets_test
