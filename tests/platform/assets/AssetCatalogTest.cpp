/*
 * Checks how an AssetCatalog reads its JSON, finds entries, judges paths and keeps builders; no
 * asset is loaded here. The load and add calls return an error text that is empty on success, so
 * tests compare it with "" or search it for the expected reason. A parameterised suite runs
 * malformed catalogues against one that already holds an entry, to show that a rejected load
 * changes nothing. The remaining tests cover lookups that must find nothing, and how registered
 * builders join with entries from a file.
 */
#include <gtest/gtest.h>

#include "AssetTestSupport.h"
#include "platform/assets/AssetCatalog.h"

namespace platform::assets {
namespace {

using nlohmann::json;

TEST(AssetCatalogTest, FixtureCatalogueLoadsEveryField) {
    AssetCatalog catalog;
    // The second argument is the content root from which relative paths in the file are resolved.
    // ASSERT stops here, because the lines below dereference found entries.
    ASSERT_EQ(catalog.LoadFromFile(assets_test::FixtureRoot() + "/catalog.json", assets_test::FixtureRoot()), "");

    const AssetEntry* byKey = catalog.Find(assets_test::kPanelKey);
    ASSERT_NE(byKey, nullptr);
    // Equal pointers, not just equal fields: key and name lead to the same entry.
    EXPECT_EQ(catalog.Find("Panel"), byKey);
    EXPECT_EQ(byKey->type, AssetType::ObjectTemplate);
    EXPECT_EQ(byKey->source, AssetSource::File);
    EXPECT_EQ(byKey->labels, (std::vector<std::string>{"Preload", "UI"}));
    EXPECT_EQ(byKey->rootComponents, (std::vector<std::string>{"TestPanel"}));
    // The entry keeps its path relative to the root, and ResolvePath joins the two.
    EXPECT_EQ(catalog.ResolvePath(*byKey), std::filesystem::path(assets_test::FixtureRoot() + "/templates/panel.json"));

    const AssetEntry* config = catalog.Find("GameConfig");
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->configType, "AssetsTest.GameConfig");
    EXPECT_EQ(catalog.Find("Click")->source, AssetSource::Inline);
    EXPECT_EQ(catalog.Find("Level")->source, AssetSource::Builder);

    // The resource lookup is narrower than Find: GameConfig was found above, yet it is absent here
    // because it does not carry the resource mark.
    EXPECT_NE(catalog.FindResource("CoreLoaderConfigs"), nullptr);
    EXPECT_EQ(catalog.FindResource("GameConfig"), nullptr) << "not marked as a resource";

