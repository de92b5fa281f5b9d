// The stored user record read back from texts that other tools, older releases or a broken disk left: an
// item's amount is one number whichever of its two stored copies is there, counters at the int limits are
// refused, and whatever is read is written back in a form that reads back to itself.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "platform/json/Codec.h"
#include "support/TestWorld.h"
#include "tolmo/data/user/UserModel.h"

namespace {

using Modules::Core::Modules::Scripts::Model::User::UserModel;
using nlohmann::json;
using platform::json::DecodeError;
using testing_support::TestWorld;

// The tests feed JSON text to UserModel through Decode and check what comes back through its
// accessors and through Encode. Each starts from the record PlayedUser builds and alters it: a
// table of cases for the two copies of one amount, the int limits for the counters, and seeded
// random damage from Mutator. Read turns a refusal into null, so a test can tell a refused record
// from one that was read, and ExpectItemsAgree then checks the amounts in both item lists.
const char* const kCoinsTag = "Modules.Core.Modules.Scripts.Model.Item.Currency.CoinsCurrency, Tolmo.Core.Modules";
const char* const kCrystalsTag =
    "Modules.Core.Modules.Scripts.Model.Item.Currency.CrystalsCurrency, Tolmo.Core.Modules";

// A user well into the game: coins and crystals, one item equipped, a bonus running, counters on.
json PlayedUser() {
    // The raw literal is cut at each "$type" so that a tag can be put in, and the pieces are
    // joined before the parse. Coins sit at Items[0] with 500 and crystals at Items[1] with 3; the
    // amount test relies on that place for coins.
    return json::parse(std::string(R"({
  "CurrentTimeBonus": {"AddPercentes": 50.0, "EndTime": 638000000000000000},
  "IsBonusTimeActive": {"Value": true, "HasValue": true},
  "CurrentLevelIndex": {"Value": 4, "HasValue": true},
  "CurrentSubLevel": {"Value": 1, "HasValue": true},
  "CurrentLevelNumber": 5, "AttemptsLevel": 4, "AttemptsCount": 3, "PlayTime": 12.5, "FailsCount": 2,
  "FirstBonusTimeReceived": true, "SoundEnabled": false, "VibrationEnabled": true, "Id": "player",
  "Items": [
    {"$type": ")") + kCoinsTag +
                       R"(", "Id": "Coins", "IsEquipable": false,
     "ReactiveValue": {"Value": 500.0, "HasValue": true}, "Value": 500.0},
    {"$type": ")" + kCrystalsTag +
                       R"(", "Id": "Crystals", "IsEquipable": true,
     "ReactiveValue": {"Value": 3.0, "HasValue": true}, "Value": 3.0}],
  "EquippedItems": [
    {"$type": ")" + kCrystalsTag +
                       R"(", "Id": "Crystals", "IsEquipable": true,
     "ReactiveValue": {"Value": 3.0, "HasValue": true}, "Value": 3.0}]
})");
}

// Null means the record was refused. Only DecodeError is caught, so any other exception escapes
// and fails the test: a bad record has to be refused in the reader's own way. The error text is
// left alone on success.
std::unique_ptr<UserModel> Read(const std::string& text, std::string* error = nullptr) {
    auto user = std::make_unique<UserModel>();
    try {
        platform::json::Decode(text, *user);
    } catch (const DecodeError& e) {
        // Built as message, " at ", site; the counter test searches this text for the counter's
        // name and value.
        if (error) *error = std::string(e.what()) + " at " + e.Site();
        return nullptr;
    }
    return user;
}

// Every item's two stored copies of its amount, as read: they must agree.
void ExpectItemsAgree(UserModel& user, const std::string& context) {
    // A failed ASSERT in here leaves only this helper, not the calling test.
    for (auto* list : {&user.Items(), &user.EquippedItems()}) {
        for (const auto& item : *list) {
            ASSERT_NE(item, nullptr) << context;
            EXPECT_EQ(item->Value(), item->ReactiveValue().Value()) << context;
        }
    }
}

// GoogleTest makes a new fixture object for each test, so no world is shared between them.
class UserRecordTest : public ::testing::Test {
protected:
    TestWorld world;
};

// One row: how the two copies are stored, and the one amount that both accessors and both written
// copies must then show.
struct AmountCase {
    const char* name;
    json value;     // the item's "Value"; a discarded value leaves the member out
    json reactive;  // its "ReactiveValue"; likewise
    double coins;
};

