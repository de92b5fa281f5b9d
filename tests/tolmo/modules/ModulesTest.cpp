// Module parts and their life cycle, their registration in a module's container, and the controller that
// loads modules from their scenes and shows and hides them by name.
#include <gtest/gtest.h>

#include <optional>

#include "platform/assets/AssetCatalog.h"
#include "platform/assets/AssetSystem.h"
#include "platform/di/SignalBus.h"
#include "platform/engine/GameObject.h"
#include "platform/rx/Subject.h"
#include "support/Checks.h"
#include "tolmo/flow/FlowFixture.h"
#include "tolmo/modules/BaseModule.h"
#include "tolmo/modules/ModuleCommands.h"
#include "tolmo/modules/ModuleOperations.h"
#include "tolmo/modules/ModulePart.h"
#include "tolmo/modules/ModuleView.h"
#include "tolmo/modules/ModulesController.h"
#include "tolmo/modules/PrefabModuleInstaller.h"
#include "tolmo/modules/SceneContext.h"

namespace {

using namespace Tolmo::Modules;
using platform::engine::GameObject;

// Tests module parts first alone on bare game objects and then as the controller loads them. A
// build scene or a template creates a context and the parts beside it; the context registers them
// as one record holding a module, a view and an interface part, and the controller announces the
// module. The controller fixture writes those announcements to one log, so that a test can compare
// the whole order of events. Loaded parts must be destroyed before the world's container, because
// their own containers are children of it. This interface stands for what other code would ask a
// module for without knowing its class.
class ITestApi {
public:
    virtual ~ITestApi() = default;
    virtual int Answer() const = 0;
};

// Keeps a log of its life cycle. The show and hide entries are written before the base class runs
// and the init entry after it, so an entry does not by itself mean that the base has finished.
class TestModule final : public Module, public ITestApi {
public:
    static constexpr std::string_view kTypeName = "TestModule";
    std::string_view TypeName() const override { return kTypeName; }
    int Answer() const override { return 42; }
    std::vector<std::string> log;

protected:
    void OnInit() override {
        Module::OnInit();
        log.push_back("init");
    }
    void OnShow() override {
        log.push_back("show");
        Module::OnShow();
    }
    void OnHide() override {
        log.push_back("hide");
        Module::OnHide();
    }
    void BindInherited(platform::di::DiContainer& c) override {
        // Binds this very object, under its class and under the interface, so the container hands
        // out the existing component and creates nothing.
        c.BindInterfacesAndSelfTo<TestModule, ITestApi>().FromInstance(*this);
    }
};

// A second module under another name, used to put two modules into one container. Unlike the test
// module it gives just the name constant and leaves the rest to its base.
class OtherModule final : public ModulePart<OtherModule, Module> {
public:
    static constexpr std::string_view kTypeName = "OtherModule";
};

// Naming the module type in the base gives the view a typed link to its module, which is filled in
// at registration.
class TestView final : public ModulePart<TestView, ModuleView<TestModule>> {
public:
    static constexpr std::string_view kTypeName = "TestView";
};

// A part of none of the three kinds.
class OddPart final : public BaseModule {
public:
    std::string_view TypeName() const override { return "OddPart"; }
    // A value outside the three known kinds, so registration finds no match for it and has to take
    // its error path.
    ModuleBaseClass BaseClass() const override { return static_cast<ModuleBaseClass>(9); }

protected:
    void BindBase(platform::di::DiContainer&) override {}
    void BindBaseWithId(platform::di::DiContainer&, const std::string&) override {}
    void BindInherited(platform::di::DiContainer&) override {}
};

// Refuses at the first question, so the controller returns no operation at all.
class RefusingValidator final : public ModuleShowValidator {
public:
    bool CanShow(const BaseModule::AbstractArgs*) override { return false; }
};

TEST(ModuleTest, AModuleWithoutInterfaceCompletesItsRequestsWithinTheCalls) {
    testing_support::TestWorld world;
    auto& object = GameObject::Create("M");
    auto& module = object.AddComponent<TestModule>();
    auto& environment = GameObject::Create("Environment");
    // Set before the injection, because that is when the part switches its environment off.
    module._environment = &environment;
    world.Container().BindSignalBus();  // every module part is given the bus
    platform::assets::InjectGameObject(object, world.Container());
    EXPECT_EQ(module.CurrentSubscriptionStage(), Tolmo::UI::SubscriptionStage::Inactive);
    EXPECT_FALSE(environment.ActiveSelf()) << "the environment is off until shown";

    // Empty until the callback runs, so a call that never came is not mistaken for a failed load.
    // No frame is run before the check, which proves the answer came within the call.
    std::optional<bool> loaded;
    std::vector<bool> loading;
    auto watch = module.LoadingAssets().Subscribe([&](bool value) { loading.push_back(value); });
    auto args = std::make_shared<BaseModule::AbstractArgs>();
    module.LoadAssets(args, [&](bool result, BaseModule&) { loaded = result; });
    EXPECT_EQ(loaded, true);
    EXPECT_EQ(loading, (std::vector<bool>{false, true, false}))
        << "the flag rises with the request and drops once answered";

    std::optional<bool> showedWhenCalledBack;
    // Records the flag from inside the callback: code called back by a show must not expect the
    // module to read as shown yet.
    module.Show([&] { showedWhenCalledBack = module.IsShowed().Value(); });
    EXPECT_EQ(showedWhenCalledBack, false) << "the show reports before IsShowed turns true";
    EXPECT_TRUE(module.IsShowed().Value());
    EXPECT_TRUE(environment.ActiveSelf());

    platform::rx::Subject<int> values;
    int heardWhileShown = 0, heardInactive = 0;
    // With no stage given, the subscription belongs to the current one, here the shown stage.
    // Naming the Inactive stage makes the other outlive the hide. Of the values 1, 2 and 3, the
    // first listener hears only 1 and the second hears 1 and 2.
    module.Subscribe(values, [&](int) { ++heardWhileShown; });
    module.Subscribe(
        values, [&](int) { ++heardInactive; }, Tolmo::UI::SubscriptionStage::Inactive);
    values.OnNext(1);
    module.Hide();
    values.OnNext(2);
    EXPECT_EQ(heardWhileShown, 1) << "subscriptions made while shown end at the hide";
    EXPECT_EQ(heardInactive, 2);
    // The arguments given with the asset request are held only until the hide.
    EXPECT_EQ(module.BaseArgs(), nullptr);
    EXPECT_FALSE(environment.ActiveSelf());
    EXPECT_EQ(module.log, (std::vector<std::string>{"init", "show", "hide"}));

    platform::engine::Object::DestroyImmediate(object);
    values.OnNext(3);
    EXPECT_EQ(heardInactive, 2) << "the Inactive ones end with the part";
}

TEST(ModuleTest, APartIsFoundAsItsKindByNameAsItselfAndThroughItsInterfaces) {
    testing_support::TestWorld world;
    auto& module = GameObject::Create("M").AddComponent<TestModule>();
    platform::di::DiContainer& c = world.Container();
    // Called directly on the world's container, with no context involved, to show which bindings
    // the part itself makes: by kind, by kind and name, by class and by interface.
    module.InstallBindings(c);
    EXPECT_EQ(&c.Resolve<Module>(), &module);
    EXPECT_EQ(&c.ResolveId<Module>("TestModule"), &module);
    EXPECT_EQ(&c.Resolve<TestModule>(), &module);
    EXPECT_EQ(c.Resolve<ITestApi>().Answer(), 42);
    EXPECT_EQ(module.Container(), &c);
    platform::engine::Object::DestroyImmediate(module.GetGameObject());  // before the container goes
}

TEST(ModuleTest, ASceneContextWithoutAParentContainerIsAWiringFault) {
    testing_support::TestWorld world;
    // The failure comes from adding the component alone. A context needs its parent set, as the
    // scene builders of the controller fixture do right after adding one.
    EXPECT_CHECK_FAILS(world.Logs(), GameObject::Create("SceneContext").AddComponent<SceneContext>(),
                       "has no parent container");
}

TEST(ModuleTest, ARecordWhosePartsWereDestroyedReadsAsEmptyAndASecondOfOneNameIsRefused) {
    testing_support::TestWorld world;
    auto& first = GameObject::Create("M").AddComponent<TestModule>();
    auto& view = GameObject::Create("V").AddComponent<TestView>();
    auto& second = GameObject::Create("M2").AddComponent<TestModule>();
    ModulesContainer modules;
    Container record;
    record.Module = &first;
    record.View = &view;
    ASSERT_TRUE(modules.Add(record));
    // A different object with the same type name: it is the name that must be unique in the list,
    // not the instance.
    Container again;
    again.Module = &second;
    EXPECT_FALSE(modules.Add(again)) << "refused, not thrown inside a frame";
    EXPECT_TRUE(world.Logs().Contains(platform::engine::LogLevel::Error, "already loaded"));
    EXPECT_EQ(modules.ModuleContainersCount(), 1u);

    // Shown first so that it would count as the active module. Otherwise finding no active module
    // after the destruction would prove nothing.
    first.Show(nullptr);
    platform::engine::Object::DestroyImmediate(view.GetGameObject());
    platform::engine::Object::DestroyImmediate(first.GetGameObject());
    // The record itself stays in the list after its parts are gone, so whoever walks the records
    // must expect empty references.
    EXPECT_EQ(modules.Containers().front().View.Get(), nullptr);
    EXPECT_EQ(modules.TryGetModule("TestModule"), nullptr);
    EXPECT_EQ(modules.GetActiveModule(), nullptr);
    EXPECT_TRUE(modules.GetModulesRealisation<ITestApi>().empty());
}

// Sets up one configuration, two scenes to load from and a log of the controller's events. The
// configuration's default load mode leaves the module out of the start and unloads it on hide.
class ModulesControllerTest : public flow_testing::FlowFixture {
protected:
    ModulesControllerTest() {
        // Must equal the type name of the module in the scene, as the controller finds both the
        // configuration and the loaded module by name.
        config.m_name = "TestModule";
        config.m_scenes = {{platform::engine::LoadSceneMode::Additive, "TestModuleScene"}};
        // The shared list holds a pointer to a member of this fixture, so the destructor has to
        // empty it.
        loaderConfigs.m_configs.push_back(&config);
        auto& c = world.Container();
        controller = &c.Resolve<ModulesController>();
        world.Engine().Scenes().SetBuildScenes(
            {{"Start", {}},
             {"TestModuleScene",
              [&c](platform::engine::Scene) {
                  auto& context = GameObject::Create("SceneContext");
                  context.AddComponent<SceneContext>().SetParentContainer(c);
                  GameObject::Create("Module").AddComponent<TestModule>();
              }},
             {"CrowdedScene", [&c](platform::engine::Scene) {
                  // The odd part and the view sit under the same root as the first module, and the
                  // second module stands on a root of its own. One context gathers them all, which
                  // lets one scene test an unknown kind and a surplus module together.
                  auto& context = GameObject::Create("SceneContext");
                  context.AddComponent<SceneContext>().SetParentContainer(c);
                  auto& root = GameObject::Create("Parts");
                  GameObject::Create("Odd", &root.GetTransform()).AddComponent<OddPart>();
                  GameObject::Create("View", &root.GetTransform()).AddComponent<TestView>();
                  root.AddComponent<TestModule>();
                  GameObject::Create("Second").AddComponent<OtherModule>();
              }}});
        // Loads the empty start scene, so the module scenes are later added beside one that is
        // already there.
        world.Engine().Scenes().LoadScene(0, platform::engine::LoadSceneMode::Additive);
        added = controller->ModuleAddedEvent().Subscribe(
            [this](Module& m) { log.push_back("added " + std::string(m.TypeName())); });
        removed = controller->ModuleRemoveEvent().Subscribe(
            [this](Module& m) { log.push_back("removed " + std::string(m.TypeName())); });
        showed = controller->OnModuleShowEvent().Subscribe([this](Module&) { log.push_back("shown"); });
        hidden = controller->OnModuleHideEvent().Subscribe([this](Module&) { log.push_back("hidden"); });
    }
    ~ModulesControllerTest() override {
        // The module's scene context is a child of the fixture's container: it goes first.
        for (const char* name : {"TestModuleScene", "CrowdedScene"}) {
            auto scene = world.Engine().Scenes().GetSceneByName(name);
            for (auto* root : scene.GetRootGameObjects()) platform::engine::Object::DestroyImmediate(*root);
        }
        // Modules built from a template belong to neither scene above, so they are destroyed here.
        // A reference reads as empty if the test has already unloaded its object.
        for (auto& instance : instances) {
            if (instance) platform::engine::Object::DestroyImmediate(*instance);
        }
        loaderConfigs.m_configs.clear();
    }

