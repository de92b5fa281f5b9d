/*
 * Checks the references that content uses to point at assets: an AssetReference holds a key and at
 * most one load, and a ComponentReference adds instantiation and a check for a component on the
 * root. The tests start loads through a reference, let world.Step() complete them, and compare the
 * reference's view with the handle and with the share count of the asset system. They also cover
 * reading references from JSON and the failures a reference has to report instead of crashing.
 */
#include <gtest/gtest.h>

#include "AssetTestSupport.h"
#include "platform/assets/AssetReference.h"
#include "platform/assets/ComponentReference.h"

namespace platform::assets {
namespace {

using assets_test::AssetsTestBase;
using assets_test::TestPanel;
using engine::GameObject;
using engine::LogLevel;

class AssetReferenceTest : public AssetsTestBase {};

TEST_F(AssetReferenceTest, RuntimeKeyIsValidWhenTheCatalogueHasIt) {
    // Only the catalogue is asked and nothing is loaded. A well-formed key without an entry is as
    // invalid as an empty one, and a name is as good as a key.
    const std::pair<std::string, bool> cases[] = {
        {"", false},
        {assets_test::kPanelKey, true},
        {"Panel", true},
        {"ffffffffffffffffffffffffffffffff", false},
        {"../../etc/passwd", false},
    };
    for (const auto& [key, valid] : cases) EXPECT_EQ(AssetReference(key).RuntimeKeyIsValid(), valid) << key;
}

TEST_F(AssetReferenceTest, KeepsItsLoadAsTheCurrentOperation) {
    AssetReference reference(assets_test::kPanelKey);
    EXPECT_FALSE(reference.IsValid());
    EXPECT_FALSE(reference.OperationHandle().IsValid());

    auto handle = reference.LoadAssetAsync<ObjectTemplate>();
    EXPECT_TRUE(reference.IsValid());
    EXPECT_EQ(reference.OperationHandle(), handle);
    // The operation belongs to the reference from the moment of the call, but Asset() stays null
    // until a frame has completed it.
    EXPECT_FALSE(reference.IsDone());
    EXPECT_EQ(reference.Asset(), nullptr);
    world.Step();
    EXPECT_TRUE(reference.IsDone());
    EXPECT_EQ(reference.Asset(), handle.Result());
    EXPECT_EQ(assets.LoadedCount("Panel"), 1);

    // One reference keeps one operation, so a second load yields a separate handle that fails. The
    // first stays in place and no further share is counted.
    auto second = reference.LoadAssetAsync<ObjectTemplate>();
    world.Step();
    EXPECT_EQ(second.Status(), AsyncOperationStatus::Failed);
    EXPECT_TRUE(world.Logs().Contains(LogLevel::Error, "already been loaded"));
    EXPECT_EQ(reference.OperationHandle(), handle) << "the kept operation is untouched";
    EXPECT_EQ(assets.LoadedCount("Panel"), 1);

    // Only the key is copied. Were the operation copied too, two references would each release the
    // same single share.
    const AssetReference copy = reference;
    EXPECT_EQ(copy.AssetGUID(), reference.AssetGUID());
    EXPECT_FALSE(copy.IsValid()) << "a copy has no operation of its own";

    // The handle returned by the load stands for the same share as the reference, so it becomes
    // invalid as well, and the count falls from 1 to 0.
    reference.ReleaseAsset();
    EXPECT_FALSE(reference.IsValid());
    EXPECT_FALSE(handle.IsValid());
    EXPECT_EQ(assets.LoadedCount("Panel"), 0);
    // Releasing again only logs a warning, and the reference remains usable.
    reference.ReleaseAsset();
    EXPECT_TRUE(world.Logs().Contains(LogLevel::Warning, "Cannot release a null or unloaded asset"));

    auto again = reference.LoadAssetAsync<ObjectTemplate>();
    EXPECT_TRUE(reference.IsValid()) << "loadable again after a release";
}

TEST_F(AssetReferenceTest, AnInvalidKeyLoadsToAFailure) {
    AssetReference reference("ffffffffffffffffffffffffffffffff");
    auto handle = reference.LoadAssetAsync<Asset>();
    world.Step();
    EXPECT_EQ(handle.Status(), AsyncOperationStatus::Failed);
    // IsValid() tells whether an operation is held, not whether it succeeded; Asset() or the
    // status has to be checked for that.
    EXPECT_TRUE(reference.IsValid()) << "the failed operation is still the reference's until released";
    EXPECT_EQ(reference.Asset(), nullptr);
}

TEST_F(AssetReferenceTest, ReadsFromContent) {
    // Three accepted forms: a plain string, an object with "guid", and null, which gives an empty
    // reference.
    const auto json =
        nlohmann::json::parse(R"({"a": "0123456789abcdef0123456789abcdef", "b": {"guid": "x"}, "c": null})");
    EXPECT_EQ(json.at("a").get<AssetReference>().AssetGUID(), assets_test::kPanelKey);
    EXPECT_EQ(json.at("b").get<AssetReference>().AssetGUID(), "x");
    EXPECT_EQ(json.at("c").get<AssetReference>().AssetGUID(), "");
    // A number is refused with an exception rather than read as an empty reference.
    EXPECT_THROW(nlohmann::json(5).get<AssetReference>(), std::invalid_argument);
    EXPECT_EQ(nlohmann::json(AssetReference("k")), "k");
}

TEST_F(AssetReferenceTest, ComponentReferenceInstantiatesToItsComponent) {
    ComponentReference<TestPanel> reference(assets_test::kPanelKey);
    GameObject& parent = world.Create("Layer");
    // Loads the template, instantiates it under the given parent and yields the component on its
    // root instead of the object.
    auto handle = reference.InstantiateAsync(&parent.GetTransform());
    // One reference can create many instances, so each belongs to its own handle and has to be
    // released through that.
    EXPECT_FALSE(reference.IsValid()) << "instantiations are not the reference's operation";
    world.Step();
    TestPanel* panel = handle.Result();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Title(), "Hi");
    EXPECT_EQ(panel->GetGameObject().Parent(), &parent);
    EXPECT_EQ(assets.LoadedCount("Panel"), 1);