    std::vector<std::string> preload;
    // Id() gives the key when the entry has one and falls back to the name. Panel therefore
    // appears by its key, and Click, which has no key, by its name.
    for (const AssetEntry* e : catalog.WithLabel("Preload")) preload.push_back(e->Id());
    // The order is part of the check: entries come out as they stand in the catalogue.
    EXPECT_EQ(preload, (std::vector<std::string>{assets_test::kPanelKey, assets_test::kGameConfigKey, "Click"}));
}

TEST(AssetCatalogTest, UnknownNamesAndPathLikeKeysAreNotFound) {
    AssetCatalog catalog;
    ASSERT_EQ(catalog.LoadFromFile(assets_test::FixtureRoot() + "/catalog.json", assets_test::FixtureRoot()), "");
    // Near relatives of real names: "panel" differs from "Panel" in case only, the hexadecimal one
    // is the panel's key in capitals, and "templates/panel.json" is the path of that very entry. A
    // lookup matches keys and names exactly and never paths.
    for (const char* key :
         {"", "panel", "../../etc/passwd", "templates/panel.json", "0123456789ABCDEF0123456789ABCDEF"}) {
        EXPECT_EQ(catalog.Find(key), nullptr) << key;
    }
}

// what becomes the name of the generated test, json is the text to load, and fragment is a part of
// the message that must come back.
struct BadCatalogue {
    const char* what;
    const char* json;
    const char* fragment;
};

// Found by the test framework through the argument's namespace; without it a failing row would be
// printed as raw bytes.
void PrintTo(const BadCatalogue& c, std::ostream* os) {
    *os << c.what;
}

class AssetCatalogRejects : public ::testing::TestWithParam<BadCatalogue> {};

// The rows are well-formed JSON, so parse succeeds and the refusal comes from the catalogue's own
// checks.
TEST_P(AssetCatalogRejects, BadDataWithItsReasonAndKeepsTheOldEntries) {
    AssetCatalog catalog;
    // Put in beforehand so that the last line can tell a load that was refused as a whole from one
    // that cleared or half replaced the entries.
    ASSERT_EQ(catalog.Add({.name = "Kept", .type = AssetType::Text, .source = AssetSource::Inline, .data = "x"}), "");
    const std::string error = catalog.LoadFromJson(json::parse(GetParam().json), "/content");
    EXPECT_NE(error.find(GetParam().fragment), std::string::npos) << error;
    EXPECT_NE(catalog.Find("Kept"), nullptr);
}

// A row holds one mistake, so the fragment can come only from the check it is meant for. Indices
// in messages count from 0: the second of two equal names is reported as assets[1]. Keys and names
// share one set of identifiers, which is why a name equal to another entry's key is refused as a
// duplicate.
INSTANTIATE_TEST_SUITE_P(
    Schema, AssetCatalogRejects,
    ::testing::Values(
        BadCatalogue{"no assets", R"({})", "\"assets\" array"},
        BadCatalogue{"top-level typo", R"({"assets": [], "asets": []})", "unknown field 'asets'"},
        BadCatalogue{"dot-dot path", R"({"assets": [{"name": "A", "type": "Text", "path": "../secret.txt"}]})",
                     "stay inside the content root"},
        BadCatalogue{"inner dot-dot", R"({"assets": [{"name": "A", "type": "Text", "path": "a/../../b.txt"}]})",
                     "stay inside the content root"},
        BadCatalogue{"absolute path", R"({"assets": [{"name": "A", "type": "Text", "path": "/etc/passwd"}]})",
                     "must be relative"},
        BadCatalogue{"backslash path", R"({"assets": [{"name": "A", "type": "Text", "path": "..\\x"}]})",
                     "must be relative"},
        BadCatalogue{"upper-case key",
                     R"({"assets": [{"key": "0123456789ABCDEF0123456789ABCDEF", "type": "Text", "data": "x"}]})",
                     "lower-case hexadecimal"},
        BadCatalogue{"short key", R"({"assets": [{"key": "abc", "type": "Text", "data": "x"}]})", "hexadecimal"},
        BadCatalogue{"no identity", R"({"assets": [{"type": "Text", "data": "x"}]})", "needs a \"key\" or a \"name\""},
        BadCatalogue{"duplicate name", R"({"assets": [{"name": "A", "type": "Text", "data": "x"},
                                                      {"name": "A", "type": "Text", "data": "y"}]})",
                     "assets[1]: 'A' is already in the catalogue"},
        BadCatalogue{"name shadows key", R"({"assets": [{"key": "0123456789abcdef0123456789abcdef", "data": 1,
                                                         "type": "Text"},
                                                        {"name": "0123456789abcdef0123456789abcdef", "data": 2,
                                                         "type": "Text"}]})",
                     "already in the catalogue"},
        BadCatalogue{"unknown type", R"({"assets": [{"name": "A", "type": "Prefab", "data": {}}]})",
                     "\"type\" must be"},
        BadCatalogue{"missing type", R"({"assets": [{"name": "A", "data": {}}]})", "\"type\" is missing"},
        BadCatalogue{"two sources", R"({"assets": [{"name": "A", "type": "Text", "data": "x", "path": "a.txt"}]})",
                     "exactly one of"},
        BadCatalogue{"no source", R"({"assets": [{"name": "A", "type": "Text"}]})", "exactly one of"},
        BadCatalogue{"field typo", R"({"assets": [{"name": "A", "type": "Text", "data": "x", "lables": []}]})",
                     "unknown field 'lables'"},
        BadCatalogue{"nameless resource", R"({"assets": [{"key": "0123456789abcdef0123456789abcdef",
                                                          "type": "Text", "data": "x", "resources": true}]})",
                     "needs a \"name\""},
        BadCatalogue{"root components on a config",
                     R"({"assets": [{"name": "A", "type": "Config", "data": {}, "rootComponents": ["X"]}]})",
                     "only for object templates"}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so "top-level typo" becomes
        // "top_level_typo". Two rows whose texts differ only in punctuation would end up with the
        // same name, which the framework refuses.
        std::string name = info.param.what;
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // can have.
        for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST(AssetCatalogTest, SafeRelativePaths) {
    // The check works on the parts between slashes and does not simplify the path: "a/../b" is
    // refused although it would stay inside, and "..a/b.." passes because neither part is exactly
    // "..". An empty part, as in "a//b", is refused, and "C:/a" counts as absolute on all
    // platforms.
    const std::pair<const char*, bool> cases[] = {
        {"a.json", true}, {"dir/sub/a.json", true}, {"..", false},
        {"../a", false},  {"a/../b", false},        {"a/..", false},
        {"/a", false},    {"C:/a", false},          {"a\\b", false},
        {"", false},      {"a//b", false},          {"..a/b..", true},
    };
    for (const auto& [path, safe] : cases) EXPECT_EQ(AssetCatalog::IsSafeRelativePath(path), safe) << path;
}