    LoadingModuleConfig config;
    ModulesController* controller = nullptr;
    std::vector<platform::engine::Ref<GameObject>> instances;
    std::vector<std::string> log;
    platform::engine::Connection added, removed, showed, hidden;
};

TEST_F(ModulesControllerTest, AtStartOnlyModulesMarkedLoadOnStartAreLoaded) {
    auto sequence = controller->GetModulesLoader(true);
    // The configuration still has its default mode, so this sequence completes without loading a
    // module.
    sequence->Execute();
    ASSERT_TRUE(world.RunUntil([&] { return sequence->IsCompleted(); }, 10));
    EXPECT_EQ(controller->Container().ModuleContainersCount(), 0u);

    // The stored user has 500 coins, the one in memory none: a module loaded by the next sequence must
    // already see the stored record, so the holders load before the modules.
    user->SetCoinsCount(500);
    user->Save();
    // Clears the value in memory after saving, so that 500 can only come back from the stored
    // record.
    user->SetCoinsCount(0);
    std::optional<double> coinsWhenLoaded;
    // Reads the coins at the moment the module is added; a look after the sequence would pass even
    // if the record were loaded last.
    auto probe = controller->ModuleAddedEvent().Subscribe([&](Module&) { coinsWhenLoaded = user->CoinsCount(); });
    config.m_loadMode = LoadingModuleConfig::Mode::All;
    // A new sequence is requested after the mode has changed, as the first one has already run.
    auto again = controller->GetModulesLoader(true);
    again->Execute();
    ASSERT_TRUE(world.RunUntil([&] { return again->IsCompleted(); }, 10));
    ASSERT_NE(controller->Container().TryGetModule("TestModule"), nullptr);
    EXPECT_EQ(log, std::vector<std::string>{"added TestModule"});
    EXPECT_EQ(coinsWhenLoaded, 500.0) << "the record holders were loaded first";
}

TEST_F(ModulesControllerTest, ShowingByNameLoadsTheModuleAtTheEndOfTheFrameAndHidingUnloadsIt) {
    std::vector<std::string> signalled;
    auto subscription =
        signals->Subscribe<ShowModuleSignal>([&](const ShowModuleSignal& s) { signalled.push_back(s.ModuleName); });
    // Showing an unknown name returns null and sends no signal, so a caller has to check the
    // result before using the operation.
    EXPECT_EQ(controller->TryShowModule("NoSuchModule"), nullptr);
    EXPECT_TRUE(signalled.empty()) << "an unknown name does nothing";

    auto operation = controller->TryShowModule("TestModule");
    ASSERT_NE(operation, nullptr);
    // The signal goes out within the call, before the module is loaded, so its listeners cannot
    // count on finding the module yet.
    EXPECT_EQ(signalled, std::vector<std::string>{"TestModule"});
    EXPECT_FALSE(operation->IsCompleted());
    ASSERT_TRUE(world.RunUntil([&] { return operation->IsCompleted(); }, 10));
    Module* module = controller->Container().TryGetModule("TestModule");
    ASSERT_NE(module, nullptr);
    EXPECT_TRUE(module->IsShowed().Value());
    EXPECT_EQ(log, (std::vector<std::string>{"added TestModule", "shown"}));
    EXPECT_EQ(controller->Container().GetActiveModule(), module);

    auto hide = controller->HideModule("TestModule");
    ASSERT_TRUE(world.RunUntil([&] { return hide->IsCompleted(); }, 10));
    // The hide reports before the scene is fully unloaded, so two more frames pass before the
    // removal is expected in the log. From then on the module pointer above is no longer valid.
    world.RunFrames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"added TestModule", "shown", "hidden", "removed TestModule"}))
        << "UnloadOnHide unloads the scene, whose container takes the module off the controller";
    EXPECT_EQ(controller->Container().ModuleContainersCount(), 0u);
    // Hiding by name throws when the module is not loaded, unlike showing, which returns null for
    // a name it does not know.
    EXPECT_THROW(controller->HideModule("TestModule"), std::out_of_range);
}

