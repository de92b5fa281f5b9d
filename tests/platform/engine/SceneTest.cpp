/*
 * Loads and unloads scenes that are built by functions instead of files, and checks what survives.
 * SetUp registers two scenes with one marked object each, and a scene's place in that list is its
 * build index. The tests load them by index, step the world where an operation finishes later, and
 * compare scene handles with the number of markers destroyed.
 */
#include <gtest/gtest.h>

#include "support/TestWorld.h"

using namespace platform::engine;
using testing_support::TestWorld;

namespace {

struct Marker : Component {
    // Static, so it counts across scenes and has to be reset in SetUp.
    static inline int destroyed = 0;
    void OnDestroy() override { ++destroyed; }
};

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        Marker::destroyed = 0;
        world.Engine().Scenes().SetBuildScenes({
            {"Start", [](Scene) { GameObject::Create("loader").AddComponent<Marker>(); }},
            {"Main", [](Scene) { GameObject::Create("level").AddComponent<Marker>(); }},
        });
    }
    SceneManager& scenes() { return world.Engine().Scenes(); }
    TestWorld world;
};

TEST_F(SceneTest, AdditiveLoadCompletesOnALaterFrameAndUnloadDestroysEmbeddedObjects) {
    EXPECT_EQ(scenes().SceneCountInBuildSettings(), 2);
    Scene start = scenes().LoadScene(0);
    EXPECT_TRUE(start.IsLoaded());
    EXPECT_EQ(start.RootCount(), 1u);

    // The call only queues the work: neither the operation nor the scene is ready until the next
    // Step.
    auto load = scenes().LoadSceneAsync(1, LoadSceneMode::Additive);
    ASSERT_TRUE(load);
    EXPECT_FALSE(load->IsDone());
    EXPECT_FALSE(scenes().GetSceneByBuildIndex(1).IsLoaded());
    world.Step();
    EXPECT_TRUE(load->IsDone());
    Scene main = scenes().GetSceneByBuildIndex(1);
    EXPECT_TRUE(main.IsLoaded() && main.IsValid());
    EXPECT_EQ(main.Name(), "Main");
    EXPECT_EQ(scenes().SceneCount(), 2);

    auto unload = scenes().UnloadSceneAsync(0);
    ASSERT_TRUE(unload);
    world.Step();
    EXPECT_TRUE(unload->IsDone());
    // The handle taken before the unload stays usable and now reports that its scene is gone.
    EXPECT_FALSE(start.IsLoaded());
    EXPECT_EQ(Marker::destroyed, 1);
    // The unloaded scene was the active one, so the remaining scene takes over.
    EXPECT_EQ(scenes().GetActiveScene(), main);
    EXPECT_EQ(scenes().UnloadSceneAsync(1), nullptr) << "the last scene stays";
}

TEST_F(SceneTest, UnknownIndexGivesAnEmptySceneAndPersistentObjectsSurviveSingleLoads) {
    Scene none = scenes().GetSceneByBuildIndex(7);
    EXPECT_FALSE(none.IsValid());
    EXPECT_FALSE(none.IsLoaded());
    EXPECT_EQ(scenes().LoadSceneAsync(7), nullptr);
    EXPECT_TRUE(world.Logs().Contains(LogLevel::Error, "build index 7"));

    scenes().LoadScene(0);
    GameObject& keeper = world.Create("keeper");
    // Moves keeper out of scene 0, so the single load destroys just that scene's marker. The
    // persistent scene is not included in SceneCount.
    scenes().DontDestroyOnLoad(keeper);
    Ref<GameObject> ref(keeper);
    scenes().LoadScene(1, LoadSceneMode::Single);
    EXPECT_TRUE(ref);
    EXPECT_EQ(Marker::destroyed, 1);
    EXPECT_EQ(scenes().SceneCount(), 1);
    EXPECT_EQ(ref->Scene(), scenes().DontDestroyOnLoadScene());
}

TEST_F(SceneTest, EmbeddedObjectsWakeAfterTheSceneIsBuilt) {
    // Static because a local struct cannot use the function's ordinary locals. A result of -1
    // would mean Awake never ran, and 1 that "a" woke before "b" was created.
    static int rootsSeenInAwake = -1;
    struct Counter : Component {
        void Awake() override { rootsSeenInAwake = static_cast<int>(GetGameObject().Scene().RootCount()); }
    };
    scenes().SetBuildScenes({{"Two", [](Scene) {
                                  GameObject::Create("a").AddComponent<Counter>();
                                  GameObject::Create("b");
                              }}});
    scenes().LoadScene(0);
    EXPECT_EQ(rootsSeenInAwake, 2);
}

}  // namespace
