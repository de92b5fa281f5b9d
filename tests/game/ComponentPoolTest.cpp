// The pool of components the pool finish reuses its money objects from: a key's first pop makes an object
// of the template stored for it, a push keeps the component deactivated for the next pop, a component
// pushed twice is kept once, and one that died while pooled is passed over.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "game/phases/ComponentPool.h"
#include "platform/engine/GameObject.h"
#include "support/TestWorld.h"

namespace {

using Content::VaultrunContent::ComponentPool;
using platform::engine::Transform;

std::unique_ptr<platform::assets::ObjectTemplate> Template(const std::string& name) {
    std::string error;
    auto made = platform::assets::ObjectTemplate::FromJson(nlohmann::json{{"name", name}}, name, error);
    EXPECT_TRUE(made) << error;
    return made;
}

TEST(ComponentPoolTest, PopsReusePushedComponentsPerKeyAndMakeNewOnesFromTheKeysTemplate) {
    testing_support::TestWorld world;
    auto coin = Template("Coin");
    auto note = Template("Note");
    ComponentPool<int, Transform> pool;

    Transform* first = pool.Pop(1, coin.get());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetGameObject().Name(), "Coin");
    EXPECT_TRUE(first->GetGameObject().ActiveSelf());
    Transform* later = pool.Pop(1, note.get());
    EXPECT_EQ(later->GetGameObject().Name(), "Coin") << "the template stored for the key first is kept";
    EXPECT_NE(later, first);

    pool.Push(1, first);
    pool.Push(1, first);
    EXPECT_EQ(pool.PooledCount(1), 1u) << "a component already pooled is not kept twice";
    EXPECT_FALSE(first->GetGameObject().ActiveSelf());
    EXPECT_EQ(pool.PooledCount(2), 0u);
    EXPECT_EQ(pool.Pop(2, note.get())->GetGameObject().Name(), "Note") << "keys do not share their objects";
    EXPECT_EQ(pool.Pop(1, coin.get()), first);
    EXPECT_TRUE(first->GetGameObject().ActiveSelf()) << "activated again when taken";

    pool.Push(1, nullptr);
    EXPECT_EQ(pool.PooledCount(1), 0u);
}

TEST(ComponentPoolTest, AComponentThatDiedWhilePooledIsPassedOver) {
    testing_support::TestWorld world;
    auto coin = Template("Coin");
    ComponentPool<int, Transform> pool;
    Transform* kept = pool.Pop(1, coin.get());
    Transform* gone = pool.Pop(1, coin.get());
    pool.Push(1, kept);
    pool.Push(1, gone);
    platform::engine::Object::DestroyImmediate(gone->GetGameObject());
    EXPECT_EQ(pool.Pop(1, coin.get()), kept);
    Transform* made = pool.Pop(1, coin.get());
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, kept);
    pool.DestroyPooled();
}

}  // namespace
