// The level loader over the asset system: show, reshow, replace, preload and unload, configuration-asset
// levels, and loads that take long or fail.
#include <gtest/gtest.h>

#include <map>

#include "platform/assets/AssetCatalog.h"
#include "platform/assets/AssetSystem.h"
#include "platform/assets/ConfigAsset.h"
#include "platform/engine/GameObject.h"
#include "support/TestWorld.h"
#include "tolmo/flow/configs/GameCoreConfig.h"
#include "tolmo/flow/level/LevelLoader.h"

namespace {

using namespace Tolmo::GameCore;
using Level::LevelInfo;
using Level::LevelLoader;
using Level::LevelResourceLoader;
using platform::engine::GameObject;

// What happened to the levels of one name. It is kept outside the component because the tests read
// it after the level object has been destroyed.
struct LevelLog {
    int inits = 0;
    int deinits = 0;
    Configs::LevelConfig* config = nullptr;
};
// Shared by all tests in this program run, so the fixture constructor empties it to start each
// test from zero.
std::map<std::string, LevelLog> g_levels;

// Runs the base class first and then counts. The name is set by whoever creates the component, and
// has to be set before Initialize so that the counts land under the right key.
class CountingLevel final : public LevelInfo {
public:
    std::string name;
    void Initialize(Configs::LevelConfig* config) override {
        LevelInfo::Initialize(config);
        ++g_levels[name].inits;
        g_levels[name].config = config;
    }
    void DeInitialize() override {
        LevelInfo::DeInitialize();
        ++g_levels[name].deinits;
    }
};

// Adds nothing to its base. Its own type lets a test tell, with a dynamic_cast, that the object
// from the configuration asset arrived.
class TestLevelConfig final : public Configs::LevelConfig {};

class LevelLoaderTest : public ::testing::Test {
protected:
    LevelLoaderTest() {
        g_levels.clear();
        auto& assets = platform::assets::AssetSystem::Instance();
        for (const std::string name : {"A", "B"}) {
            assets.Catalog().RegisterTemplateBuilder("Level" + name,
                                                     [this, name](platform::engine::Transform* parent) -> GameObject& {
                                                         // This runs once for each instance made, not once
                                                         // for each load: showing "A" and reshowing it gives
                                                         // 2 builds from 1 loaded asset.
                                                         ++builds[name];
                                                         auto& root = GameObject::Create("Level" + name, parent);
                                                         root.AddComponent<CountingLevel>().name = name;
                                                         return root;
                                                     });
        }
        assets.Catalog().RegisterBuilder("LevelCfg", platform::assets::AssetType::Config, [this] {
            ++builds["Cfg"];
            return platform::assets::ConfigAsset::FromObject<TestLevelConfig, Configs::LevelConfig>(
                std::make_unique<TestLevelConfig>());
        });
        // Each id gets an entry in both lists, in the same order. The loader is asked for the bare
        // id, such as "A", while the asset is registered as "LevelA".
        for (const std::string id : {"A", "B", "Cfg"}) {
            config.m_levelsConfigAddressable->Levels.emplace_back("Level" + id);
            config.m_levelsConfigAddressable->LevelInfos.push_back({id, true});
        }
        auto& c = world.Container();
        c.Bind<Configs::GameCoreConfig>().FromInstance(config);
        c.BindFactory<LevelResourceLoader::Factory>();

        auto& object = GameObject::Create("LevelLoader");
        loader = &object.AddComponent<LevelLoader>();
        auto& root = GameObject::Create("LevelRoot", &object.GetTransform());
        // The root starts switched off, so a test can see that showing a level switches it on.
        root.SetActive(false);
        loader->m_levelRoot = &root.GetTransform();
        // The fixed object stands ready for levels that come as configuration and bring no object
        // of their own. It logs under "fixed", apart from the levels built from templates.
        auto& fixed = GameObject::Create("LevelObject", &object.GetTransform());
        fixed.SetActive(false);
        auto& fixedLevel = fixed.AddComponent<CountingLevel>();
        fixedLevel.name = "fixed";
        loader->m_levelObject = &fixedLevel;
        // Injection comes last, when the bindings are made and both scene references are set.
        loader->Inject(c);
    }
    // The loader is destroyed in the destructor body, while the world, the config and the build
    // counters it depends on are still alive.
    ~LevelLoaderTest() override { platform::engine::Object::DestroyImmediate(loader->GetGameObject()); }

