#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "platform/json/Codec.h"

using namespace platform::json;

namespace {

// Base of the list entries that are told apart by their tag, which appears in the text as "$type".
// The entries are owned through pointers to this type, so the destructor has to be virtual.
struct Item {
    virtual ~Item() = default;
    virtual std::string_view TypeTag() const = 0;
    virtual void Serialize(Archive& a) {
        a.Field("Id", id);
        a.Field("Value", value);
    }
    // An unset id is left out of the text altogether rather than written as null.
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
        // Calling the base first puts Id and Value ahead of Shiny in the output, an order the
        // exact-text test relies on.
        Item::Serialize(a);
        a.Field("Shiny", shiny);
    }
    bool shiny = false;
};

// Maps tags to the concrete types a reader may create. It is built once, on first use, and a new
// entry type must be registered here, since an unknown tag such as "Game.Nope, Game" is a decode
// error.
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
        // The key is part of the stored form; the expected text and the error sites below use
        // exactly this spelling.
        a.Field("AddPercentes", percent);
        a.Field("EndTime", endTime);
    }
};

// The order of the Field calls is the order of members in the output. Level and Sound default to 1
// and true, so a test can tell a kept default from a zeroed value.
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
        // Written as a constant with no member behind it; when encoded text is read back, the
        // entry is accepted and has nothing to fill.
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
    // Comparing the whole string fixes member order, two-space indentation and the ".0" on whole
    // floating-point values. It also shows what happens to empty things: the unset Name and the
    // gem's unset Id vanish, while the empty Scores list is written as [].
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
    Profile named;
    named.name = "made";
    Decode(R"({"Name": null})", named);
    EXPECT_EQ(named.name, "made") << "an optional string too: a null is the writer's left-out member";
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
    // The root object counts as the first level: 64 levels read, 65 do not.
    auto nested = [](int arrays) { return "{\"a\":" + std::string(arrays, '[') + std::string(arrays, ']') + "}"; };
    Profile p;
    EXPECT_NO_THROW(Decode(nested(kMaxDepth - 1), p));
    EXPECT_THROW(Decode(nested(kMaxDepth), p), DecodeError);
    EXPECT_THROW(Decode(nested(200), p), DecodeError);
}

// One number member of each width, to read texts back through the decoder.
struct Numbers {
    double d = 0;
    float f = 0;
    void Serialize(Archive& a) {
        a.Field("D", d);
        a.Field("F", f);
    }
};

TEST(CodecTest, NumbersUseTheShortestRoundTripFormAndWholeValuesAlwaysEndInPointZero) {
    struct Case {
        double value;
        std::string text;
    } doubles[] = {
        {0, "0.0"},
        {1, "1.0"},
        {-2, "-2.0"},
        {0.1, "0.1"},
        {12.5, "12.5"},
        {100, "100.0"},
        {123456789012345.0, "123456789012345.0"},
        {1e15, "1000000000000000.0"},
        {-1e20, "-100000000000000000000.0"},
        {9007199254740993.0, "9007199254740992.0"},  // 2^53 + 1 is not a double: it is 2^53
        {1234567890123456.5, "1.2345678901234565E+15"},
        {1e300, "1" + std::string(300, '0') + ".0"},
        {0.0001, "0.0001"},
        {0.00001, "1E-05"},
        {1.5e-7, "1.5E-07"},
    };
    // Whole values are spelled out however long they are, so 1e300 becomes 301 digits and ".0".
    // Others switch to an exponent when very large or very small: 0.0001 stays plain, 0.00001
    // becomes 1E-05, and 1234567890123456.5 becomes 1.2345678901234565E+15.
    for (const Case& c : doubles) {
        EXPECT_EQ(FormatDouble(c.value), c.text) << c.value;
        Numbers read;
        Decode("{\"D\": " + c.text + "}", read);
        // Exact equality is intended here: the shortest text is good enough only if it leads back
        // to the same double.
        EXPECT_EQ(read.d, c.value) << c.text << " reads back to the same double";
    }
    // Written out in full, the largest double has 309 digits, so the test checks that it survives
    // the trip instead of listing its text.
    const double max = std::numeric_limits<double>::max();
    Numbers read;
    Decode("{\"D\": " + FormatDouble(max) + "}", read);
    EXPECT_EQ(read.d, max);

    struct FloatCase {
        float value;
        const char* text;
    } floats[] = {
        {0.1f, "0.1"},
        {50.0f, "50.0"},
        {1.0f / 3.0f, "0.33333334"},
        {1e7f, "10000000.0"},
        {16777217.0f, "16777216.0"},
        {-3e9f, "-3000000000.0"},
        {3.4028235e38f, "340282350000000000000000000000000000000.0"},
        {1e-5f, "1E-05"},
    };
    // The digits are the shortest that identify a float, not a double: widened first, 0.1f would
    // need 0.10000000149011612. 16777217 is 2^24 + 1, which a float cannot hold, so the literal is
    // already 16777216.
    for (const FloatCase& c : floats) {
        EXPECT_EQ(FormatFloat(c.value), c.text) << c.value;
        Numbers back;
        Decode(std::string("{\"F\": ") + c.text + "}", back);
        EXPECT_EQ(back.f, c.value) << c.text << " reads back to the same float";
    }
}

