/*
 * Drives the boot by hand from the start scene to the main scene and checks the loading screen,
 * splash, camera and scenes on the way. Boot installs a project context with one manual waiter and
 * two manual sub-loaders, loads the start scene and keeps pointers to these parts. The loader
 * waits for the waiter first and for the sub-loaders after it, so a test finishes them in that
 * order and runs frames in between to let the loader move on.
 */
#include <gtest/gtest.h>

#include "platform/engine/ui/Slider.h"
#include "platform/engine/ui/Text.h"
#include "support/TestWorld.h"
#include "tolmo/boot/CoreInstaller.h"
#include "tolmo/boot/StartScene.h"

using namespace Tolmo::Boot;
using namespace platform::engine;
using testing_support::TestWorld;

namespace {

class ManualWaiter final : public AbstractWaiter {
public:
    int Order() const override { return 0; }
    void Finish() { Complete(true); }
    bool started = false;

protected:
    void Execute() override { started = true; }
};

class ManualSubLoader final : public IAppSubLoader {
public:
    void Inject(platform::di::DiContainer& c) { m_actions = &c.Resolve<ActionCommand::Factory>(); }
    const platform::rx::IReadOnlyReactiveProperty<float>& LoadingProgress() const override { return progress; }
    std::shared_ptr<AbstractCommand> GetLoader() override {
        // Executing the command only stores its callback, so the command stays open until a test
        // calls finish. Before that finish is empty, and calling it would throw
        // std::bad_function_call.
        return m_actions->Create([this](std::function<void(bool)> done) { finish = std::move(done); });
    }
    platform::rx::ReactiveProperty<float> progress{0.0f};
    std::function<void(bool)> finish;

private:
    ActionCommand::Factory* m_actions = nullptr;
};

class TestBindings final : public platform::di::Installer {
public:
    explicit TestBindings(TestWorld& w) : world(w) {}
    void InstallBindings() override {
        auto& c = Container();
        c.Bind<platform::store::IKeyValueStore>().FromInstance(world.Store());
        // Bound under both types, so that Boot can resolve the same waiter that the loader works
        // with.
        c.BindInterfacesAndSelfTo<ManualWaiter, IWaiter>().AsSingle();
        // Two separate bindings give two instances, so that each can have its own progress;
        // ResolveAll returns both.
        c.Bind<IAppSubLoader>().To<ManualSubLoader>().AsCached();
        c.Bind<IAppSubLoader>().To<ManualSubLoader>().AsCached();
    }
    TestWorld& world;
};

class CoreLoaderTest : public ::testing::Test {
protected:
    void Boot(bool brevant, int loaders = 1) {
        logo.m_useBrevantLoadings = brevant;
        project = std::make_unique<ProjectContext>();
        bindings = std::make_unique<TestBindings>(world);
        // The list takes a plain pointer; the fixture's bindings member owns the installer and
        // keeps it alive.
        project->Lists().installers.push_back(bindings.get());
        CoreLoadingInstaller::AddHookTo(*project);
        project->Install();
        // The position in this list is the build index: Start is 0 and Main is 1, the numbers that
        // the tests use to load and look up scenes.
        world.Engine().Scenes().SetBuildScenes({
            {"Start",
             [this, loaders](Scene) {
                 for (int i = 0; i < loaders; ++i) parts.push_back(BuildStartScene(project->Container(), logo));
             }},
            {"Main", [](Scene) { GameObject::Create("level"); }},
        });
        world.Engine().Scenes().LoadScene(0);
        auto subs = project->Container().ResolveAll<IAppSubLoader>();
        for (auto* s : subs) subLoaders.push_back(static_cast<ManualSubLoader*>(s));
        waiter = &project->Container().Resolve<ManualWaiter>();
    }
    LoadingScreenController& Screen() { return *parts[0].loading; }
    // The last shown value carries over between calls, so the check also covers a jump caused by
    // what a test does between them. The 1e-6 absorbs rounding.
    void StepAndCheckMonotonic(int frames) {
        for (int i = 0; i < frames; ++i) {
            world.Step();
            EXPECT_GE(Screen().PercentValue() + 1e-6f, lastShown) << "the bar never moves back";
            lastShown = Screen().PercentValue();
        }
    }