    // Shows a level and runs the world until the callback comes, with a limit of 10. A null result
    // is possible when the show fails, so the separate flag tells "called with null" from "not
    // called".
    LevelInfo* ShowAndWait(const std::string& id, bool reshow = false) {
        LevelInfo* shown = nullptr;
        bool called = false;
        loader->Show(
            id, [&](LevelInfo* level) { shown = level, called = true; }, reshow);
        EXPECT_TRUE(world.RunUntil([&] { return called; }, 10)) << id;
        return shown;
    }
    int Loaded(const std::string& id) { return platform::assets::AssetSystem::Instance().LoadedCount("Level" + id); }

    testing_support::TestWorld world;
    Configs::GameCoreConfig config;
    std::map<std::string, int> builds;
    LevelLoader* loader = nullptr;
};

TEST_F(LevelLoaderTest, ShowingTheShownLevelAgainKeepsItUnlessReshown) {
    LevelInfo* first = ShowAndWait("A");
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(loader->IsLevelShowed());
    EXPECT_TRUE(loader->m_levelRoot->GetGameObject().ActiveSelf());

    LevelInfo* again = nullptr;
    loader->Show(
        "A", [&](LevelInfo* level) { again = level; }, false);
    // No frame is run between the call and this check, so the callback must have been made inside
    // Show.
    EXPECT_EQ(again, first) << "called back at once with the same level";
    EXPECT_EQ(g_levels["A"].inits, 1);

    // Unlike the raw pointer, the Ref turns false when its object is destroyed, so it can be asked
    // safely afterwards.
    platform::engine::Ref<LevelInfo> old(first);
    LevelInfo* reshown = ShowAndWait("A", true);
    // Destruction takes effect at the end of a frame, so one step is needed before the old
    // instance is really gone.
    world.Step();
    EXPECT_FALSE(old) << "the old instance is destroyed";
    EXPECT_NE(reshown, nullptr);
    EXPECT_EQ(g_levels["A"].deinits, 1);
    // A reshow costs one more instance: the old one is shut down, a second is built and
    // initialised, and the loaded asset is used again.
    EXPECT_EQ(g_levels["A"].inits, 2);
    EXPECT_EQ(builds["A"], 2);
    EXPECT_EQ(Loaded("A"), 1) << "the asset is not loaded again";
}

TEST_F(LevelLoaderTest, ShowingAnotherLevelTakesDownAndUnloadsThePrevious) {
    ShowAndWait("A");
    ShowAndWait("B");
    EXPECT_EQ(g_levels["A"].deinits, 1);
    EXPECT_EQ(Loaded("A"), 0);
    EXPECT_FALSE(loader->HasLoader("A"));
    EXPECT_TRUE(loader->IsLevel("B"));
    // The observable value and the plain getter must name the same level after a replacement.
    EXPECT_EQ(loader->CurrentLevelReactive().Value().Get(), loader->CurrentLevel());
}

TEST_F(LevelLoaderTest, APreloadLeavesTheShownLevelAndMakesTheLaterShowImmediate) {
    ShowAndWait("A");
    bool loaded = false;
    loader->Load("B", [&](LevelResourceLoader*) { loaded = true; });
    ASSERT_TRUE(world.RunUntil([&] { return loaded; }, 10));
    EXPECT_TRUE(loader->IsLevel("A"));
    EXPECT_TRUE(loader->IsLevelShowed());
    // Loading alone does not initialise a level; that waits until it is shown.
    EXPECT_EQ(g_levels["B"].inits, 0);

    LevelInfo* shown = nullptr;
    // The asset is already there, so the callback must come inside this call; no frame is run
    // before the check.
    loader->Show("B", [&](LevelInfo* level) { shown = level; });
    EXPECT_NE(shown, nullptr) << "no further loading";
}

TEST_F(LevelLoaderTest, TwoLoadsOfOneIdShareOneAssetLoad) {
    std::vector<int> calls;
    loader->Load("A", [&](LevelResourceLoader*) { calls.push_back(1); });
    loader->Load("A", [&](LevelResourceLoader*) { calls.push_back(2); });
    world.RunFrames(3);
    // Both callers are answered, in the order they asked, although the asset was fetched only
    // once.
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    EXPECT_EQ(Loaded("A"), 1);
}

TEST_F(LevelLoaderTest, UnloadDuringALoadReleasesOnceTheLoadHasFinished) {
    loader->Load("A");
    // The reference is used only before the unload has finished, because the loader is removed
    // from the registry after that.
    auto& resource = loader->GetLevelResourceLoader("A");
    bool unloaded = false;
    loader->TryUnload("A", [&](LevelResourceLoader*) { unloaded = true; });
    // The state changes as soon as the unload is asked for, but the release and the callback have
    // to wait for the running load.
    EXPECT_EQ(resource.CurState().Value(), LevelResourceLoader::State::Unloading);
    EXPECT_FALSE(unloaded);
    ASSERT_TRUE(world.RunUntil([&] { return unloaded; }, 10));
    EXPECT_EQ(Loaded("A"), 0);
    EXPECT_FALSE(loader->HasLoader("A"));
    EXPECT_FALSE(loader->TryHideCurrentLevel()) << "nothing shown";
}

TEST_F(LevelLoaderTest, ALoadAskedForDuringAnUnloadLoadsAgainAfterIt) {
    // A resource loader on its own, without LevelLoader and its registry, so that only its own
    // change of states is tested.
    LevelResourceLoader resource("A", config);
    resource.Load({});
    // The unload arrives while the first load is still running, so the load asked for below has to
    // wait behind both.
    resource.Unload({});
    int calls = 0;
    bool loadedWhenCalled = false;
    resource.Load([&](LevelResourceLoader* r) {
        // The state is noted inside the callback, because checking it after the wait could not
        // show whether the call came too early.
        ++calls;
        loadedWhenCalled = r->Asset() != nullptr && r->CurState().Value() == LevelResourceLoader::State::Loaded;
    });
    // Asking for a load does not cancel the unload that is under way; the new load is remembered
    // and starts once it is done.
    EXPECT_EQ(resource.CurState().Value(), LevelResourceLoader::State::Unloading);
    world.Advance(0.5);
    EXPECT_EQ(resource.CurState().Value(), LevelResourceLoader::State::Loaded);
    EXPECT_EQ(calls, 1) << "called back once";
    EXPECT_TRUE(loadedWhenCalled) << "after the reload, not right after the unload";
    EXPECT_NE(resource.Asset(), nullptr);
    EXPECT_EQ(Loaded("A"), 1) << "released by the unload, loaded again";
}

TEST_F(LevelLoaderTest, TheLevelLoaderKeepsAReloadAskedForDuringItsUnload) {
    loader->Load("A");
    bool unloaded = false, reloaded = false;
    loader->TryUnload("A", [&](LevelResourceLoader*) { unloaded = true; });
    // Finishing the unload normally removes the loader from the registry. This request must
    // prevent that, or the reload would run in a loader that nobody can find.
    loader->Load("A", [&](LevelResourceLoader* r) { reloaded = r->Asset() != nullptr; });
    ASSERT_TRUE(world.RunUntil([&] { return reloaded; }, 100));
    EXPECT_TRUE(unloaded);
    EXPECT_TRUE(loader->HasLoader("A")) << "the loader that reloads stays registered";
    EXPECT_EQ(Loaded("A"), 1);
}

TEST_F(LevelLoaderTest, LoadsAskedForWithoutCallbacksDuringAnUnloadKeepTheLoaderUntilTheyAreDone) {
    loader->Load("A");
    loader->TryUnload("A");
    // Two requests without callbacks leave nothing to call back, so the loader has to know by
    // other means that it is still wanted.
    loader->Load("A");
    loader->Load("A");
    world.Advance(0.5);  // a retired loader freed under its running load would be read here
    EXPECT_TRUE(loader->HasLoader("A"));
    EXPECT_TRUE(loader->GetLevelResourceLoader("A").IsLoaded().Value());
    EXPECT_EQ(Loaded("A"), 1);
}

TEST_F(LevelLoaderTest, ATemplateWithoutLevelInfoFailsTheShowAndLeavesNothingBehind) {
    auto& assets = platform::assets::AssetSystem::Instance();
    assets.Catalog().RegisterTemplateBuilder("LevelBad", [](platform::engine::Transform* parent) -> GameObject& {
        return GameObject::Create("LevelBad", parent);
    });
    config.m_levelsConfigAddressable->Levels.emplace_back("LevelBad");
    config.m_levelsConfigAddressable->LevelInfos.push_back({"Bad", true});

    bool called = false;
    // Starts as a real level, so the null expected below must have been written by the callback.
    LevelInfo* shown = loader->m_levelObject;
    loader->Show("Bad", [&](LevelInfo* level) { called = true, shown = level; });
    ASSERT_TRUE(world.RunUntil([&] { return called; }, 10));
    EXPECT_EQ(shown, nullptr);
    EXPECT_FALSE(loader->IsLevelShowed());
    // The instance had already been made when the missing LevelInfo was noticed, so it has to be
    // removed from the root again.
    EXPECT_EQ(loader->m_levelRoot->ChildCount(), 0) << "what was made is destroyed";
    EXPECT_EQ(world.Logs().Count(platform::engine::LogLevel::Error), 1u);
    EXPECT_TRUE(world.Logs().Contains(platform::engine::LogLevel::Error, "'LevelBad' has no LevelInfo"))
        << world.Logs().Entries().back().message;

    // The failed show must not block the loader: the next one has to work as usual.
    ASSERT_NE(ShowAndWait("A"), nullptr);
    EXPECT_EQ(loader->m_levelRoot->ChildCount(), 1) << "the next level appears alone";
}

TEST_F(LevelLoaderTest, TheObservableLevelAgreesWithCurrentLevelAfterAHide) {
    ShowAndWait("A");
    ASSERT_NE(loader->CurrentLevel(), nullptr);
    EXPECT_TRUE(loader->TryHideCurrentLevel());
    world.Step();  // the instantiated level is destroyed at the end of the frame
    EXPECT_EQ(loader->CurrentLevel(), nullptr);
    // The getter and the observable value both have to read as empty once the destroyed level is
    // gone.
    EXPECT_EQ(loader->CurrentLevelReactive().Value().Get(), nullptr);
}

TEST_F(LevelLoaderTest, AConfigurationLevelIsAppliedToTheFixedObjectAndHiddenWithoutDeinit) {
    LevelInfo* shown = ShowAndWait("Cfg");
    // No new object is made: the callback receives the fixed level that was prepared in the scene.
    EXPECT_EQ(shown, loader->m_levelObject);
    EXPECT_TRUE(loader->m_levelObject->GetGameObject().ActiveSelf());
    // The cast shows that Initialize was given the object held by the configuration asset, not a
    // plain LevelConfig or null.
    EXPECT_NE(dynamic_cast<TestLevelConfig*>(g_levels["fixed"].config), nullptr);
    EXPECT_TRUE(loader->TryHideCurrentLevel());
    // Hiding only switches the fixed object off. It is not destroyed, which is why the check below
    // expects no DeInitialize.
    EXPECT_FALSE(loader->m_levelObject->GetGameObject().ActiveSelf());
    EXPECT_EQ(g_levels["fixed"].deinits, 0);
    EXPECT_TRUE(loader->IsLevel("Cfg")) << "hiding keeps the current id";
}

TEST_F(LevelLoaderTest, ALoadThatNeverFinishesIsReportedOnceAndStillAwaited) {
    // A latency far beyond the frames run here makes the load look endless.
    platform::assets::AssetSystem::Instance().SetLatencyFrames(1'000'000);
    loader->Load("A");
    // Stops one second short of the limit, where nothing may be reported yet. The next two seconds
    // go one past it and must bring the error.
    world.Advance(LevelResourceLoader::kStuckLoadSeconds - 1);
    EXPECT_EQ(world.Logs().Count(platform::engine::LogLevel::Error), 0u);
    world.Advance(2);
    EXPECT_TRUE(world.Logs().Contains(platform::engine::LogLevel::Error, "Level 'A' has not finished loading"));
    // Another minute of waiting must not repeat the message.
    world.Advance(60);
    EXPECT_EQ(world.Logs().Count(platform::engine::LogLevel::Error), 1u);
    // The report changes nothing else: the loader goes on waiting, so a load that is merely slow
    // can still finish.
    EXPECT_EQ(loader->GetLevelResourceLoader("A").CurState().Value(), LevelResourceLoader::State::Loading);
}

TEST_F(LevelLoaderTest, AnUnknownIdIsReportedAndNeverCallsBack) {
    bool called = false;
    // A loader is still created for the unknown id and stays in Loading, as the last check shows.
    // The error in the log is the only sign, so a caller must not count on its callback to learn
    // of the failure.
    loader->Load("nope", [&](LevelResourceLoader*) { called = true; });
    world.RunFrames(5);
    EXPECT_FALSE(called);
    EXPECT_TRUE(world.Logs().Contains(platform::engine::LogLevel::Error, "nope"));
    EXPECT_EQ(loader->GetLevelResourceLoader("nope").CurState().Value(), LevelResourceLoader::State::Loading);
}

}  // namespace
