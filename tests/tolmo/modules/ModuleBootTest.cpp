// Modules through a whole boot: the sub-loader's set-up, modules loaded from templates at start and on
// demand, their interface parts, and show and hide operations with the loading panel.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/assets/AssetCatalog.h"
#include "platform/assets/ConfigAsset.h"
#include "platform/di/SignalBus.h"
#include "platform/engine/Application.h"
#include "platform/engine/Device.h"
#include "platform/l10n/LanguageSource.h"
#include "platform/l10n/LocalizationManager.h"
#include "tolmo/modules/IModuleLoadingWaiter.h"
#include "tolmo/modules/ModulesAppSubLoader.h"
#include "tolmo/modules/ModulesWorld.h"
#include "tolmo/rewards/CoinsAwaiter.h"
#include "tolmo/ui/messageboards/LoadingPanel.h"

namespace {

using namespace modules_testing;
using Meta::UI::MessageBoards::LoadingPanel;
using platform::engine::Ref;

class ModuleBootTest : public ModulesWorld {};

TEST_F(ModuleBootTest, TwoModulesAreShownAndHiddenAndEveryPanelCommandReportsOnce) {
    Boot();
    auto* plainModule = Loaded<PlainModule>();
    ASSERT_NE(plainModule, nullptr) << "loaded at start from its template";
    EXPECT_EQ(Loaded<PanelModule>(), nullptr) << "not marked LoadOnStart: loaded by its first show";
    ASSERT_TRUE(world.RunUntil([&] { return plainModule->IsShowed().Value(); }, 120)) << "the main module shows";
    ASSERT_NE(plainModule->Context(), nullptr);

    auto show = controller->TryShowModule(std::string(PanelModule::kTypeName));
    ASSERT_TRUE(RunUntilDone(show));
    auto* panelModule = Loaded<PanelModule>();
    ASSERT_NE(panelModule, nullptr);
    EXPECT_TRUE(panelModule->IsShowed().Value());
    EXPECT_TRUE(panelModule->Dependent()) << "its interface part drives its load and show";
    // A finished show does not yet mean that its panel is up or that the loading panel has gone,
    // so both are awaited separately.
    ASSERT_TRUE(world.RunUntil([&] { return ui->IsShow(kModulePanelKey); }, 60));
    auto* modulePanel = ui->TryGetPanel<PanelModulePanel>(kModulePanelKey);
    ASSERT_NE(modulePanel, nullptr);
    EXPECT_EQ(modulePanel->Module(), panelModule) << "the panel's data carries its module";
    ASSERT_TRUE(world.RunUntil([&] { return !ui->TryGetPanel<LoadingPanel>(); }, 60)) << "the loading panel went";

    // This reference turns false once the module is destroyed, while the plain pointer would be
    // left dangling. It has to be taken before the hide starts.
    Ref<TM::Module> gone(panelModule);
    auto hide = controller->HideModule(*panelModule);
    ASSERT_TRUE(RunUntilDone(hide));
    ASSERT_TRUE(world.RunUntil([&] { return !gone && !ui->TryGetPanel(kModulePanelKey); }, 60))
        << "hidden, its panel hidden, and unloaded (UnloadOnHide)";
    EXPECT_EQ(Loaded<PanelModule>(), nullptr);

    // The first instance was unloaded, so this show has to load the template again and not just
    // reveal an existing module.
    auto again = controller->TryShowModule(std::string(PanelModule::kTypeName));
    ASSERT_TRUE(RunUntilDone(again)) << "a second show loads it afresh";
    ASSERT_TRUE(world.RunUntil([&] { return ui->IsShow(kModulePanelKey); }, 60));

    // Extra frames let a late second report arrive before the tally is read. The lower bound on
    // the count keeps the check from passing with hardly a command recorded.
    world.RunFrames(10);
    EXPECT_EQ(commands.Wrong(), std::vector<std::string>{});
    EXPECT_GE(commands.Count(), 8u);
}

TEST_F(ModuleBootTest, AHideThatShowsAPanelWhoseTemplateLoadsReportsOnceWhenTheModuleIsHidden) {
    Boot();
    auto* plainModule = Loaded<PlainModule>();
    ASSERT_TRUE(world.RunUntil([&] { return plainModule->IsShowed().Value(); }, 120));
    Ref<TM::Module> gone(plainModule);

    auto hide = controller->HideModule(*plainModule);
    std::vector<bool> reports;
    bool hiddenWhenReported = false;
    // Subscribed before a frame runs, so no report can be missed. Results are collected in a list,
    // because a single flag could not tell one report from two.
    auto connection = hide->Completed().Subscribe([&](Tolmo::Boot::ICommand&, bool result) {
        reports.push_back(result);
        // At the moment of the report the module may already be destroyed or merely hidden, and
        // both count. Testing the reference first avoids reading a module that is gone.
        hiddenWhenReported = !gone || !gone->IsShowed().Value();
    });
    // The panel is attached before the first step, so it belongs to the same hide operation, which
    // may report only after the panel's template has loaded.
    hide->AndShowPanel<LoadingPanel>();
    world.Step();
    EXPECT_TRUE(reports.empty()) << "started with nothing to run, it waits for the panel's template";
    ASSERT_TRUE(world.RunUntil([&] { return !reports.empty(); }, 60));
    // One report has arrived by now; the further frames would reveal a second.
    world.RunFrames(20);
    EXPECT_EQ(reports, std::vector<bool>{true}) << "once";
    EXPECT_TRUE(hiddenWhenReported);
    EXPECT_TRUE(ui->IsShow<LoadingPanel>());
    EXPECT_EQ(commands.Wrong(), std::vector<std::string>{});
}

TEST_F(ModuleBootTest, TheSubLoaderSetsUpLocalisationTheDisplayAndTheModuleServices) {
    auto source = platform::l10n::LanguageSource::FromCsv("Key,English [en],Deutsch [de]\nhi,Hi,Hallo\n", "terms");
    // The source and the device language must be in place before Boot, which chooses the language.
    // The device says "de-DE" and the source only has "de", so the match does not need the region.
    platform::l10n::LocalizationManager::Instance().AddSource(source);
    platform::engine::Device::SetSystemLanguage("de-DE");
    Boot();
    auto& l10n = platform::l10n::LocalizationManager::Instance();
    EXPECT_EQ(l10n.CurrentLanguage(), "Deutsch") << "the supported language matching the device's";
    EXPECT_TRUE(l10n.HasSource(TM::ModulesAppSubLoader::kLanguageParamsSource));
    EXPECT_EQ(l10n.Sources().back()->Name(), TM::ModulesAppSubLoader::kLanguageParamsSource) << "added at the end";
    EXPECT_EQ(platform::engine::QualitySettings::VSyncCount(), 0);
    EXPECT_EQ(platform::engine::Application::TargetFrameRate(), 60);
    auto& c = boot->Container();
    EXPECT_NE(c.TryResolve<TM::LoadModulePrefabCommand::Factory>(), nullptr);
    EXPECT_NE(c.TryResolve<TM::HideLoadingOperation::Factory>(), nullptr);
    EXPECT_TRUE(c.Resolve<platform::di::SignalBus>().IsSignalDeclared<Tolmo::Rewards::CoinsAwaiter>());
}

TEST_F(ModuleBootTest, TheSubLoadersProgressPassesItsMilestonesInOrder) {
    // Starts the boot directly and not through Boot, so that the progress can be watched before
    // the boot has finished.
    boot->Start();
    auto& subLoader = boot->Container().Resolve<Tolmo::Boot::IAppSubLoader>();
    std::vector<float> seen;
    auto subscription = subLoader.LoadingProgress().Subscribe([&](float v) { seen.push_back(v); });
    ASSERT_TRUE(world.RunUntil([&] { return boot->IsFinished(); }, 300));
    // Erasing the first element of an empty vector would be undefined, so the test stops here if
    // nothing was seen.
    ASSERT_FALSE(seen.empty());
    seen.erase(seen.begin());  // the value at subscription
    // The whole list is compared, so a repeated, extra or reordered milestone fails the test, not
    // just a missing one.
    EXPECT_EQ(seen, (std::vector<float>{0.45f, 0.75f, 0.95f, 1.0f}));
}

TEST_F(ModuleBootTest, ALanguageNoSourceHasAnyMoreIsNotKept) {
    auto& l10n = platform::l10n::LocalizationManager::Instance();
    auto german = platform::l10n::LanguageSource::FromCsv("Key,Deutsch [de]\nhi,Hallo\n", "old terms");
    l10n.AddSource(german);
    // German can be selected only while its source is registered. Removing the source afterwards
    // leaves a current language that no source offers, which is the state the boot has to deal
    // with.
    ASSERT_TRUE(l10n.SetCurrentLanguage("Deutsch"));
    l10n.RemoveSource(*german);
    l10n.AddSource(platform::l10n::LanguageSource::FromCsv("Key,Français [fr]\nhi,Salut\n", "terms"));
    platform::engine::Device::SetSystemLanguage("ja-JP");  // neither it nor English is supported
    Boot();
    EXPECT_EQ(l10n.CurrentLanguage(), "Français") << "the sources are re-read before the language is chosen";
}

TEST_F(ModuleBootTest, AnUnsupportedDeviceLanguageFallsBackToEnglish) {
    // German is listed first on purpose for this check: falling back to the first language of the
    // source would give Deutsch, so the result shows that English is preferred.
    platform::l10n::LocalizationManager::Instance().AddSource(
        platform::l10n::LanguageSource::FromCsv("Key,Deutsch [de],English [en]\nhi,Hallo,Hi\n", "terms"));
    platform::engine::Device::SetSystemLanguage("Klingon");
    Boot();
    EXPECT_EQ(platform::l10n::LocalizationManager::Instance().CurrentLanguage(), "English");
}

// A module that takes part in the wait for the loading screen and answers from a switch the test
// controls.
class HoldingModule final : public TM::ModulePart<HoldingModule, TM::Module, TM::IModuleLoadingWaiter> {
public:
    static constexpr std::string_view kTypeName = "HoldingModule";
    // Static because the boot creates the module from its template, and the test must set the
    // answer before an instance exists. It is shared by all tests in the process, so it has to be
    // put back after use.
    static inline bool hold = true;
    bool NeedWaitLoadingScreen() override { return hold; }
};

TEST_F(ModuleBootTest, AModuleHoldingTheLoadingScreenKeepsTheBootAtThreeQuarters) {
    constexpr const char* kHoldingKey = "d0d0d0d0d0d0d0d0d0d0d0d0d0d0d0d5";
    // Registered before the start, as the boot looks the template up by this key. The reference
    // return type hands back the created object itself and not a copy.
    platform::assets::AssetSystem::Instance().Catalog().RegisterTemplateBuilder(
        kHoldingKey, [](platform::engine::Transform * parent) -> auto& {
            auto& root = platform::engine::GameObject::Create("HoldingModule", parent);
            root.AddComponent<TM::PrefabModuleInstaller>();
            root.AddComponent<HoldingModule>();
            return root;
        });
    TM::LoadingModuleConfig holding;
    holding.m_name = std::string(HoldingModule::kTypeName);
    // Loading at start makes the module exist while the boot is still waiting, so that its answer
    // can hold the boot back.
    holding.m_loadMode = TM::LoadingModuleConfig::Mode::LoadOnStart;
    holding.m_moduleRef = TM::ModuleAssetReference(kHoldingKey);
    configs.push_back(&holding);
    HoldingModule::hold = true;
    boot->Start();
    auto& subLoader = boot->Container().Resolve<Tolmo::Boot::IAppSubLoader>();
    // Sixty frames pass with the switch on, and progress must stand still at the second of the
    // four milestones.
    world.RunFrames(60);
    EXPECT_FALSE(boot->IsFinished());
    EXPECT_FLOAT_EQ(subLoader.LoadingProgress().Value(), 0.75f);
    EXPECT_FALSE(plain.m_moduleRef.AssetGUID().empty());
    // Turning the switch off is all that happens: the boot notices by itself in later frames, so
    // it must ask the module again and not keep its first answer.
    HoldingModule::hold = false;
    ASSERT_TRUE(world.RunUntil([&] { return boot->IsFinished(); }, 120));
    EXPECT_FLOAT_EQ(subLoader.LoadingProgress().Value(), 1.0f);
    // This test starts the boot itself, so it also fills in the fixture's controller by hand.
    controller = &boot->Container().Resolve<TM::ModulesController>();
    EXPECT_NE(Loaded<PlainModule>(), nullptr) << "the main module was shown";
    // Restores the default for tests that run later in the same process.
    HoldingModule::hold = true;
}

TEST_F(ModuleBootTest, ATemplateThatCannotBeLoadedEndsTheLoadWithFalse) {
    // The main module's reference is replaced before Boot, so the failure already happens during
    // the start. The boot must still come to its end, without the module.
    plain.m_moduleRef = TM::ModuleAssetReference(kBrokenModuleKey);
    // The builder throws each time it is called, so every attempt to load the template fails and
    // not just the first.
    platform::assets::AssetSystem::Instance().Catalog().RegisterBuilder(
        kBrokenModuleKey, platform::assets::AssetType::ObjectTemplate,
        []() -> std::unique_ptr<platform::assets::Asset> { throw std::runtime_error("broken template"); });
    Boot();
    EXPECT_EQ(Loaded<PlainModule>(), nullptr);
    auto show = controller->TryShowModule(std::string(PlainModule::kTypeName));
    ASSERT_TRUE(RunUntilDone(show)) << "the show ends instead of waiting for good";
    std::vector<bool> results;
    // A second attempt must end too, with a single false. The subscription is made before frames
    // are run, so the result cannot slip by.
    auto again = controller->TryShowModule(std::string(PlainModule::kTypeName));
    auto connection = again->Completed().Subscribe([&](Tolmo::Boot::ICommand&, bool r) { results.push_back(r); });
    ASSERT_TRUE(RunUntilDone(again));
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_TRUE(world.Logs().Contains(platform::engine::LogLevel::Error, "could not be loaded"));
}

}  // namespace

