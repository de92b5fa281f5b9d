#include <gtest/gtest.h>

#include <limits>

#include "platform/json/Codec.h"

using namespace platform::json;

namespace {

struct Item {
    virtual ~Item() = default;
    virtual std::string_view TypeTag() const = 0;
    virtual void Serialize(Archive& a) {
        a.Field("Id", id);
        a.Field("Value", value);
    }
    std::optional<std::string> id;
    double value = 0;
};

struct Coin : Item {
    static constexpr std::string_view kTypeTag = "Game.Coin, Game";
    std::string_view TypeTag() const override { return kTypeTag; }
};

struct Gem : Item {
    static constexpr std::string_view kTypeTag = "Game.Gem, Game";
    std::string_view TypeTag() const override { return kTypeTag; }
    void Serialize(Archive& a) override {
        Item::Serialize(a);
        a.Field("Shiny", shiny);
    }
    bool shiny = false;
};

const TypeRegistry<Item>& Registry() {
    static TypeRegistry<Item> registry = [] {
        TypeRegistry<Item> r;
        r.Register<Coin>();
        r.Register<Gem>();
        return r;
    }();
    return registry;
}

struct Bonus {
    float percent = 0;
    int64_t endTime = 0;
    void Serialize(Archive& a) {
        a.Field("AddPercentes", percent);
        a.Field("EndTime", endTime);
    }
};

struct Profile {
    Bonus bonus;
    int level = 1;
    std::optional<std::string> name;
    std::vector<std::unique_ptr<Item>> items;
    std::vector<int> scores;
    bool sound = true;
    void Serialize(Archive& a) {
        a.Field("Bonus", bonus);
        a.Field("Level", level);
        a.Field("Name", name);
        a.Field("Items", items, Registry());
        a.Field("Scores", scores);
        a.Field("Sound", sound);
        a.ReadOnly("HasValue", true);
    }
};

TEST(CodecTest, WritesTheStoredFormExactly) {
    Profile p;
    p.bonus.percent = 50;
    p.items.push_back(std::make_unique<Coin>());
    p.items[0]->id = "Coins";
    p.items[0]->value = 12.5;
    auto gem = std::make_unique<Gem>();
    gem->shiny = true;
    p.items.push_back(std::move(gem));
    EXPECT_EQ(Encode(p), R"({
  "Bonus": {
    "AddPercentes": 50.0,
    "EndTime": 0
  },
  "Level": 1,
  "Items": [
    {
      "$type": "Game.Coin, Game",
      "Id": "Coins",
      "Value": 12.5
    },
    {
      "$type": "Game.Gem, Game",
      "Value": 0.0,
      "Shiny": true
    }
  ],
  "Scores": [],
  "Sound": true,
  "HasValue": true
})");
}

TEST(CodecTest, RoundTripsPolymorphicEntriesInAnyMemberOrder) {
    Profile read;
    Decode(R"({"Sound": false, "Items": [{"$type": "Game.Gem, Game", "Shiny": true, "Id": "g"},
               {"$type": "Game.Coin, Game", "Value": 3}], "Level": 7, "Unknown": {"deep": [1]},
               "Scores": [1, 2], "Name": null})",
           read);
    ASSERT_EQ(read.items.size(), 2u);
    EXPECT_NE(dynamic_cast<Gem*>(read.items[0].get()), nullptr);
    EXPECT_TRUE(static_cast<Gem&>(*read.items[0]).shiny);
    EXPECT_EQ(read.items[0]->id, "g");
    EXPECT_NE(dynamic_cast<Coin*>(read.items[1].get()), nullptr);
    EXPECT_EQ(read.items[1]->value, 3.0);
    EXPECT_EQ(read.level, 7);
    EXPECT_FALSE(read.sound);
    EXPECT_EQ(read.scores, (std::vector<int>{1, 2}));
    EXPECT_FALSE(read.name.has_value());
    Profile nulls;
    Decode(R"({"Level": null, "Bonus": null, "Items": null})", nulls);
    EXPECT_EQ(nulls.level, 1) << "a null keeps the constructor's value";
    EXPECT_EQ(read.bonus.percent, 0.0f) << "absent members keep the constructor's value";

    Profile again;
    Decode(Encode(read), again);
    EXPECT_EQ(Encode(again), Encode(read));
}

TEST(CodecTest, BadTextIsADecodeErrorWithItsSite) {
    struct Case {
        const char* text;
        const char* site;
    } cases[] = {
        {"not json", "$"},
        {"[1, 2]", "$"},
        {R"({"Level": "seven"})", "$.Level"},
        {R"({"Level": 1.5})", "$.Level"},
        {R"({"Level": 99999999999})", "$.Level"},
        {R"({"Level": 1e400})", "$"},
        {R"({"Bonus": {"EndTime": 1e30}})", "$.Bonus.EndTime"},
        {R"({"Bonus": {"AddPercentes": 1e300}})", "$.Bonus.AddPercentes"},
        {R"({"Bonus": 3})", "$.Bonus"},
        {R"({"Items": [{"$type": "Game.Nope, Game"}]})", "$.Items[0]"},
        {R"({"Items": [{"Id": "x", "$type": "Game.Coin, Game"}]})", "$.Items[0]"},
        {R"({"Items": [{}]})", "$.Items[0]"},
        {"{\"Name\": \"\xff\xfe\"}", "$"},
    };
    for (const Case& c : cases) {
        Profile p;
        try {
            Decode(c.text, p);
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const DecodeError& e) {
            EXPECT_EQ(e.Site(), c.site) << c.text << ": " << e.what();
        }
    }
    std::string deep(200, '[');
    deep = "{\"a\":" + deep + std::string(200, ']') + "}";
    Profile p;
    EXPECT_THROW(Decode(deep, p), DecodeError);
}

TEST(CodecTest, NumbersUseTheShortestRoundTripForm) {
    struct Case {
        double value;
        const char* text;
    } doubles[] = {
        {0, "0.0"},         {1, "1.0"},         {-2, "-2.0"},        {0.1, "0.1"},
        {12.5, "12.5"},     {100, "100.0"},     {1e15, "1E+15"},     {123456789012345.0, "123456789012345.0"},
        {0.0001, "0.0001"}, {0.00001, "1E-05"}, {1.5e-7, "1.5E-07"}, {1e300, "1E+300"}};
    for (const Case& c : doubles) EXPECT_EQ(FormatDouble(c.value), c.text) << c.value;
    EXPECT_EQ(FormatFloat(0.1f), "0.1");
    EXPECT_EQ(FormatFloat(50.0f), "50.0");
    EXPECT_EQ(FormatFloat(1.0f / 3.0f), "0.33333334");
    EXPECT_EQ(FormatFloat(3.4028235e38f), "3.4028235E+38");
}

}  // namespace
