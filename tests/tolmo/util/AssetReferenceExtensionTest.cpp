// Loading a template through a reference of its own when another reference loaded it already.
#include <gtest/gtest.h>

#include "platform/assets/AssetCatalog.h"
#include "platform/assets/AssetSystem.h"
#include "support/TestWorld.h"
#include "tolmo/util/AssetReferenceExtensions.h"

namespace {

using platform::assets::AssetReference;
using platform::assets::ObjectTemplate;
using Tolmo::Util::AssetReferenceExtension;

TEST(AssetReferenceExtensionTest, AFreshReferenceToALoadedTemplateCallsBackAtOnce) {
    testing_support::TestWorld world;
    platform::assets::AssetEntry entry;
    entry.name = "Crate";
    entry.type = platform::assets::AssetType::ObjectTemplate;
    entry.source = platform::assets::AssetSource::Inline;
    entry.data = nlohmann::json::object();
    ASSERT_EQ(platform::assets::AssetSystem::Instance().Catalog().Add(entry), "");

    AssetReference first("Crate");
    int calls = 0;
    // A template adds 1 and a null adds 100, so one counter shows both the number of calls and
    // whether any came back empty.
    AssetReferenceExtension::LoadAssetReferenceAsync(first, [&](ObjectTemplate* loaded) { calls += loaded ? 1 : 100; });
    world.RunFrames(3);
    ASSERT_EQ(calls, 1);
    for (int i = 0; i < 3; ++i) {
        // A new reference each time has no load of its own to rely on, so an immediate answer must
        // come from the load made through the first one.
        AssetReference fresh("Crate");
        AssetReferenceExtension::LoadAssetReferenceAsync(fresh,
                                                         [&](ObjectTemplate* loaded) { calls += loaded ? 1 : 100; });
        // No frame runs inside the loop, so the count of 2, 3 and then 4 proves that each callback
        // ran within its call.
        EXPECT_EQ(calls, 2 + i) << "the shared load is done: at once";
    }
    // Gives a duplicate, delayed callback the chance to show up.
    world.RunFrames(3);
    EXPECT_EQ(calls, 4) << "and only once";
}

}  // namespace
