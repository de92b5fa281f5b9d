/*
 * Exercises preloading by label and loading through references against a small catalogue. The
 * fixture gives the asset system a latency of two frames, so a test can look at the state between
 * a request and its result, then run frames until the callbacks have come. The callbacks only
 * count or append to a list, which shows who was called, how often and in what order.
 * TryLoadOrCallback returns a connection that the caller has to hold, since letting it go cancels
 * the callback.
 */
#include <gtest/gtest.h>

#include "platform/assets/AssetCatalog.h"
#include "platform/assets/AssetSystem.h"
#include "support/TestWorld.h"
#include "tolmo/util/AssetReferenceExtensions.h"
#include "tolmo/util/AssetsProvider.h"

using namespace platform::assets;
using namespace Tolmo::Util;
using testing_support::TestWorld;

namespace {

class AssetsProviderTest : public ::testing::Test {
protected:
    // The world member is built before this body runs, so an engine is already current when the
    // asset system is set up.
    AssetsProviderTest() {
        AssetCatalog catalog;
        catalog.RegisterTemplateBuilder("hero",
                                        [](platform::engine::Transform* parent) -> platform::engine::GameObject& {
                                            return platform::engine::GameObject::Create("hero", parent);
                                        });
        AssetEntry text;
        text.name = "greeting";
        text.type = AssetType::Text;
        text.labels = {"Preload"};
        text.source = AssetSource::Inline;
        text.data = "hi";
        catalog.Add(text);
        AssetEntry config;
        config.name = "settings";
        config.type = AssetType::Config;
        config.labels = {"Preload"};  // configs are not preloaded
        config.source = AssetSource::Inline;
        config.data = nlohmann::json::object();
        catalog.Add(config);
        AssetSystem::Instance().SetCatalog(std::move(catalog));
        AssetSystem::Instance().SetLatencyFrames(2);
    }
    TestWorld world;
};

TEST_F(AssetsProviderTest, PreloadLoadsTheLabelledAssetsAndKeepsThem) {
    AssetsProvider provider;
    int completed = 0;
    auto conn = provider.PreloadCompleted().Subscribe([&] { ++completed; });
    provider.PreloadAssets();
    // The limit of 20 frames is well above the two-frame latency and ends the loop if the event
    // never comes.
    EXPECT_TRUE(world.RunUntil([&] { return completed > 0; }, 20));
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(AssetSystem::Instance().LoadedCount("greeting"), 1);
    EXPECT_EQ(AssetSystem::Instance().LoadedCount("settings"), 0) << "other kinds are skipped";
    EXPECT_TRUE(provider.LoadByName<TextAsset>("greeting").IsDone()) << "a later load is immediate";
}

TEST_F(AssetsProviderTest, AFailingPreloadStillEndsThePreloadWithAnErrorLine) {
    // Its file does not exist, so this entry fails while greeting, under the same label, succeeds.
    // It joins the live catalogue, which keeps the fixture's entries.
    AssetEntry missing;
    missing.name = "lost-clip";
    missing.type = AssetType::Text;
    missing.labels = {"Preload"};
    missing.source = AssetSource::File;
    missing.path = "no/such/file.txt";
    AssetSystem::Instance().Catalog().Add(missing);

    AssetsProvider provider;
    int completed = 0;
    auto conn = provider.PreloadCompleted().Subscribe([&] { ++completed; });
    provider.PreloadAssets();
    EXPECT_TRUE(world.RunUntil([&] { return completed > 0; }, 20)) << "a boot waiting for the preload goes on";
    // Extra frames give a second completion time to show up before the count is checked.
    world.RunFrames(3);
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(provider.PreloadFailed());
    EXPECT_TRUE(world.Logs().Contains(platform::engine::LogLevel::Error, "lost-clip"));
    EXPECT_EQ(AssetSystem::Instance().LoadedCount("greeting"), 1) << "the other preloads still load";
}

TEST_F(AssetsProviderTest, ReferenceLoadsCallBackOnceEachAndAtOnceWhenLoaded) {
    AssetReference reference("hero");
    std::vector<int> order;
    // The sign tells a loaded template (positive) from null (negative) and the digit tells the
    // caller, so {1, 2} means that both got the template in the order they asked.
    AssetReferenceExtension::LoadAssetReferenceAsync(reference,
                                                     [&](ObjectTemplate* t) { order.push_back(t ? 1 : -1); });
    AssetReferenceExtension::LoadAssetReferenceAsync(reference,
                                                     [&](ObjectTemplate* t) { order.push_back(t ? 2 : -2); });
    EXPECT_TRUE(order.empty());
    world.RunFrames(3);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    AssetReferenceExtension::LoadAssetReferenceAsync(reference, [&](ObjectTemplate*) { order.push_back(3); });
    EXPECT_EQ(order.back(), 3) << "already loaded: called at once";

    AssetReference invalid("no-such-key");
    AssetReferenceExtension::LoadAssetReferenceAsync(invalid, [&](ObjectTemplate*) { order.push_back(99); });
    world.RunFrames(3);
    EXPECT_EQ(order.back(), 3) << "an invalid key calls nothing back";

    int calls = 0;
    AssetReference other("hero");
    // Adds 1 for a finished handle and 100 for an unfinished one, so a total of 2 means that both
    // callbacks ran once and this one saw its load done.
    auto first = AssetRefLoadExtension::TryLoadOrCallback<ObjectTemplate>(
        other, [&](const auto& h) { calls += h.IsDone() ? 1 : 100; });
    auto second = AssetRefLoadExtension::TryLoadOrCallback<ObjectTemplate>(other, [&](const auto&) { ++calls; });
    world.RunFrames(3);
    EXPECT_EQ(calls, 2);
}

TEST_F(AssetsProviderTest, AReferenceLoadCallsNoOneWhoLetTheirConnectionGo) {
    AssetReference reference("greeting");
    std::vector<std::string> calls;
    // Both callers wait for the same asset, so this one shows that a dropped connection silences
    // its own callback and not the other's.
    auto kept =
        AssetRefLoadExtension::TryLoadOrCallback<TextAsset>(reference, [&](const auto&) { calls.push_back("kept"); });
    {
        auto gone = AssetRefLoadExtension::TryLoadOrCallback<TextAsset>(reference,
                                                                        [&](const auto&) { calls.push_back("gone"); });
        EXPECT_TRUE(gone.Connected()) << "still loading";
    }  // its caller went away before the load completed
    world.RunFrames(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"kept"}));
}

}  // namespace