TEST_F(ModulesControllerTest, ASceneLoadCompletesOnItsOwnSceneNotOnAnotherLoadedMeanwhile) {
    auto& scenes = world.Engine().Scenes();
    // Begun before the command, so another scene finishes loading while the command waits. A
    // command that listened for just any loaded scene would complete on this one.
    ASSERT_NE(scenes.LoadSceneAsync("Start", platform::engine::LoadSceneMode::Additive), nullptr);
    auto command = std::make_shared<LoadSceneCommand>(
        world.Container().Resolve<SceneContextLoader>(),
        SceneLoadingSettings{platform::engine::LoadSceneMode::Additive, "TestModuleScene"});
    // One entry per report: a single true shows both that the command's own scene was ready and
    // that it reported once.
    std::vector<bool> ownSceneLoadedAtReport;
    auto connection = command->Completed().Subscribe([&](Tolmo::Boot::ICommand&, bool) {
        ownSceneLoadedAtReport.push_back(scenes.GetSceneByName("TestModuleScene").IsLoaded());
    });
    command->Execute();
    ASSERT_TRUE(world.RunUntil([&] { return command->IsCompleted(); }, 20));
    EXPECT_EQ(ownSceneLoadedAtReport, std::vector<bool>{true});
}

TEST_F(ModulesControllerTest, AValidatorMayRefuseAShow) {
    RefusingValidator validator;
    config.m_validator = &validator;
    EXPECT_EQ(controller->TryShowModule("TestModule"), nullptr);
    // A few frames without a log entry show that the refused request left nothing queued.
    world.RunFrames(3);
    EXPECT_TRUE(log.empty());
}