TEST(CodecTest, AValueTheReaderWouldRefuseIsAnEncodeErrorNamingItsMember) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each spoil function damages one member, which lets the test tie the error to a single path.
    // The broken strings are a lead byte with nothing after it (\xe9) and a lead byte followed by
    // an ordinary character (\xc3\x28).
    struct Case {
        const char* label;
        std::function<void(Profile&)> spoil;
        const char* site;
        const char* says;
    } cases[] = {
        {"NaN in a nested float", [&](Profile& p) { p.bonus.percent = static_cast<float>(nan); },
         "$.Bonus.AddPercentes", "NaN"},
        {"infinity in a polymorphic entry", [&](Profile& p) { p.items[1]->value = inf; }, "$.Items[1].Value",
         "Infinity"},
        {"minus infinity", [&](Profile& p) { p.items[0]->value = -inf; }, "$.Items[0].Value", "-Infinity"},
        {"invalid UTF-8 in an optional string", [](Profile& p) { p.name = "caf\xe9"; }, "$.Name", "UTF-8"},
        {"invalid UTF-8 in an entry's string", [](Profile& p) { p.items[1]->id = "\xc3\x28"; }, "$.Items[1].Id",
         "UTF-8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Profile p;
        // Both entries must be present before spoil runs, since the cases index items[0] and
        // items[1]. A fresh profile per case keeps one case's damage out of the next.
        p.items.push_back(std::make_unique<Coin>());
        p.items.push_back(std::make_unique<Gem>());
        c.spoil(p);
        try {
            Encode(p);
            ADD_FAILURE() << "encoded";
        } catch (const EncodeError& e) {
            EXPECT_EQ(e.Site(), c.site);
            // The message has to carry the path and the reason as well, so that a log showing only
            // what() is still useful.
            EXPECT_NE(std::string(e.what()).find(c.site), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
}

// Puts a date in a named member, so that its errors have the site $.At.
struct Dated {
    DateTime at;
    void Serialize(Archive& a) { a.Field("At", at); }
};

TEST(CodecTest, DateTimesAreIsoTextWithFractionalSecondsAndTheirZoneDesignator) {
    // Seven fractional digits mean one tick is a ten-millionth of a second: 1234567 extra ticks
    // print as .1234567.
    constexpr int64_t kSecond = DateTime::kTicksPerSecond;
    constexpr int64_t kDay = 86400 * kSecond;
    // 2026-01-01T00:00:00 is 739'616 days after 0001-01-01.
    constexpr int64_t k2026 = 739'616 * kDay;
    struct Case {
        DateTime value;
        const char* text;
    } cases[] = {
        {DateTime::Utc(k2026), "2026-01-01T00:00:00.0000000Z"},
        {DateTime::Utc(k2026 + (9 * 3600 + 30 * 60 + 5) * kSecond + 1234567), "2026-01-01T09:30:05.1234567Z"},
        {DateTime::Local(k2026 - 1, 120), "2025-12-31T23:59:59.9999999+02:00"},
        {DateTime::Local(k2026, -(9 * 60 + 30)), "2026-01-01T00:00:00.0000000-09:30"},
        {DateTime::Local(k2026, 0), "2026-01-01T00:00:00.0000000+00:00"},
        {DateTime{k2026 + 59 * kDay, DateTime::Kind::Unspecified, 0}, "2026-03-01T00:00:00.0000000"},
        {DateTime::Utc(0), "0001-01-01T00:00:00.0000000Z"},
        {DateTime::Utc(DateTime::kMaxTicks), "9999-12-31T23:59:59.9999999Z"},
        {DateTime::Utc(730'544 * kDay), "2001-03-01T00:00:00.0000000Z"},
        {DateTime::Utc(730'178 * kDay), "2000-02-29T00:00:00.0000000Z"},
    };
    // The ticks hold the wall clock that is printed, not UTC: one tick before 2026 with offset 120
    // prints as 23:59:59.9999999+02:00. A local time with offset 0 ends in +00:00 and a UTC one in
    // Z, so the two stay distinct. Adding 59 days, 31 for January and 28 for February, lands on 1
    // March 2026.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Dated d{c.value};
        EXPECT_EQ(Encode(d), std::string("{\n  \"At\": \"") + c.text + "\"\n}");
        Dated back;
        Decode(Encode(d), back);
        EXPECT_EQ(back.at, c.value);
    }
    // Subtracting the offset gives UTC: 02:00 local at +120 minutes is midnight.
    EXPECT_EQ(DateTime::Local(k2026 + 2 * 3600 * kSecond, 120).UtcTicks(), k2026);

    // Shorter fractions, or none, are read as written; the writer always gives seven digits.
    const std::pair<const char*, DateTime> shorter[] = {
        {"2026-01-01T00:00:00Z", DateTime::Utc(k2026)},
        {"2026-01-01T00:00:00.5Z", DateTime::Utc(k2026 + kSecond / 2)},
        {"2026-01-01T00:00:00.123+05:45", DateTime::Local(k2026 + 1'230'000, 345)},
    };
    // Digits count from the decimal point, so .5 is 5,000,000 ticks and .123 is 1,230,000. The
    // offset 05:45 is 5 * 60 + 45 = 345 minutes.
    for (const auto& [text, value] : shorter) {
        Dated d;
        Decode(std::string("{\"At\": \"") + text + "\"}", d);
        EXPECT_EQ(d.at, value) << text;
    }
}

TEST(CodecTest, ADateTimeTheTextCannotSpellIsRefusedBothWays) {
    // Out-of-range parts are refused rather than carried over: 29 February in a common year, month
    // 13, hour 24, minute 60, year 0 and an offset of 15 hours. So are departures in form, such as
    // a space for the T, a point without digits, eight digits, an offset without its colon,
    // trailing letters or a one-digit month.
    for (const char* text : {"2026-02-29T00:00:00Z", "2026-13-01T00:00:00Z", "2026-01-01T24:00:00Z",
                             "2026-01-01T00:60:00Z", "0000-12-31T00:00:00Z", "2026-01-01 00:00:00Z",
                             "2026-01-01T00:00:00.Z", "2026-01-01T00:00:00.12345678Z", "2026-01-01T00:00:00+15:00",
                             "2026-01-01T00:00:00+0200", "2026-01-01T00:00:00Zulu", "2026-1-01T00:00:00Z", ""}) {
        Dated d;
        try {
            Decode(std::string("{\"At\": \"") + text + "\"}", d);
            ADD_FAILURE() << "read " << text;
        } catch (const DecodeError& e) {
            EXPECT_EQ(e.Site(), "$.At") << text;
        }
    }
    Dated number;
    // A bare number is not taken as a tick count; a date has to be a string.
    EXPECT_THROW(Decode(R"({"At": 5})", number), DecodeError);

    // One tick below the range, one above it, and one minute beyond the largest offset. Refusing
    // them on writing keeps the codec from storing a text it could not read back.
    for (const DateTime& value : {DateTime::Utc(-1), DateTime::Utc(DateTime::kMaxTicks + 1),
                                  DateTime::Local(0, DateTime::kMaxOffsetMinutes + 1)}) {
        Dated d{value};
        EXPECT_THROW(Encode(d), EncodeError);
    }
}

}  // namespace