    // Declared first and so destroyed last: the engine and the store outlive the project context
    // that uses them.
    TestWorld world;
    LoadingLogoConfig logo;
    std::unique_ptr<ProjectContext> project;
    std::unique_ptr<TestBindings> bindings;
    std::vector<StartSceneParts> parts;
    std::vector<ManualSubLoader*> subLoaders;
    ManualWaiter* waiter = nullptr;
    float lastShown = 0;
};

TEST_F(CoreLoaderTest, ProgressFollowsTheMilestonesAndTheBootEndsInTheMainScene) {
    Boot(false);
    StepAndCheckMonotonic(3);
    EXPECT_TRUE(Screen().GetGameObject().ActiveSelf());
    EXPECT_FALSE(parts[0].splash->GetGameObject().ActiveSelf()) << "no splash without branding";
    EXPECT_TRUE(waiter->started);
    EXPECT_FLOAT_EQ(Screen().Target(), 0.25f);

    StepAndCheckMonotonic(30);
    const float shownWhenWaitersEnd = Screen().PercentValue();
    waiter->Finish();
    StepAndCheckMonotonic(3);
    EXPECT_FLOAT_EQ(Screen().Target(), 0.55f);
    EXPECT_GE(Screen().PercentValue(), shownWhenWaitersEnd);

    ASSERT_EQ(subLoaders.size(), 2u);
    subLoaders[0]->progress.SetValue(0.2f);
    subLoaders[1]->progress.SetValue(0.8f);
    // The sub-loaders fill the last 0.45 by their mean progress: (0.2 + 0.8) / 2 = 0.5, so the
    // target is 0.55 + 0.225 = 0.775.
    EXPECT_FLOAT_EQ(Screen().Target(), 0.55f + 0.45f * 0.5f);
    StepAndCheckMonotonic(10);

    subLoaders[0]->finish(true);
    subLoaders[1]->finish(true);
    EXPECT_TRUE(world.RunUntil([&] { return parts[0].loader->IsBootFinished(); }, 20));
    EXPECT_FLOAT_EQ(Screen().Target(), 1.0f);
    auto& scenes = world.Engine().Scenes();
    EXPECT_TRUE(scenes.GetSceneByBuildIndex(1).IsLoaded());
    EXPECT_FALSE(scenes.GetSceneByBuildIndex(0).IsLoaded());
    EXPECT_FALSE(parts[0].camera->ActiveSelf()) << "the loading camera is switched off";
    EXPECT_TRUE(Screen().GetGameObject().ActiveSelf()) << "without branding the loading screen stays";
    EXPECT_EQ(CoreLoader::s_instance.Value(), parts[0].loader) << "the loader survives the start scene";
}

TEST_F(CoreLoaderTest, BrandedBootShowsTheSplashFirstAndHidesTheLoadingScreenAtTheEnd) {
    Boot(true);
    world.Step();
    EXPECT_TRUE(parts[0].splash->GetGameObject().ActiveSelf());
    world.RunFrames(3);
    EXPECT_FALSE(parts[0].splash->GetGameObject().ActiveSelf());
    EXPECT_TRUE(Screen().GetGameObject().ActiveSelf());
    waiter->Finish();
    // These frames let the loader execute the sub-loaders' commands, which fills in the finish
    // callbacks used next.
    world.RunFrames(2);
    for (auto* s : subLoaders) s->finish(true);
    EXPECT_TRUE(world.RunUntil([&] { return parts[0].loader->IsBootFinished(); }, 20));
    EXPECT_FALSE(Screen().GetGameObject().ActiveSelf());
    EXPECT_EQ(parts[0].loading->m_percent->GetText(), "100%");
}

TEST_F(CoreLoaderTest, ASecondLoaderDestroysItself) {
    Boot(false, 2);
    // A Ref turns false once its object is destroyed, where a raw pointer would be left dangling.
    Ref<CoreLoader> second(parts[1].loader);
    world.Step();
    EXPECT_EQ(CoreLoader::s_instance.Value(), parts[0].loader);
    EXPECT_FALSE(second);
}

TEST_F(CoreLoaderTest, AStartSceneUnloadedBySubLoadersHidesTheLoadingAtOnce) {
    Boot(false);
    waiter->Finish();
    world.RunFrames(3);
    auto& scenes = world.Engine().Scenes();
    scenes.LoadScene(1, LoadSceneMode::Additive);
    // Plays the part of sub-loaders that switch scenes themselves: the start scene is gone before
    // they report, and a single step afterwards has to end the boot.
    scenes.UnloadSceneAsync(0);
    world.Step();
    for (auto* s : subLoaders) s->finish(true);
    world.Step();
    EXPECT_TRUE(parts[0].loader->IsBootFinished());
    EXPECT_FALSE(parts[0].camera->ActiveSelf());
}

}  // namespace