TEST(AssetCatalogTest, BuildersSurviveAReloadAndAttachToBuilderEntries) {
    AssetCatalog catalog;
    auto builder = [] { return std::make_unique<TextAsset>("made"); };
    // Registering a builder creates an entry at once, so both names are known before a file is
    // loaded.
    EXPECT_TRUE(catalog.RegisterBuilder("CodeOnly", AssetType::Text, builder));
    EXPECT_TRUE(catalog.RegisterBuilder("Declared", AssetType::Text, builder));
    // "Declared" already has an entry from its builder, yet the load must not take it for a
    // duplicate. The file's entry supplies the labels and the builder stays attached to it.
    ASSERT_EQ(catalog.LoadFromJson(json::parse(R"({"assets": [
        {"name": "Declared", "type": "Text", "builder": true, "labels": ["L"]},
        {"name": "FromData", "type": "Text", "data": "x"}]})"),
                                   "/content"),
              "");

    ASSERT_NE(catalog.Find("CodeOnly"), nullptr) << "a code-only asset keeps its entry";
    EXPECT_NE(catalog.FindBuilder(*catalog.Find("CodeOnly")), nullptr);
    EXPECT_TRUE(catalog.Find("Declared")->HasLabel("L")) << "the file describes the builder's asset";
    EXPECT_NE(catalog.FindBuilder(*catalog.Find("Declared")), nullptr);

    // Created only now because the loads above need no world; it has to exist before the two
    // refused registrations so that their warnings can be read.
    testing_support::TestWorld world;  // for the warning lines
    // An entry has one source. FromData already has inline data, so the builder is refused and the
    // call returns false.
    EXPECT_FALSE(catalog.RegisterBuilder("FromData", AssetType::Text, builder)) << "has a data source";
    // The name and the builder source match, but the entry was declared as Text and a builder
    // cannot change its type.
    EXPECT_FALSE(catalog.RegisterBuilder("Declared", AssetType::Config, builder)) << "another type";
    EXPECT_TRUE(world.Logs().Contains(engine::LogLevel::Warning, "FromData"));
}

}  // namespace
}  // namespace platform::assets