TEST_F(ModulesControllerTest, PartsOfNoKnownKindAreLoggedAndTheOthersStillRegister) {
    config.m_scenes = {{platform::engine::LoadSceneMode::Additive, "CrowdedScene"}};
    // The loader takes only modules marked for the start, so the mode has to include it for the
    // crowded scene to be loaded.
    config.m_loadMode = LoadingModuleConfig::Mode::All;
    auto load = controller->GetModulesLoader(true);
    load->Execute();
    ASSERT_TRUE(world.RunUntil([&] { return load->IsCompleted(); }, 10));
    EXPECT_TRUE(world.Logs().Contains(platform::engine::LogLevel::Error, "Unknown base type for "));
    EXPECT_TRUE(world.Logs().Contains(platform::engine::LogLevel::Error, "OddPart"));
    EXPECT_TRUE(world.Logs().Contains(platform::engine::LogLevel::Error, "Found many modules for "))
        << "two modules in one container";
    // The surplus module is logged and left out instead of making the load fail, so one record
    // remains.
    ASSERT_EQ(controller->Container().ModuleContainersCount(), 1u) << "the first one is taken";
    const auto& record = controller->Container().Containers().front();
    EXPECT_EQ(record.Module->TypeName(), "TestModule");
    ASSERT_NE(record.View.Get(), nullptr) << "the view was registered despite the odd part";
    // The view's own link must lead to the same object as the record, or the view would work with
    // a module the controller does not know.
    EXPECT_EQ(static_cast<TestView*>(record.View.Get())->Module(), record.Module.Get());
    EXPECT_EQ(record.Ui.Get(), nullptr);
}