TEST_F(UserRecordTest, AnItemsAmountIsOneNumberWhicheverOfItsStoredCopiesIsThere) {
    // A discarded value marks "absent", since null cannot: null is itself a stored form that the
    // table tries.
    const json gone(json::value_t::discarded);
    // The rows spell out the order of preference: a number in "Value", else the one inside
    // "ReactiveValue", else 0. With 300 in the first and 500 in the second the amount is 300; with
    // only {"HasValue": true} it is 0.
    const std::vector<AmountCase> cases = {
        {"both", 500.0, {{"Value", 500.0}, {"HasValue", true}}, 500},
        {"no Value", gone, {{"Value", 500.0}, {"HasValue", true}}, 500},
        {"null Value", nullptr, {{"Value", 500.0}, {"HasValue", true}}, 500},
        {"no ReactiveValue", 500.0, gone, 500},
        {"null ReactiveValue", 500.0, nullptr, 500},
        {"a ReactiveValue without its value", gone, {{"HasValue", true}}, 0},
        {"neither", gone, gone, 0},
        {"copies that differ: Value wins", 300.0, {{"Value", 500.0}, {"HasValue", true}}, 300},
    };
    for (const AmountCase& c : cases) {
        SCOPED_TRACE(c.name);
        json stored = PlayedUser();
        json& coins = stored["Items"][0];
        // Both copies go first, so that a case marked absent really lacks the member instead of
        // keeping the 500 from PlayedUser.
        coins.erase("Value");
        coins.erase("ReactiveValue");
        if (!c.value.is_discarded()) coins["Value"] = c.value;
        if (!c.reactive.is_discarded()) coins["ReactiveValue"] = c.reactive;

        std::string error;
        auto user = Read(stored.dump(), &error);
        ASSERT_TRUE(user) << error;
        // An item with a missing or null amount is kept, not dropped from the list.
        ASSERT_EQ(user->Items().size(), 2u);
        EXPECT_EQ(user->Items()[0]->Value(), c.coins);
        EXPECT_EQ(user->Items()[0]->ReactiveValue().Value(), c.coins);
        // Writing restores both copies even when the input had one or none: the "neither" case
        // comes out with 0 in both places.
        const json written = json::parse(platform::json::Encode(*user));
        EXPECT_EQ(written["Items"][0]["Value"], c.coins);
        EXPECT_EQ(written["Items"][0]["ReactiveValue"]["Value"], c.coins);
    }
}

// Each counter gets four values. 2147483647 and -2147483648 must be refused, while 2147483646 and
// -2147483647 must be read.
TEST_F(UserRecordTest, ACounterAtAnIntLimitIsARecordFaultAndOneShortOfItIsRead) {
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
    struct Counter {
        const char* name;
        // Whether the record stores the counter as an object with "Value" and "HasValue" or as a
        // bare number.
        bool reactive;
    };
    for (const Counter counter :
         {Counter{"CurrentLevelIndex", true}, Counter{"CurrentSubLevel", true}, Counter{"CurrentLevelNumber", false},
          Counter{"AttemptsLevel", false}, Counter{"AttemptsCount", false}}) {
        for (const int64_t value : {kMax, kMin, kMax - 1, kMin + 1}) {
            SCOPED_TRACE(std::string(counter.name) + " = " + std::to_string(value));
            json stored = PlayedUser();
            if (counter.reactive) {
                stored[counter.name]["Value"] = value;
            } else {
                stored[counter.name] = value;
            }
            std::string error;
            const auto user = Read(stored.dump(), &error);
            if (value == kMax || value == kMin) {
                ASSERT_FALSE(user);
                // The error must contain, for example, "AttemptsCount is 2147483647", so a refusal
                // for some other reason does not pass.
                EXPECT_NE(error.find(std::string(counter.name) + " is " + std::to_string(value)), std::string::npos)
                    << error;
            } else {
                EXPECT_TRUE(user) << error;
            }
        }
    }
}

// Mutations of a stored user such as hand edits, other tools and old releases make.
class Mutator {
public:
    // The seed fixes the engine's numbers, but the standard leaves the distributions' algorithm
    // open, so a seed repeats a case only with the same standard library.
    explicit Mutator(uint32_t seed) : m_random(seed) {}

