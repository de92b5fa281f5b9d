/*
 * Checks how text from a remote source turns into typed config values, and what happens when that
 * text cannot be used. The field parsers are called directly first, then through SetJsonToConfig
 * on a config whose fields were declared in its constructors. The last tests run ConfigMapper
 * against an in-memory source, which offers remote text and last good text and records what the
 * mapper stores and reports. Expected strings are compared exactly, so number format, key order
 * and field order all matter here.
 */
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <optional>

#include "tolmo/remoteconfig/ConfigMapper.h"
#include "tolmo/remoteconfig/RemoteConfig.h"

namespace {

using namespace Tolmo::RemoteConfig;

struct Item {
    int Level = 0;
    float Factor = 1.f;
    friend bool operator==(const Item&, const Item&) = default;
};
// The JSON library finds this pair by argument-dependent lookup, so both functions must stay in
// the same namespace as Item.
void to_json(nlohmann::json& j, const Item& item) {
    j = nlohmann::json{{"level", item.Level}, {"factor", item.Factor}};
}
// at() throws on a missing key and get() on a wrong type. Level may already be written when factor
// fails, so a half-read item is possible.
void from_json(const nlohmann::json& j, Item& item) {
    item.Level = j.at("level").get<int>();
    item.Factor = j.at("factor").get<float>();
}

class BaseConfig : public RemoteConfig {
public:
    // Base constructors run first, so this field is declared ahead of those in SampleConfig, the
    // order GetConfigJson is expected to list.
    BaseConfig() { DeclareRemoteFloatField("interstitial_timeout", &BaseConfig::m_timeout); }
    float m_timeout = 30.f;
};

class SampleConfig : public BaseConfig {
public:
    SampleConfig() {
        DeclareRemoteIntField("show_each", &SampleConfig::m_showEach);
        DeclareRemoteBoolField("flag", &SampleConfig::m_flag);
        DeclareRemoteJsonField("items", &SampleConfig::m_items);
    }
    int m_showEach = 3;
    bool m_flag = false;
    std::vector<Item> m_items{{1, 2.f}};
};

TEST(RemoteFieldTest, ParsesEachKindAsTheMarkerSays) {
    struct Case {
        const char* text;
        std::optional<float> asFloat;
        std::optional<int> asInt;
        std::optional<bool> asBool;
    };
    // An empty optional means the parser must refuse the text. "(4.5)" and "5-" are both negative
    // as floats but no integers. 2147483648 is one past the int range, so it passes as a float
    // alone. The literal with the currency sign is split because the hex escape would otherwise
    // swallow the 5. The lowest int is written as a subtraction because 2147483648 does not fit an
    // int literal.
    const Case cases[] = {
        {"12.5", 12.5f, std::nullopt, std::nullopt},
        {"12,5", 125.f, std::nullopt, std::nullopt},  // "," is a thousands separator
        {" 1,000.25 ", 1000.25f, std::nullopt, std::nullopt},
        {"-3", -3.f, -3, std::nullopt},
        {"+7 ", 7.f, 7, std::nullopt},
        {"(4.5)", -4.5f, std::nullopt, std::nullopt},
        {"2e3", 2000.f, std::nullopt, std::nullopt},
        {"\xC2\xA4"
         "5",
         5.f, std::nullopt, std::nullopt},
        {"5-", -5.f, std::nullopt, std::nullopt},
        {"1", 1.f, 1, std::nullopt},  // not a boolean word
        {"2147483647", 2147483647.f, 2147483647, std::nullopt},
        {"-2147483648", -2147483648.f, -2147483647 - 1, std::nullopt},
        {"2147483648", 2147483648.f, std::nullopt, std::nullopt},
        {"True", std::nullopt, std::nullopt, true},
        {" fAlSe\t", std::nullopt, std::nullopt, false},
        {"yes", std::nullopt, std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt, std::nullopt},
        {"1.2.3", std::nullopt, std::nullopt, std::nullopt},
        {"e5", std::nullopt, std::nullopt, std::nullopt},
        {"--1", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The starting values -1, -1 and true differ from the 0, 0 and false expected after a
        // failure, so a parser that left its output alone would be caught.
        float f = -1.f;
        EXPECT_EQ(RemoteFloatField::TryParse(c.text, f), c.asFloat.has_value());
        EXPECT_FLOAT_EQ(f, c.asFloat.value_or(0.f));
        int i = -1;
        EXPECT_EQ(RemoteIntField::TryParse(c.text, i), c.asInt.has_value());
        EXPECT_EQ(i, c.asInt.value_or(0));
        bool b = true;
        EXPECT_EQ(RemoteBoolField::TryParse(c.text, b), c.asBool.has_value());
        EXPECT_EQ(b, c.asBool.value_or(false));
    }
}

TEST(RemoteFieldTest, JsonFieldRejectsBlankAndMalformedTextWithoutTouchingTheField) {
    SampleConfig config;
    // In order: empty, blank, cut short, a level of the wrong type, and an object where the list
    // needs an array.
    for (const char* bad : {"", "   ", "{", "[{\"level\": \"x\", \"factor\": 1}]", "{\"level\": 1}"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(config.SetJsonToConfig("items", bad));
        EXPECT_EQ(config.m_items, (std::vector<Item>{{1, 2.f}}));
    }
    // The parsed list replaces the old one: the default item {1, 2} is gone afterwards.
    EXPECT_TRUE(config.SetJsonToConfig("items", R"([{"level": 4, "factor": 0.5}, {"level": 9, "factor": 3}])"));
    EXPECT_EQ(config.m_items, (std::vector<Item>{{4, 0.5f}, {9, 3.f}}));
}

TEST(RemoteFieldTest, FieldsListBaseFirstAndSurviveACopy) {
    SampleConfig original;
    // The default JSON object type keeps its keys sorted, so factor comes before level although
    // to_json names level first.
    EXPECT_EQ(original.GetConfigJson(),
              "interstitial_timeout - 30.0 \nshow_each - 3 \nflag - false \nitems - [{\"factor\":2.0,\"level\":1}] \n");
    SampleConfig copy = original;
    EXPECT_TRUE(copy.SetJsonToConfig("show_each", " 12 "));
    EXPECT_TRUE(copy.SetJsonToConfig("interstitial_timeout", "12,5"));
    EXPECT_FALSE(copy.SetJsonToConfig("flag", "1"));
    EXPECT_FALSE(copy.SetJsonToConfig("unknown_key", "1"));
    EXPECT_EQ(copy.m_showEach, 12);
    EXPECT_FLOAT_EQ(copy.m_timeout, 125.f);
    EXPECT_EQ(original.m_showEach, 3);  // the copy's bindings act on the copy
    // The stored text is "12", without the spaces of the " 12 " that was passed in.
    EXPECT_EQ(copy.GetRemappedData().at("show_each"), "12");
}

// An absent key and an empty value look the same to the mapper, as both give an empty string. The
// transparent std::less<> lets find() take a string_view without building a string.
class FakeSource : public IRemoteValueSource {
public:
    bool ready = true;
    std::map<std::string, std::string, std::less<>> remote, lastGood;
    struct Issue {
        std::string key, received, applied;
    };
    std::vector<Issue> issues;

    bool IsReady() const override { return ready; }
    std::string RemoteText(std::string_view key) const override { return Find(remote, key); }
    std::string LastGoodText(std::string_view key) const override { return Find(lastGood, key); }
    void StoreLastGoodText(std::string_view key, std::string_view text) override {
        lastGood[std::string(key)] = std::string(text);
    }
    void ReportIssue(std::string_view key, std::string_view received, std::string_view applied) override {
        issues.push_back({std::string(key), std::string(received), std::string(applied)});
    }

private:
    static std::string Find(const std::map<std::string, std::string, std::less<>>& map, std::string_view key) {
        auto it = map.find(key);
        return it == map.end() ? std::string() : it->second;
    }
};

TEST(ConfigMapperTest, GoodTextIsKeptRawBadTextFallsBackToLastGoodAndIsReported) {
    SampleConfig config;
    FakeSource source;
    // Two values are usable and two are not: "x" is no integer and the items text is blank. Each
    // bad one has a last good text to fall back on.
    source.remote = {{"interstitial_timeout", " 12.50 "}, {"show_each", "x"}, {"flag", "TRUE"}, {"items", "  "}};
    source.lastGood = {{"show_each", "8"}, {"items", R"([{"level":2,"factor":1}])"}};

    ConfigMapper::SetRemappedData(config, source);

    EXPECT_FLOAT_EQ(config.m_timeout, 12.5f);
    EXPECT_EQ(source.lastGood["interstitial_timeout"], " 12.50 ");  // raw, not re-serialised
    EXPECT_TRUE(config.m_flag);
    EXPECT_EQ(config.m_showEach, 8);
    EXPECT_EQ(config.m_items, (std::vector<Item>{{2, 1.f}}));
    // The issues follow declaration order, show_each before items. Blank text counts as an issue,
    // unlike the empty text in the next test.
    ASSERT_EQ(source.issues.size(), 2u);
    EXPECT_EQ(source.issues[0].key, "show_each");
    EXPECT_EQ(source.issues[0].received, "x");
    EXPECT_EQ(source.issues[0].applied, "8");
    EXPECT_EQ(source.issues[1].key, "items");
    EXPECT_EQ(source.issues[1].received, "  ");
    // The applied text is written out from the field, not copied from the last good text: factor 1
    // became 1.0 and the keys are sorted.
    EXPECT_EQ(source.issues[1].applied, R"([{"factor":1.0,"level":2}])");
}

TEST(ConfigMapperTest, NothingChangesWhenTheSourceIsNotReadyOrHasNothingUsable) {
    SampleConfig config;
    FakeSource source;
    source.ready = false;
    // A usable value is on offer, so the unchanged 3 can only come from the source not being
    // ready.
    source.remote = {{"show_each", "5"}};
    ConfigMapper::SetRemappedData(config, source);
    EXPECT_EQ(config.m_showEach, 3);

    source.ready = true;
    source.remote.clear();  // every key unknown: empty text, no last good value either
    ConfigMapper::SetRemappedData(config, source);
    EXPECT_EQ(config.m_showEach, 3);
    EXPECT_TRUE(source.issues.empty());
    EXPECT_TRUE(source.lastGood.empty());
}

}  // namespace
