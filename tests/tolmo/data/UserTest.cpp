/*
 * Checks the user's operations on a loaded record: merging and equipping items, counting attempts
 * per level and running a timed bonus. The fixture registers a test item class, binds the services
 * and loads a default record, so each test starts from a first launch. Changes are made through
 * the user or directly on its record, and then read back from events, from the record or from the
 * stored text. The bonus test also moves two clocks, one for the date and one for the frames.
 */
#include <gtest/gtest.h>

#include "support/Records.h"
#include "support/TestWorld.h"
#include "tolmo/data/DataModel.h"
#include "tolmo/data/user/User.h"

using namespace Tolmo::Data;
using namespace Modules::Core::Modules::Scripts::Model::User;
using namespace Modules::Core::Modules::Scripts::Model::Item;
using testing_support::TestWorld;

namespace {

// An equipable item class, as the shop defines them.
class Hat final : public Item {
public:
    static constexpr std::string_view kTypeTag = "Test.Hat, Tests";
    // Can be called without an id, in which case none is set.
    explicit Hat(std::string id = "") {
        if (!id.empty()) SetId(id);
    }
    std::string_view TypeTag() const override { return kTypeTag; }
    bool IsEquipable() const override { return m_equipable; }
    void SetIsEquipable(bool e) override { m_equipable = e; }

private:
    bool m_equipable = true;
};

class UserTest : public ::testing::Test {
protected:
    UserTest() {
        // Has to come before a load that meets a hat, because stored items name their class by its
        // type tag and an unknown tag fails the load.
        ItemTypes().Register<Hat>();
        auto& c = world.Container();
        testing_support::BindRecordServices(c);
        user = &DataModel::BindData<User>(c);
        c.ResolveRoots();
        user->Load();
    }
    TestWorld world;
    User* user = nullptr;
};

TEST_F(UserTest, AddingAnOwnedIdAddsToItsValue) {
    user->AddItem(std::make_shared<Hat>("red"));
    auto more = std::make_shared<Hat>("red");
    // The first hat has the value 0, so adding this one gives 0 + 2 = 2, and taking it away again
    // gives 0. The item stays in the list at zero.
    more->SetValue(2);
    user->AddItem(more);
    EXPECT_EQ(user->GetItems<Hat>().size(), 1u);
    EXPECT_EQ(user->GetItem(std::string("red"))->Value(), 2.0);
    user->DecreaseItem(*more);
    EXPECT_EQ(user->GetItem(std::string("red"))->Value(), 0.0);
    user->DecreaseItem(Hat("blue"));  // not owned: nothing happens
    EXPECT_EQ(user->GetItem(std::string("blue")), nullptr);
}

TEST_F(UserTest, EquippingReplacesTheSameClassWithEventsInOrder) {
    std::vector<std::string> events;
    auto a =
        user->EventItemUnequiped().Subscribe([&](IItem* i) { events.push_back("unequip " + (i ? *i->Id() : "-")); });
    auto b = user->EventItemEquiped().Subscribe([&](IItem* i) { events.push_back("equip " + *i->Id()); });
    auto c = user->EventEquipedItemChanged().Subscribe(
        [&](IItem* from, IItem* to) { events.push_back("changed " + *from->Id() + ">" + *to->Id()); });
    user->AddItem(std::make_shared<Hat>("old"));
    // Drops whatever the first hat raised, so the list below holds just the events of the
    // replacement.
    events.clear();
    user->AddItem(std::make_shared<Hat>("new"));
    EXPECT_EQ(events, (std::vector<std::string>{"unequip old", "equip new", "changed old>new"}));

    events.clear();
    user->UnequipItem(std::optional<std::string>("missing"));
    EXPECT_EQ(events, std::vector<std::string>{"unequip -"}) << "raised even when nothing was equipped";

    user->Save();
    user->Load();  // equipped entries come back as separate objects
    // The two hats differ just in their id, and the equipped entry is now another object, so the
    // match goes by id and not by address.
    EXPECT_TRUE(user->IsEquippedItem(*user->GetItem(std::string("new"))));
    EXPECT_FALSE(user->IsEquippedItem(*user->GetItem(std::string("old"))));
    EXPECT_NE(user->GetEquippedItem(typeid(Hat)).get(), user->GetItem(std::string("new")).get());
}

TEST_F(UserTest, AttemptsCountPerLevelIndex) {
    UserModel& data = *user->Data();
    data.CurrentLevelIndex.SetValue(3);
    user->IncAttemptsCount();
    user->IncAttemptsCount();
    EXPECT_EQ(data.AttemptsLevel, 3);
    EXPECT_EQ(data.AttemptsCount, 2);
    // A new level index starts the count over: two attempts on 3, then one on 4.
    data.CurrentLevelIndex.SetValue(4);
    user->IncAttemptsCount();
    EXPECT_EQ(data.AttemptsCount, 1);
    EXPECT_NE(world.Store().GetString(std::string(User::kFullTypeName)).find("\"AttemptsLevel\": 4"), std::string::npos)
        << "each count is saved";
}

TEST_F(UserTest, TimedBonusFollowsTheUtcClock) {
    UserModel& data = *user->Data();
    EXPECT_EQ(data.GetBonusMultiplier(), 0.0f);
    // Without a bonus the multiplier is 0, yet the time comes back unchanged instead of being
    // multiplied to nothing.
    EXPECT_EQ(data.GetTotalBonusTime(10), 10.0f);
    // 150 is a percentage and 60 the length in seconds: the multiplier becomes 1.5, and 10 seconds
    // become 15.
    data.SetBonusTime(150, 60);
    EXPECT_TRUE(data.FirstBonusTimeReceived);
    EXPECT_TRUE(data.IsBonusTimeActive().Value());
    EXPECT_FLOAT_EQ(data.GetBonusMultiplier(), 1.5f);
    EXPECT_FLOAT_EQ(data.GetTotalBonusTime(10), 15.0f);
    EXPECT_EQ(data.GetBonusTimeLeft(), Ticks(60 * platform::engine::kTicksPerSecond));

    // The wall clock decides when the bonus ends, while Advance runs the frames in which the
    // refresher looks at it. At 59 of 60 seconds the bonus holds, and two more make 61, which is
    // past the end.
    world.WallClock().AdvanceSeconds(59);
    world.Advance(1.5);  // the refresher checks once a second
    EXPECT_TRUE(data.IsBonusTimeActive().Value());
    world.WallClock().AdvanceSeconds(2);
    world.Advance(1.5);
    EXPECT_FALSE(data.IsBonusTimeActive().Value()) << "the refresher turned the bonus off";
    EXPECT_EQ(data.GetBonusMultiplier(), 0.0f);
    EXPECT_EQ(data.GetBonusTimeLeft(), Ticks(0));
}

}  // namespace