    // Makes at most one change: it lists every node, picks one evenly, then picks one of five
    // kinds of damage. The root can be picked too, but each kind skips it, so the record stays an
    // object and some calls change nothing.
    void Mutate(json& root) {
        std::vector<json::json_pointer> paths;
        Collect(root, json::json_pointer(), paths);
        const json::json_pointer path = paths[Pick(paths.size())];
        json& node = root[path];
        switch (Pick(5)) {
            case 0:  // a member or an entry deleted
                if (!path.empty()) {
                    json& parent = root[path.parent_pointer()];
                    // The last part of a pointer is text: a key when the parent is an object, an
                    // index to be converted when it is an array.
                    if (parent.is_object()) {
                        parent.erase(path.back());
                    } else {
                        parent.erase(static_cast<size_t>(std::stoul(path.back())));
                    }
                }
                break;
            case 1:  // null
                if (!path.empty()) node = nullptr;
                break;
            case 2: {  // another type
                const json others[] = {"text", 7, 0.5, true, json::object(), json::array(), json::array({1, 2})};
                if (!path.empty()) node = others[Pick(std::size(others))];
                break;
            }
            case 3: {  // a number at an extreme
                // Integers and floating-point numbers are mixed, so a field can also meet the
                // other kind, such as 0.1 in a counter.
                const json extremes[] = {std::numeric_limits<int32_t>::max(),
                                         std::numeric_limits<int32_t>::min(),
                                         std::numeric_limits<int32_t>::max() - 1,
                                         std::numeric_limits<int64_t>::max(),
                                         std::numeric_limits<int64_t>::min(),
                                         std::numeric_limits<uint64_t>::max(),
                                         std::numeric_limits<double>::max(),
                                         -std::numeric_limits<double>::max(),
                                         std::numeric_limits<double>::denorm_min(),
                                         std::numeric_limits<float>::max(),
                                         std::numeric_limits<float>::denorm_min(),
                                         -0.0,
                                         0,
                                         -1,
                                         1e-7,
                                         0.1};
                if (!path.empty()) node = extremes[Pick(std::size(extremes))];
                break;
            }
            case 4:  // a member renamed
                // Array entries have no name, so they are left as they are.
                if (!path.empty() && root[path.parent_pointer()].is_object()) {
                    json& parent = root[path.parent_pointer()];
                    // The value is moved out first because the erase destroys the node that the
                    // reference points to. "PlayTime" becomes "PlayTime_" with the same value,
                    // which gives one missing and one unfamiliar member.
                    json moved = std::move(node);
                    parent.erase(path.back());
                    parent[path.back() + "_"] = std::move(moved);
                }
                break;
        }
    }

private:
    // The distribution includes both ends, hence n - 1. n must be at least 1, as 0 would wrap
    // round to the largest size_t.
    size_t Pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(m_random); }

    static void Collect(const json& node, const json::json_pointer& at, std::vector<json::json_pointer>& out) {
        // The node itself goes in before its children, so the list is never empty and starts with
        // the root's empty pointer.
        out.push_back(at);
        if (node.is_object()) {
            for (const auto& [key, value] : node.items()) Collect(value, at / key, out);
        } else if (node.is_array()) {
            for (size_t i = 0; i < node.size(); ++i) Collect(node[i], at / i, out);
        }
    }

    std::mt19937 m_random;
};

// A record that is read must have agreeing items, be written without an exception, be read again
// and then give the same text. The second text is compared with the first written one, not with
// the input, because writing may fill in what the input lacked.
TEST_F(UserRecordTest, WhateverIsReadIsWrittenInAFormThatReadsBackToItselfWithItemsThatAgree) {
    constexpr uint32_t kSeed = 16;
    Mutator mutator(kSeed);
    // A generator of its own, so the number of mutations per record does not depend on how many
    // draws the mutator made.
    std::mt19937 counts(kSeed);
    int read = 0;
    int refused = 0;
    for (int n = 0; n < 3000; ++n) {
        json stored = PlayedUser();
        const int mutations = std::uniform_int_distribution<int>(1, 3)(counts);
        for (int m = 0; m < mutations; ++m) mutator.Mutate(stored);
        const std::string text = stored.dump(2);
        // Carries the whole damaged text, so a failing case can be studied without running the
        // ones before it.
        const std::string context = "seed " + std::to_string(kSeed) + ", case " + std::to_string(n) + ":\n" + text;

        auto user = Read(text);
        if (!user) {
            ++refused;
            continue;
        }
        ++read;
        ExpectItemsAgree(*user, context);
        std::string written;
        try {
            written = platform::json::Encode(*user);
        } catch (const std::exception& e) {
            // An accepted record that cannot be written counts as a failure, not as a refusal, and
            // the loop goes on to the next case.
            ADD_FAILURE() << "read but cannot be written (" << e.what() << "), " << context;
            continue;
        }
        std::string error;
        auto again = Read(written, &error);
        ASSERT_TRUE(again) << "the written text is refused: " << error << "\n" << written << "\n" << context;
        ExpectItemsAgree(*again, context);
        ASSERT_EQ(platform::json::Encode(*again), written) << context;
    }
    // Both sides of the reader are exercised, not only its refusals.
    EXPECT_GT(read, 1000);
    EXPECT_GT(refused, 300);
}

}  // namespace