    // A Ref turns false once its object is destroyed, so it can be tested afterwards where a plain
    // pointer could not.
    engine::Ref<GameObject> instance = &panel->GetGameObject();
    // The handle and the asset's share go at once; the object itself is only looked for after the
    // next Step.
    reference.ReleaseInstance(handle);
    EXPECT_FALSE(handle.IsValid());
    EXPECT_EQ(assets.LoadedCount("Panel"), 0);
    world.Step();
    EXPECT_FALSE(instance);
}

TEST_F(AssetReferenceTest, ComponentReferenceFailsWhenTheRootLacksTheComponent) {
    ComponentReference<assets_test::Unused> reference("Panel");
    // Counted beforehand to show that the instance made for the failed attempt does not stay
    // behind in the scene.
    const size_t roots = world.Engine().Scenes().GetActiveScene().RootCount();
    auto handle = reference.InstantiateAsync();
    world.Step();
    EXPECT_EQ(handle.Status(), AsyncOperationStatus::Failed);
    EXPECT_NE(handle.OperationException().find("Unused"), std::string::npos);
    EXPECT_EQ(world.Engine().Scenes().GetActiveScene().RootCount(), roots);
    EXPECT_EQ(assets.LoadedCount("Panel"), 0);
}

TEST_F(AssetReferenceTest, ComponentReferenceValidatesByDeclaredRootComponents) {
    ComponentReference<TestPanel> panels(assets_test::kPanelKey);
    ComponentReference<assets_test::Unused> unused(assets_test::kPanelKey);
    auto handle = panels.LoadAssetAsync();
    auto text = assets.LoadAssetAsync<TextAsset>("Hello");
    world.Step();
    // Guards the dereferences below.
    ASSERT_NE(handle.Result(), nullptr);
    EXPECT_TRUE(panels.ValidateAsset(*handle.Result()));
    // The same template fails for the other reference because its entry declares only TestPanel
    // among its root components. No instance is needed for the answer.
    EXPECT_FALSE(unused.ValidateAsset(*handle.Result()));
    EXPECT_FALSE(panels.ValidateAsset(*text.Result())) << "not an object template";
    EXPECT_FALSE(panels.ValidateAsset(std::string_view("templates/panel.json")));
    // A plain reference has no component to look for and accepts an asset of another kind.
    EXPECT_TRUE(AssetReference().ValidateAsset(*text.Result()));
    EXPECT_EQ(ComponentReference<TestPanel>::ComponentTypeName(), "TestPanel");
}

}  // namespace
}  // namespace platform::assets