TEST_F(ModulesControllerTest, AConfigurationWithATemplateAndScenesLoadsOnlyTheTemplate) {
    constexpr const char* kKey = "e0e0e0e0e0e0e0e0e0e0e0e0e0e0e0e1";
    // The builder makes a root with its own installer, so the module gets an object context
    // instead of the scene's.
    platform::assets::AssetSystem::Instance().Catalog().RegisterTemplateBuilder(
        kKey, [](platform::engine::Transform* parent) -> GameObject& {
            auto& root = GameObject::Create("TemplateModule", parent);
            root.AddComponent<PrefabModuleInstaller>();
            root.AddComponent<TestModule>();
            return root;
        });
    // The scene list from the fixture stays in place, so both sources are set and the controller
    // has to choose between them.
    config.m_moduleRef = ModuleAssetReference(kKey);
    auto show = controller->TryShowModule("TestModule");
    ASSERT_TRUE(world.RunUntil([&] { return show->IsCompleted(); }, 20));
    Module* module = controller->Container().TryGetModule("TestModule");
    ASSERT_NE(module, nullptr);
    // Noted for the destructor, which would not find this object through the scenes if a later
    // assertion ended the test early.
    instances.emplace_back(&module->GetGameObject());
    EXPECT_EQ(module->GetGameObject().Name(), "TemplateModule");
    EXPECT_FALSE(world.Engine().Scenes().GetSceneByName("TestModuleScene").IsLoaded());
    EXPECT_NE(dynamic_cast<ObjectContext*>(module->Context()), nullptr);

    auto hide = controller->HideModule(*module);
    ASSERT_TRUE(world.RunUntil([&] { return hide->IsCompleted(); }, 20));
    // Unloading goes on after the hide has reported; these frames let the container be disposed of
    // and the template be released.
    world.RunFrames(2);
    EXPECT_EQ(log.back(), "removed TestModule") << "unloading disposes the container, which takes the module off";
    EXPECT_FALSE(config.m_moduleRef.IsValid()) << "the template was released";
}

}  // namespace
