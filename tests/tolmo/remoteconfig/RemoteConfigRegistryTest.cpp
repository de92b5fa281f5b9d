// Which configurations the apply step reaches (every live one of the world, however made), a bool marker on a
// list member, the depth limit of remote JSON and the issue record's JSON form.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>

#include "support/TestWorld.h"
#include "tolmo/remoteconfig/ConfigMapper.h"
#include "tolmo/remoteconfig/RemoteConfig.h"
#include "tolmo/remoteconfig/RemoteConfigIssue.h"

namespace {

using namespace Tolmo::RemoteConfig;

// The constructor ties a remote name to a member pointer, so a copied or moved object needs no new
// declaration for its own field. Being alive is enough to be listed.
class TimeoutConfig final : public RemoteConfig {
public:
    TimeoutConfig() { DeclareRemoteFloatField("interstitial_timeout", &TimeoutConfig::m_timeout); }
    float m_timeout = 30.f;
};

// As the zones configuration declares its two lists: bool markers on members that are not bools.
class ZonesLikeConfig final : public RemoteConfig {
public:
    // The order of these calls is the order of the lines in GetConfigJson. The float stands
    // between the two markers on purpose, so a mapper that stopped at the first marker would miss
    // it.
    ZonesLikeConfig() {
        DeclareRemoteBoolMarker("group_of_levels", &ZonesLikeConfig::m_zoneItems);
        DeclareRemoteFloatField("zone_scale", &ZonesLikeConfig::m_scale);
        DeclareRemoteBoolMarker("levels_with_special_label", &ZonesLikeConfig::m_zoneFlag);
    }
    std::vector<int> m_zoneItems{3, 4};
    float m_scale = 1.f;
    std::vector<std::string> m_zoneFlag{"a"};
};

// A remote source held in memory. A key that is missing reads as an empty text, so absent and
// empty look the same to the mapper. The maps use std::less<> so that find takes a string_view
// without building a string.
class MapSource final : public IRemoteValueSource {
public:
    std::map<std::string, std::string, std::less<>> remote;
    std::map<std::string, std::string, std::less<>> lastGood;
    std::vector<std::string> issues;
    bool IsReady() const override { return true; }
    std::string RemoteText(std::string_view key) const override { return Find(remote, key); }
    std::string LastGoodText(std::string_view key) const override { return Find(lastGood, key); }
    void StoreLastGoodText(std::string_view key, std::string_view text) override {
        lastGood[std::string(key)] = std::string(text);
    }
    // Only the key is kept, as the tests ask just whether a field was reported.
    void ReportIssue(std::string_view key, std::string_view, std::string_view) override { issues.emplace_back(key); }

private:
    static std::string Find(const std::map<std::string, std::string, std::less<>>& map, std::string_view key) {
        const auto it = map.find(key);
        return it == map.end() ? std::string() : it->second;
    }
};

// Construction on the stack, on the heap, by copy and by move must each add the new object, and
// destruction must take it out again.
TEST(RemoteConfigRegistryTest, EveryLiveConfigurationOfTheWorldIsListedHoweverItWasMade) {
    testing_support::TestWorld world;
    platform::engine::WorldScope scope(world.Engine());
    EXPECT_TRUE(RemoteConfig::LiveConfigs().empty());
    TimeoutConfig onStack;
    auto owned = std::make_unique<TimeoutConfig>();
    TimeoutConfig copied(onStack);
    TimeoutConfig moved(std::move(copied));
    // The list is in order of creation. The object moved from is still alive, so it stays listed
    // beside the one moved to.
    EXPECT_EQ(RemoteConfig::LiveConfigs(), (std::vector<RemoteConfig*>{&onStack, owned.get(), &copied, &moved}));
    TimeoutConfig* gone = owned.get();
    owned.reset();
    // The object is already deleted, so IsLive may only compare the address and must not read
    // through it.
    EXPECT_FALSE(RemoteConfig::IsLive(gone));
    EXPECT_EQ(RemoteConfig::LiveConfigs().size(), 3u);

    // Another world has its own list, and a configuration outliving its world is harmless.
    auto other = std::make_unique<testing_support::TestWorld>();
    std::unique_ptr<TimeoutConfig> outliving;
    {
        platform::engine::WorldScope otherScope(other->Engine());
        outliving = std::make_unique<TimeoutConfig>();
        EXPECT_EQ(RemoteConfig::LiveConfigs(), std::vector<RemoteConfig*>{outliving.get()});
    }
    // The world goes before the configuration made in it. The destructor that runs next must cope
    // with its list being gone and leave the first world's three entries alone.
    other.reset();
    outliving.reset();
    EXPECT_EQ(RemoteConfig::LiveConfigs().size(), 3u);
}

// Neither text that reads as a bool nor text that reads as a list may change the member behind a
// marker, and neither counts as an issue to report.
TEST(RemoteConfigRegistryTest, ABoolMarkerOnAListNeverSetsItAndTheOtherFieldsGoOn) {
    for (const char* text : {"true", "False", "[1,2]", ""}) {
        SCOPED_TRACE(text);
        ZonesLikeConfig config;
        MapSource source;
        source.remote = {{"group_of_levels", text}, {"zone_scale", "2.5"}, {"levels_with_special_label", text}};
        // A stored last good value is a second way to reach the field, and it must not be applied
        // to the list either.
        source.lastGood = {{"group_of_levels", "true"}};
        ConfigMapper::SetRemappedData(config, source);
        EXPECT_EQ(config.m_zoneItems, (std::vector<int>{3, 4}));
        EXPECT_EQ(config.m_zoneFlag, std::vector<std::string>{"a"});
        EXPECT_FLOAT_EQ(config.m_scale, 2.5f);
        EXPECT_TRUE(source.issues.empty());
        EXPECT_EQ(config.GetConfigJson(),
                  "group_of_levels - [3,4] \nzone_scale - 2.5 \nlevels_with_special_label - [\"a\"] \n");
    }
}

// The limit is 64 levels, and objects count as well as arrays: an object around 64 arrays makes 65
// and is refused. The text with 200000 levels must be turned down without using up the stack.
TEST(RemoteConfigRegistryTest, RemoteJsonNestedDeeperThanAStoredRecordMayBeDoesNotParse) {
    // Builds depth opening brackets followed by as many closing ones, so nested(2) is [[]].
    auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    struct Case {
        std::string text;
        bool parses;
    };
    const std::vector<Case> cases = {
        {nested(64), true}, {nested(65), false}, {nested(200000), false}, {"{\"a\": " + nested(64) + "}", false},
        {"[1, 2", false},
    };
    for (const Case& c : cases) {
        // The longest text has 400000 characters, so the trace shows only its beginning.
        SCOPED_TRACE(c.text.substr(0, 40));
        // A failed parse must leave the target as it was, so that a caller keeps its earlier
        // value.
        nlohmann::json value = "untouched";
        EXPECT_EQ(RemoteJSONField::TryParse(c.text, value), c.parses);
        if (!c.parses) {
            EXPECT_EQ(value, "untouched");
        }
    }
}

TEST(RemoteConfigRegistryTest, AnIssueReportNamesItsFieldsInTheirOrder) {
    RemoteConfigIssue issue{"1.0", {{"interstitial_timeout", "soon", "7.5"}, {"items", "", "[1]"}}};
    EXPECT_EQ(issue.ToJson(),
              R"({"applicationVersion":"1.0","affectedParameters":[{"ParameterName":"interstitial_timeout",)"
              R"("ReceivedValue":"soon","AppliedValue":"7.5"},{"ParameterName":"items","ReceivedValue":"",)"
              R"("AppliedValue":"[1]"}]})");
    // The byte 0xff never occurs in UTF-8. The JSON library throws by default when it writes such
    // a string, so ToJson has to handle invalid bytes itself.
    RemoteConfigIssue binary{"1.0", {{"k", std::string("\xff", 1), "1"}}};
    EXPECT_NO_THROW(binary.ToJson()) << "a received text that is not UTF-8 still gives a report";
}

}  // namespace