namespace {

struct ShopConfig {
    int price = 0;
    // Records that the container called Inject, which the parsed data alone could not show.
    bool injected = false;
    void Inject(platform::di::DiContainer&) { injected = true; }
};

class ShopInstaller final : public TM::ScriptableModuleInstaller {
public:
    // Runs the base bindings first, then adds a text under the id "shop". Reading that text back
    // from the container proves that this installer was used.
    void InstallBindings(platform::di::DiContainer& container) override {
        ScriptableModuleInstaller::InstallBindings(container);
        container.BindInstance(std::string("installed by ShopInstaller")).WithId("shop");
    }
};

class ResourcesBootTest : public ModulesWorld {
protected:
    ResourcesBootTest() {
        // Empties the fixture's own configurations, so that whatever the boot loads in these tests
        // has to come from the resources added to the catalogue.
        configs.clear();
        main = nullptr;
        // The registered name must equal the configType of the resource, as it selects this
        // parser. A document without "price" makes at() throw.
        platform::assets::ConfigTypeRegistry::Register<ShopConfig>("ShopConfig", [](const nlohmann::json& doc) {
            auto config = std::make_unique<ShopConfig>();
            config->price = doc.at("price").get<int>();
            return config;
        });
        TM::ConfigBinders::Register<ShopConfig>("ShopConfig");
        // The configuration data names the installer by this text, so the two must match.
        TM::ModuleClassRegistry::RegisterInstaller("ShopInstaller", [] { return std::make_unique<ShopInstaller>(); });
    }
    // Adds an inline configuration to the catalogue and marks it as a resource. Add answers with
    // an error text, empty on success. A failed ASSERT here leaves only this helper, and the
    // calling test goes on.
    void AddResource(const std::string& name, const std::string& type, nlohmann::json data) {
        platform::assets::AssetEntry entry;
        entry.name = name;
        entry.type = platform::assets::AssetType::Config;
        entry.source = platform::assets::AssetSource::Inline;
        entry.data = std::move(data);
        entry.resources = true;
        entry.configType = type;
        ASSERT_EQ(platform::assets::AssetSystem::Instance().Catalog().Add(std::move(entry)), "");
    }
};

TEST_F(ResourcesBootTest, TheLoaderConfigurationAndTheExtraConfigurationsComeFromTheResources) {
    AddResource("ShopPrices", "ShopConfig", {{"price", 7}});
    // The pieces are joined by name: "configs" points to the ShopPrices resource above,
    // "installer" to the registered ShopInstaller, and "moduleRef" to the key of the plain
    // module's template. A misspelt name breaks the link.
    AddResource("LoaderConfigs", "LoaderConfigs",
                {{"mainModuleConfig", "PlainModule"},
                 {"configs",
                  {{{"name", "PlainModule"},
                    {"loadMode", "All"},
                    {"moduleRef", kPlainModuleKey},
                    {"installer", "ShopInstaller"},
                    {"configs", {"ShopPrices"}}}}}});
    AddResource("CoreLoaderConfigs", "CoreLoaderConfigs", {{"installers", nlohmann::json::array()}});
    Boot();
    auto& c = boot->Container();
    ASSERT_NE(c.TryResolve<ShopConfig>(), nullptr) << "the module configuration's asset, registered project-wide";
    EXPECT_EQ(c.Resolve<ShopConfig>().price, 7);
    // The price shows that the parser ran, and this flag that the object was also injected when it
    // was bound.
    EXPECT_TRUE(c.Resolve<ShopConfig>().injected);
    EXPECT_EQ(c.ResolveId<std::string>("shop"), "installed by ShopInstaller");
    EXPECT_NE(c.TryResolve<Tolmo::Boot::CoreLoaderConfigs>(), nullptr);
    ASSERT_NE(Loaded<PlainModule>(), nullptr) << "loaded at start and shown as the main module";
    EXPECT_TRUE(world.RunUntil([&] { return Loaded<PlainModule>()->IsShowed().Value(); }, 120));
}

TEST_F(ResourcesBootTest, AMissingLoaderConfigurationIsNamedInOneWarning) {
    struct Case {
        bool withResource;
        size_t warnings;
    };
    // The case without the resource must come first, because the resource added by the other one
    // stays in the catalogue.
    for (const Case& c : {Case{false, 1}, Case{true, 0}}) {
        SCOPED_TRACE(c.withResource ? "with the resource" : "without it");
        // Drops the messages of the round before, so the count covers one boot only.
        world.Logs().Clear();
        if (c.withResource) AddResource("LoaderConfigs", "LoaderConfigs", {{"configs", nlohmann::json::array()}});
        boot = std::make_unique<Tolmo::Boot::GameBoot>(world.Store());
        boot->AddInstaller(uiInstaller);
        boot->Start();
        ASSERT_TRUE(world.RunUntil([&] { return boot->IsFinished(); }, 600));
        size_t named = 0;
        for (const auto& entry : world.Logs().Entries()) {
            // The search includes the quotation marks, so a message about "CoreLoaderConfigs" is
            // not counted. Messages of other levels are left out as well.
            if (entry.level == platform::engine::LogLevel::Warning &&
                entry.message.find("\"LoaderConfigs\"") != std::string::npos) {
                ++named;
            }
        }
        EXPECT_EQ(named, c.warnings);
        // Destroys this boot before the next round creates another. Assigning over it would build
        // the new one while the old one still lives.
        boot.reset();
    }
}

TEST_F(ResourcesBootTest, AConfigsInstallerAmongTheResourcesIsAppended) {
    // No loader configuration names ShopPrices in this test; it is reached only through the
    // installer resource below, so resolving it proves that the installer was picked up.
    AddResource("ShopPrices", "ShopConfig", {{"price", 3}});
    AddResource("ConfigsInstaller", "ConfigsInstaller", {{"configs", {"ShopPrices"}}});
    Boot();
    ASSERT_NE(boot->Container().TryResolve<ShopConfig>(), nullptr);
    EXPECT_EQ(boot->Container().Resolve<ShopConfig>().price, 3);
}

}  // namespace
