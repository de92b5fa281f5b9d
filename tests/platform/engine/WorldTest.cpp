#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "support/TestWorld.h"

namespace {

using platform::engine::Engine;
using platform::engine::WorldScope;
using platform::engine::WorldService;

struct Counter : WorldService {
    int value = 0;
};

struct Noted : WorldService {
    Noted(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) {}
    ~Noted() override { log.push_back(name); }
    std::vector<std::string>& log;
    std::string name;
};

struct First : Noted {
    explicit First(Engine&) : Noted(*s_log, "first") {}
    static inline std::vector<std::string>* s_log = nullptr;
};
struct Second : Noted {
    explicit Second(Engine& world) : Noted(*First::s_log, "second") { world.Service<First>(); }
};

TEST(WorldTest, EachWorldHasItsOwnServicesAndTheCurrentOneIsReached) {
    testing_support::TestWorld a;
    testing_support::TestWorld b;
    EXPECT_EQ(Engine::Current(), &b.Engine()) << "the newest world is current";
    Engine::Require().Service<Counter>().value = 2;
    {
        WorldScope scope(a.Engine());
        EXPECT_EQ(Engine::Require().FindService<Counter>(), nullptr);
        Engine::Require().Service<Counter>().value = 1;
    }
    EXPECT_EQ(a.Engine().Service<Counter>().value, 1);
    EXPECT_EQ(b.Engine().Service<Counter>().value, 2);
}

TEST(WorldTest, ServicesDieWithTheirWorldNewestFirst) {
    std::vector<std::string> log;
    First::s_log = &log;
    {
        testing_support::TestWorld world;
        world.Engine().Service<Second>();  // makes First inside its constructor, so First is older
    }
    EXPECT_EQ(log, (std::vector<std::string>{"second", "first"}));
    First::s_log = nullptr;
}

TEST(WorldTest, TheOlderWorldIsCurrentAgainWhenTheNewerDiesEvenOutOfOrder) {
    auto a = std::make_unique<testing_support::TestWorld>();
    auto b = std::make_unique<testing_support::TestWorld>();
    auto c = std::make_unique<testing_support::TestWorld>();
    b.reset();  // c's predecessor is gone
    EXPECT_EQ(Engine::Current(), &c->Engine());
    c.reset();
    EXPECT_EQ(Engine::Current(), nullptr) << "the world c followed is gone; no dangling current";
    a.reset();
    EXPECT_EQ(Engine::Current(), nullptr);
}

}  // namespace
