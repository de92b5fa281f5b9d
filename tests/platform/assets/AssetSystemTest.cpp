/*
 * Exercises asset loading from catalogue lookup to release, mostly by starting a load, stepping
 * the test world's frames and reading the handle. Loads of one entry join a single operation, each
 * handle holds its own share of it, and the asset is unloaded when the last share is released.
 * Failures arrive through the same handles as results, after the exception handler has seen them.
 * The later tests cover locations by label, typed configs and the immediate loads from the
 * resources. The last two end or reset a world while work is still pending, where callbacks must
 * be dropped without being called.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "AssetTestSupport.h"
#include "platform/assets/AssetSystem.h"
#include "platform/assets/Resources.h"
#include "platform/engine/Routine.h"

namespace platform::assets {
namespace {

using assets_test::AssetsTestBase;
using engine::LogLevel;

class AssetSystemTest : public AssetsTestBase {};

TEST_F(AssetSystemTest, LoadCompletesOnTheNextFrameNeverInsideTheCall) {
    int calls = 0;
    auto handle = assets.LoadAssetAsync<TextAsset>("Hello");
    // The connection is kept in a variable because dropping it would end the subscription before
    // the load completes.
    auto completed = handle.Completed().Subscribe([&](const AsyncOperationHandle<TextAsset>& h) {
        ++calls;
        EXPECT_EQ(h.Status(), AsyncOperationStatus::Succeeded);
    });
    EXPECT_TRUE(handle.IsValid());
    // Everything up to the step shows the waiting state: the handle is valid, but its status is
    // None and its result null, so callers must not read a result straight after asking for one.
    EXPECT_FALSE(handle.IsDone());
    EXPECT_EQ(handle.Status(), AsyncOperationStatus::None);
    EXPECT_EQ(handle.Result(), nullptr);
    EXPECT_EQ(calls, 0);

    world.Step();
    ASSERT_TRUE(handle.IsDone());
    EXPECT_EQ(calls, 1);
    ASSERT_NE(handle.Result(), nullptr);
    EXPECT_EQ(handle.Result()->Text(), "hello\n");
    EXPECT_EQ(handle.Result()->Name(), "Hello");
    EXPECT_EQ(handle.Result()->Type(), AssetType::Text);
}

TEST_F(AssetSystemTest, LatencyThreeCompletesExactlyOnTheThirdFrame) {
    assets.SetLatencyFrames(3);
    auto handle = assets.LoadAssetAsync<AudioClipAsset>("Click");
    // Checking after two frames as well as after the third rules out a load that completes early.
    world.RunFrames(2);
    EXPECT_FALSE(handle.IsDone());
    world.Step();
    ASSERT_TRUE(handle.IsDone());
    EXPECT_FLOAT_EQ(handle.Result()->Length(), 0.25f);
}

// Started in a component's Update, a load still completes a frame later, not in the same frame's asset tick.
class LoadsInUpdate : public engine::Component {
public:
    void Update() override {
        // Update runs every frame. Without this guard each one would start another load and
        // overwrite the start frame that the test compares with.
        if (m_handle.IsValid()) return;
        m_startFrame = engine::Engine::Require().FrameCount();
        m_handle = AssetSystem::Instance().LoadAssetAsync<SpriteAsset>("Coin");
        // Kept as a member so that the subscription outlasts this call. The callback captures
        // this, and the connection goes away together with the component.
        m_connection = m_handle.Completed().Subscribe(
            [this](const AsyncOperationHandle<SpriteAsset>&) { m_doneFrame = engine::Engine::Require().FrameCount(); });
    }
    AsyncOperationHandle<SpriteAsset> m_handle;
    engine::Connection m_connection;
    // Frame numbers are not negative, so -1 tells a load that was never started or never completed
    // from one that was.
    int64_t m_startFrame = -1;
    int64_t m_doneFrame = -1;
};

TEST_F(AssetSystemTest, LoadStartedDuringAFrameCompletesInTheNextOne) {
    auto& loader = world.Create("Loader").AddComponent<LoadsInUpdate>();
    world.RunFrames(3);
    ASSERT_GE(loader.m_startFrame, 1);
    // A load started in frame 1 has to finish in frame 2. Equal numbers would mean that the asset
    // tick of the same frame had already picked it up.
    EXPECT_EQ(loader.m_doneFrame, loader.m_startFrame + 1);
    EXPECT_EQ(loader.m_handle.Result()->Size(), engine::Vector2(32, 16));
}

// Waits for a load inside a coroutine: co_await suspends the routine until the handle completes,
// and the result is used directly afterwards, so the load has to succeed.
class AwaitsLoad : public engine::Component {
public:
    void Start() override { StartRoutine(Run()); }
    engine::Routine Run() {
        auto handle = AssetSystem::Instance().LoadAssetAsync<ConfigAsset>("GameConfig");
        co_await handle;
        m_lives = handle.Result()->Json().at("lives").get<int>();
    }
    // Stays 0 until the routine has resumed, which tells a routine that never got past the await
    // from one that read the config's 3.
    int m_lives = 0;
};

TEST_F(AssetSystemTest, RoutinesAwaitAHandle) {
    auto& component = world.Create("Awaiter").AddComponent<AwaitsLoad>();
    world.RunFrames(3);
    EXPECT_EQ(component.m_lives, 3);
}

struct FailureCase {
    const char* what;
    // Returns the untyped base handle, so that loads of different asset types fit into one table.
    std::function<AsyncOperationHandleBase(AssetSystem&)> start;
    // Looked for both in the handle's exception text and in the error log, so it has to be part of
    // both.
    const char* fragment;
};

TEST_F(AssetSystemTest, FailuresArriveAsResultsOnTheNextFrame) {
    // Throws while the asset is being built. The load has to turn this into a failed status that
    // carries the message, instead of letting the exception escape from the world's step.
    assets.Catalog().RegisterBuilder("Exploding", AssetType::Config,
                                     []() -> std::unique_ptr<Asset> { throw std::runtime_error("boom"); });
    // The entry itself can be found and has the right kind; the load fails on the component type,
    // which nothing has registered.
    assets.Catalog().Add({.name = "BadTemplate",
                          .type = AssetType::ObjectTemplate,
                          .source = AssetSource::Inline,
                          .data = {{"components", {{{"type", "NoSuchComponent"}}}}}});
    // Asking for an existing entry as the wrong kind or config type is reported like an unknown
    // key, not as a success with a null result.
    const FailureCase cases[] = {
        {"unknown key", [](AssetSystem& a) { return a.LoadAssetAsync<ConfigAsset>("NoSuchAsset"); },
         "InvalidKeyException"},
        {"other kind", [](AssetSystem& a) { return a.LoadAssetAsync<TextAsset>("Click"); }, "InvalidKeyException"},
        {"other config type", [](AssetSystem& a) { return a.LoadAssetAsync<assets_test::OtherConfig>("GameConfig"); },
         "InvalidKeyException"},
        {"broken JSON", [](AssetSystem& a) { return a.LoadAssetAsync<ConfigAsset>("Broken"); }, "not valid JSON"},
        {"missing file", [](AssetSystem& a) { return a.LoadAssetAsync<ConfigAsset>("Missing"); }, "cannot read"},
        {"builder throws", [](AssetSystem& a) { return a.LoadAssetAsync<ConfigAsset>("Exploding"); }, "boom"},
        {"no builder", [](AssetSystem& a) { return a.LoadAssetAsync<ObjectTemplate>("Level"); }, "no builder"},
        {"bad template", [](AssetSystem& a) { return a.LoadAssetAsync<ObjectTemplate>("BadTemplate"); },
         "unknown component type 'NoSuchComponent'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Three rows expect the same InvalidKeyException text, so an error left from an earlier
        // row could otherwise satisfy the log check of a later one.
        world.Logs().Clear();
        AsyncOperationHandleBase handle = c.start(assets);
        EXPECT_FALSE(handle.IsDone());
        world.Step();
        ASSERT_TRUE(handle.IsDone());
        EXPECT_EQ(handle.Status(), AsyncOperationStatus::Failed);
        EXPECT_NE(handle.OperationException().find(c.fragment), std::string::npos) << handle.OperationException();
        // The base handle has no typed result, so it is converted to the common Asset type before
        // asking.
        EXPECT_EQ(handle.Convert<Asset>().Result(), nullptr);
        EXPECT_TRUE(world.Logs().Contains(LogLevel::Error, c.fragment)) << "the default handler logs";
        // Checked before the release: a failed load leaves no loaded reference behind, yet its
        // handle still has a share to give back.
        EXPECT_EQ(assets.LoadedCount(handle.DebugName()), 0);
        EXPECT_TRUE(assets.Release(handle)) << "a failed handle is still released once";
    }
}

TEST_F(AssetSystemTest, KeysThatLookLikePathsNeverReachTheFileSystem) {
    std::vector<std::string> reads;
    // Stands in for the disk and answers every path with the same text, so any key that reached it
    // would succeed and leave its path in the list.
    assets.SetFileReader([&](const std::filesystem::path& path) -> std::optional<std::string> {
        reads.push_back(path.string());
        return "read";
    });
    auto known = assets.LoadAssetAsync<TextAsset>("Hello");
    auto escape = assets.LoadAssetAsync<TextAsset>("../../etc/passwd");
    // Names the relative path of a file that the catalogue does use, which shows that keys are
    // matched with entries and not joined to the root folder.
    auto relative = assets.LoadAssetAsync<TextAsset>("text/hello.txt");
    auto absolute = assets.LoadAssetAsync<Asset>(assets_test::FixtureRoot() + "/text/hello.txt");
    world.Step();

    // Comparing the whole list proves both that the known entry was read once, from its catalogue
    // path, and that the three other keys caused no read.
    EXPECT_EQ(reads, (std::vector<std::string>{assets_test::FixtureRoot() + "/text/hello.txt"}));
    EXPECT_EQ(known.Result()->Text(), "read");
    for (const auto* h : {&escape, &relative}) EXPECT_EQ(h->Status(), AsyncOperationStatus::Failed);
    EXPECT_EQ(absolute.Status(), AsyncOperationStatus::Failed);
    EXPECT_NE(escape.OperationException().find("InvalidKeyException"), std::string::npos);
}

TEST_F(AssetSystemTest, LoadsOfOneAssetShareItAndCountReferences) {
    auto byName = assets.LoadAssetAsync<ConfigAsset>("GameConfig");
    // The same entry is asked for by its name and by its key. Both count on one reference count,
    // which is 2 while the load is still in flight.
    auto byKey = assets.LoadAssetAsync<ConfigAsset>(assets_test::kGameConfigKey);
    EXPECT_EQ(assets.LoadedCount("GameConfig"), 2);
    // The id belongs to the shared operation, while equality of handles compares the shares, so
    // two handles may have equal ids and still be different.
    EXPECT_EQ(byName.Id(), byKey.Id()) << "the second load joins the first";
    EXPECT_FALSE(byName == byKey) << "but each has its own share";
    world.Step();
    ASSERT_NE(byName.Result(), nullptr);
    EXPECT_EQ(byName.Result(), byKey.Result());

    // No frame is stepped here: a load of something already loaded is complete when the call
    // returns, and it still adds a share, the third.
    auto cached = assets.LoadAssetAsync<Asset>("GameConfig");
    EXPECT_TRUE(cached.IsDone()) << "a loaded asset is there at once";
    EXPECT_EQ(cached.Result(), byName.Result());
    int calledAtOnce = 0;
    // Subscribing to a completed handle calls back from within Subscribe, so code that subscribes
    // must be ready for the callback before the connection has been assigned.
    auto atOnce = cached.Completed().Subscribe([&](const auto&) { ++calledAtOnce; });
    EXPECT_EQ(calledAtOnce, 1);
    EXPECT_FALSE(atOnce.Connected()) << "called already: nothing left to disconnect";
    EXPECT_EQ(assets.LoadedCount(assets_test::kGameConfigKey), 3);

    EXPECT_TRUE(assets.Release(byName));
    // Releasing makes this handle invalid and its result null, while the other handles of the same
    // asset keep theirs.
    EXPECT_FALSE(byName.IsValid());
    EXPECT_EQ(byName.Result(), nullptr);
    EXPECT_NE(byKey.Result(), nullptr);
    EXPECT_EQ(assets.LoadedCount("GameConfig"), 2);
    // The repeated release must leave the count at 2. If it took another share, the asset could be
    // unloaded while the remaining handles still use it.
    EXPECT_FALSE(assets.Release(byName)) << "a share is released once";
    EXPECT_TRUE(world.Logs().Contains(LogLevel::Warning, "already released"));
    EXPECT_EQ(assets.LoadedCount("GameConfig"), 2);

    assets.Release(byKey);
    assets.Release(cached);
    // The count went 3, 2, 1, 0 over three releases, and reaching 0 is what unloads the asset.
    EXPECT_EQ(assets.LoadedCount("GameConfig"), 0);
    EXPECT_TRUE(assets.LoadedAssets().empty());

    auto again = assets.LoadAssetAsync<ConfigAsset>("GameConfig");
    EXPECT_FALSE(again.IsDone()) << "unloaded: loads anew";
    world.Step();
    EXPECT_TRUE(again.IsDone());
}

// A cancelled load is neither a success nor a failure: the handle stays not done and its callback
// is not called. The two frames outlast the default latency of one.
TEST_F(AssetSystemTest, ReleasingTheLastShareInFlightCancelsTheLoad) {
    int calls = 0;
    auto handle = assets.LoadAssetAsync<ConfigAsset>("GameConfig");
    auto completed = handle.Completed().Subscribe([&](const auto&) { ++calls; });
    assets.Release(handle);
    world.RunFrames(2);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(handle.IsDone());
    EXPECT_EQ(assets.LoadedCount("GameConfig"), 0);
    EXPECT_EQ(assets.PendingCount(), 0u);
}

TEST_F(AssetSystemTest, CompletedSubscriptionsEndWithTheirConnection) {
    auto handle = assets.LoadAssetAsync<ConfigAsset>("GameConfig");
    std::vector<std::string> calls;
    // Declared ahead of the first callback, which captures it by reference, and assigned before
    // the step that runs that callback.
    engine::Connection later;
    engine::Connection first = handle.Completed().Subscribe([&](const auto&) {
        calls.push_back("first");
        later.Disconnect();  // unsubscribing during the completion still counts
    });
    later = handle.Completed().Subscribe([&](const auto&) { calls.push_back("later"); });
    {
        // The inner block destroys this connection before the load completes, which is enough to
        // end the subscription without an explicit Disconnect.
        engine::Connection scoped = handle.Completed().Subscribe([&](const auto&) { calls.push_back("scoped"); });
    }
    engine::Connection kept = handle.Completed().Subscribe([&](const auto&) { calls.push_back("kept"); });
    world.Step();
    // Callbacks run in the order they were subscribed. The first one removes the second before its
    // turn, the third ended with its block, and the fourth still runs.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "kept"}));
}

TEST_F(AssetSystemTest, TheExceptionHandlerSeesFailuresBeforeTheirCallbacks) {
    std::vector<std::string> order;
    // Setting a handler replaces the default one, which writes the error log, and returns whatever
    // was set before. An empty function stands for the default.
    auto previous = assets.SetExceptionHandler([&](const AsyncOperationHandleBase& h, const std::string& message) {
        order.push_back("handler:" + h.DebugName());
        EXPECT_NE(message.find("InvalidKeyException"), std::string::npos);
    });
    EXPECT_FALSE(previous) << "the default handler";
    auto handle = assets.LoadAssetAsync<ConfigAsset>("Nope");
    auto completed = handle.Completed().Subscribe([&](const auto&) { order.push_back("completed"); });
    world.Step();
    // The handler comes first, so by the time a callback reacts to the failure, the error has
    // already been reported.
    EXPECT_EQ(order, (std::vector<std::string>{"handler:Nope", "completed"}));
    EXPECT_EQ(world.Logs().Count(LogLevel::Error), 0u) << "the replaced handler does not log";
}

TEST_F(AssetSystemTest, LocationsByLabelInCatalogueOrder) {
    auto preload = assets.LoadResourceLocationsAsync("Preload");
    // A label nobody carries succeeds with an empty list, unlike an unknown key, which fails.
    // Callers can therefore loop over the result without treating this as an error.
    auto none = assets.LoadResourceLocationsAsync("NoSuchLabel");
    EXPECT_FALSE(preload.IsDone());
    world.Step();
    ASSERT_EQ(preload.Status(), AsyncOperationStatus::Succeeded);
    const ResourceLocations& locations = *preload.Result();
    // Fatal, because the lines below index the list up to its third entry.
    ASSERT_EQ(locations.size(), 3u);
    EXPECT_EQ(locations[0].primaryKey, assets_test::kPanelKey);
    EXPECT_EQ(locations[0].resourceType, AssetType::ObjectTemplate);
    EXPECT_EQ(locations[0].internalId, "templates/panel.json");
    EXPECT_EQ(locations[1].resourceType, AssetType::Config);
    EXPECT_EQ(locations[2].primaryKey, "Click");
    EXPECT_EQ(locations[2].resourceType, AssetType::AudioClip);
    EXPECT_EQ(none.Status(), AsyncOperationStatus::Succeeded);
    EXPECT_TRUE(none.Result()->empty());

    // What a preload does with them: each location loads by itself, and stays loaded.
    auto clip = assets.LoadAssetAsync<AudioClipAsset>(locations[2]);
    world.Step();
    EXPECT_EQ(clip.Status(), AsyncOperationStatus::Succeeded);
    EXPECT_TRUE(assets.LoadAssetAsync<AudioClipAsset>("Click").IsDone());
}

TEST_F(AssetSystemTest, ConfigsGiveTheirTypedObject) {
    auto typed = assets.LoadAssetAsync<assets_test::GameConfig>("GameConfig");
    // The same config is asked for through an interface it implements, so callers can load it
    // without naming the concrete type.
    auto asBase = assets.LoadAssetAsync<assets_test::ILivesConfig>("GameConfig");
    auto plain = assets.LoadAssetAsync<ConfigAsset>("CoreLoaderConfigs");
    world.Step();
    ASSERT_NE(typed.Result(), nullptr);
    EXPECT_EQ(typed.Result()->title, "Vault");
    ASSERT_NE(asBase.Result(), nullptr);
    EXPECT_EQ(asBase.Result()->Lives(), 3);
    // The interface part may lie at another address than the whole object, so the pointer is cast
    // before comparing. Equal pointers then show that both loads gave one object.
    EXPECT_EQ(static_cast<assets_test::ILivesConfig*>(typed.Result()), asBase.Result());
    const ConfigAsset* config = typed.Convert<ConfigAsset>().Result();
    EXPECT_EQ(config->ConfigType(), "AssetsTest.GameConfig");
    // A config of another type gives null here instead of a pointer of the wrong type.
    EXPECT_EQ(config->As<assets_test::OtherConfig>(), nullptr);
    // An entry without a typed object is still a successful load, and its values are read from the
    // JSON.
    EXPECT_FALSE(plain.Result()->HasObject());
    EXPECT_EQ(plain.Result()->Json().at("order"), -100);
}

TEST_F(AssetSystemTest, OtherAssetKinds) {
    auto atlas = assets.LoadAssetAsync<SpriteAtlasAsset>("Icons");
    auto scene = assets.LoadAssetAsync<SceneAsset>("MainScene");
    world.Step();
    ASSERT_NE(atlas.Result(), nullptr);
    EXPECT_EQ(atlas.Result()->SpriteCount(), 2u);
    EXPECT_EQ(atlas.Result()->GetSprite("heart")->Size(), engine::Vector2(16, 12));
    EXPECT_EQ(atlas.Result()->GetSprite("nope"), nullptr);
    EXPECT_EQ(scene.Result()->SceneName(), "Main");
}

// Resources return the asset from the call itself, with no handle to wait for or release and no
// frame in between.
TEST_F(AssetSystemTest, ResourcesLoadByNameAtOnce) {
    ConfigAsset* core = Resources::Load<ConfigAsset>("CoreLoaderConfigs");
    ASSERT_NE(core, nullptr);
    EXPECT_EQ(core->Json().at("order"), -100);
    EXPECT_EQ(Resources::Load<ConfigAsset>("CoreLoaderConfigs"), core) << "kept loaded";
    EXPECT_EQ(Resources::Load<Asset>("CoreLoaderConfigs"), core);

    EXPECT_EQ(Resources::Load<ConfigAsset>("LoaderConfigs"), nullptr);
    // The entry exists in the catalogue and loads by its handle elsewhere in these tests, but it
    // is not marked for the resources, so the lookup gives null without logging an error.
    EXPECT_EQ(Resources::Load<ConfigAsset>("GameConfig"), nullptr) << "not in the resources";
    EXPECT_EQ(Resources::Load<TextAsset>("CoreLoaderConfigs"), nullptr) << "another kind";
    EXPECT_EQ(world.Logs().Count(LogLevel::Error), 0u) << "missing resources are not errors";

    // The addressable load of the same entry shares the object.
    auto handle = assets.LoadAssetAsync<ConfigAsset>("CoreLoaderConfigs");
    world.Step();
    EXPECT_EQ(handle.Result(), core);
}

TEST_F(AssetSystemTest, ResourcesGiveTypedConfigs) {
    // The name given here is what an entry's config type refers to, and the function builds the
    // object from the entry's JSON. A missing value makes at() throw rather than leave a default
    // in place.
    ConfigTypeRegistry::Register<assets_test::OtherConfig>("AssetsTest.Value", [](const nlohmann::json& doc) {
        auto config = std::make_unique<assets_test::OtherConfig>();
        config->value = doc.at("value").get<int>();
        return config;
    });
    // Two fields matter beyond the data: the resources flag makes the entry visible to
    // Resources::Load, and the config type picks the function registered above.
    assets.Catalog().Add({.name = "LoaderConfigs",
                          .type = AssetType::Config,
                          .source = AssetSource::Inline,
                          .data = {{"value", 7}},
                          .resources = true,
                          .configType = "AssetsTest.Value"});
    assets_test::OtherConfig* config = Resources::Load<assets_test::OtherConfig>("LoaderConfigs");
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->value, 7);
    EXPECT_EQ(Resources::Load<assets_test::GameConfig>("LoaderConfigs"), nullptr);
}

TEST(AssetSystemWorldTest, EachWorldLoadsOnlyWhatItsOwnCatalogueHoldsDrivenByItsOwnFrames) {
    // Held by pointer so that the first world can be ended while the second is still running.
    auto first = std::make_unique<testing_support::TestWorld>();
    // Instance gives the system of the current world, so the reference is taken before the second
    // world exists. It must not be used after the first world has been reset.
    AssetSystem& firstAssets = AssetSystem::Instance();
    firstAssets.Catalog().Add({.name = "Note", .type = AssetType::Text, .source = AssetSource::Inline, .data = "n"});
    // Four frames of latency keep the locations request pending through the rest of the test, and
    // the second world's latency of 1 shows that the setting is not shared.
    firstAssets.SetLatencyFrames(4);
    auto loaded = firstAssets.LoadAssetAsync<TextAsset>("Note");
    first->RunFrames(4);
    ASSERT_TRUE(loaded.IsDone());
    // The note is already loaded, so this adds a second share, which makes the count of 2 checked
    // further down.
    auto inFlight = firstAssets.LoadAssetAsync<TextAsset>("Note");
    auto locations = firstAssets.LoadResourceLocationsAsync("x");

    testing_support::TestWorld second;
    AssetSystem& secondAssets = AssetSystem::Instance();
    EXPECT_NE(&secondAssets, &firstAssets);
    EXPECT_EQ(secondAssets.Catalog().Find("Note"), nullptr) << "the catalogue is the world's own";
    EXPECT_EQ(secondAssets.LatencyFrames(), 1);
    secondAssets.Catalog().Add({.name = "Note", .type = AssetType::Text, .source = AssetSource::Inline, .data = "m"});
    auto other = secondAssets.LoadAssetAsync<TextAsset>("Note");
    second.Step();
    ASSERT_TRUE(other.IsDone()) << "driven by its own world's frames";
    EXPECT_EQ(other.Result()->Text(), "m");
    EXPECT_FALSE(locations.IsDone()) << "the first world did not step";
    EXPECT_EQ(firstAssets.LoadedCount("Note"), 2);

    // The handles taken from the first world outlive it. Asking them for their state afterwards
    // must still work, and the second world's count must not change.
    first.reset();
    EXPECT_FALSE(locations.IsDone()) << "a dead world's operation never completes";
    EXPECT_EQ(secondAssets.LoadedCount("Note"), 1);
    second.Step();
    EXPECT_EQ(other.Result()->Text(), "m");
}

// What a command waiting for a load holds: the connection of its own completion callback (which is what
// keeps it alive), and what it does as it dies — end another waiter's subscription, release its share, or
// ask for another load.
struct Waiter {
    // Counts in a variable of the test, because the waiter itself is gone by the time the number
    // is checked.
    explicit Waiter(int& gone) : gone(gone) {}
    // Counted first, because the steps that follow can destroy another waiter from inside this
    // destructor. Each waiter adds one, so a total of 4 for four waiters means that each died
    // exactly once.
    ~Waiter() {
        ++gone;
        other.Disconnect();
        if (releaseFrom) releaseFrom->Release(share);
        // Asks for a new load while the old ones are being dropped. That load must not complete
        // either, so its callback reports a failure if it is called.
        if (loadFrom) {
            auto late = loadFrom->LoadAssetAsync<TextAsset>("Other");
            auto connection = late.Completed().Subscribe([](const auto&) { ADD_FAILURE() << "a late load completed"; });
            // Lets go of the subscription without ending it. Otherwise the local connection would
            // unsubscribe on leaving this block, and a late completion would go unnoticed.
            connection.Release();
        }
    }
    int& gone;
    engine::Connection own;
    engine::Connection other;
    AsyncOperationHandle<TextAsset> share;
    // Null, as for the field below, leaves that step out of the destructor, so each waiter can be
    // given a different way of reaching back into the system.
    AssetSystem* releaseFrom = nullptr;
    AssetSystem* loadFrom = nullptr;
};

// A world that ends (or a reset) while loads still wait drops their callbacks without calling them; what a
// dropped callback owns may reach back into the list being dropped, which once freed its entries twice.
TEST(AssetSystemTeardownTest, DroppedCallbacksMayEndTheirOwnAndOtherSubscriptionsReleaseAndLoad) {
    // Both ways of dropping pending loads must keep the same rules: resetting the system while its
    // world lives on, and ending the world itself.
    for (const bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "Reset" : "the world ends");
        int gone = 0;
        auto world = std::make_unique<testing_support::TestWorld>();
        AssetSystem& assets = AssetSystem::Instance();
        for (const char* name : {"Note", "Other"}) {
            assets.Catalog().Add({.name = name, .type = AssetType::Text, .source = AssetSource::Inline, .data = "n"});
        }
        // Three frames of latency against the single step below keep the load in flight when it is
        // dropped.
        assets.SetLatencyFrames(3);
        auto load = assets.LoadAssetAsync<TextAsset>("Note");
        std::vector<std::weak_ptr<Waiter>> waiters;
        for (int i = 0; i < 4; ++i) {
            // The callback's copy of the pointer becomes the sole owner once this loop pass ends,
            // so dropping the callback destroys the waiter, and its destructor runs in the middle
            // of the teardown.
            auto waiter = std::make_shared<Waiter>(gone);
            waiter->own =
                load.Completed().Subscribe([waiter](const auto&) { ADD_FAILURE() << "a dropped load completed"; });
            // Weak pointers let the test set the waiters up further without keeping them alive
            // past their callbacks.
            waiters.push_back(waiter);
        }
        // The first ends the second's subscription, the third releases its own share, the last loads again.
        waiters[0].lock()->other = std::move(waiters[1].lock()->own);
        // Joins the load that is still waiting, so the third waiter's destructor releases a share
        // of the very operation being torn down.
        waiters[2].lock()->share = assets.LoadAssetAsync<TextAsset>("Note");
        waiters[2].lock()->releaseFrom = &assets;
        waiters[3].lock()->loadFrom = &assets;
        world->Step();
        if (reset) {
            assets.Reset();
            // Covers the load the fourth waiter asks for as it dies: nothing may stay pending,
            // even if it was added during the reset.
            EXPECT_EQ(assets.PendingCount(), 0u);
            EXPECT_EQ(gone, 4);
            // Four frames outlast the latency of three, so a load that survived the reset would
            // complete here and trip one of the failure callbacks.
            world->RunFrames(4);
        }
        world.reset();
        // After a reset this checks that ending the world destroys no waiter a second time;
        // without one, it checks that ending the world destroyed all four.
        EXPECT_EQ(gone, 4);
    }
}

}  // namespace
}  // namespace platform::assets
