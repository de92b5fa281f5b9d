// The level generator: segments end to end by their lengths, templates of a kind used without repetition
// until all were used, gates configurations handed out in turn, and the faults of the inputs.
#include <gtest/gtest.h>

#include <set>

#include "game/GameTypes.h"
#include "game/gates/GatesPlatform.h"
#include "game/generation/LevelGenerator.h"
#include "platform/assets/AssetCatalog.h"
#include "platform/assets/AssetSystem.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "support/TestWorld.h"

namespace {

using namespace Content::VaultrunContent;
using nlohmann::json;
using platform::engine::GameObject;
using platform::engine::Vector3;

// A segment whose pieces have these lengths; a negative length is an inactive piece of that length.
json Segment(std::vector<float> pieces, bool gates = false) {
    // The box names matter: SizePlatform below is told to measure the child called "Model", so
    // this name and its parentModel parameter have to stay equal.
    json model = {{"name", "Model"}, {"children", json::array()}};
    for (float length : pieces) {
        // The length goes into the z scale and its sign into the active flag. For {10, -7} this
        // makes an active piece 10 long and an inactive one 7 long, so a generator that ignored
        // the flag would measure 17 instead of 10.
        model["children"].push_back({{"name", "Piece"}, {"active", length >= 0}, {"scale", {1, 1, std::abs(length)}}});
    }
    json components = json::array({{{"type", "SizePlatform"}, {"params", {{"parentModel", "Model"}}}}});
    json children = json::array({model});
    if (gates) {
        // The lights are the second material of the gates' renderer.
        components.push_back({{"type", "GatesPlatform"}, {"params", {{"renderingColor", "Gates"}}}});
        // The renderer sits on a sibling of the model, not inside it, so the gates add nothing to
        // the measured length. Its name is what renderingColor refers to above.
        children.push_back(json::parse(R"({"name": "Gates", "components": [{"type": "MeshRenderer", "params": {
            "mesh": {"shape": "Box", "size": [1, 1, 1]}, "materials": [{"name": "Frame"}, {"name": "Lights"}]}}]})"));
    }
    return {{"components", components}, {"children", children}};
}

// Sets nothing but the price and leaves the other fields at their defaults, because the tests tell
// one configuration from another by the price alone.
GatesPlatformConfig Priced(int price) {
    GatesPlatformConfig config;
    config.m_priceConditionPassing = price;
    return config;
}

// A test describes templates as JSON, adds them to the catalog under a name, lists those names by
// kind in `platforms`, and then calls Build, which passes everything to a generator. The results
// are read from the returned positions and from the generator's placed segments.
class LevelGeneratorTest : public ::testing::Test {
protected:
    // The catalog belongs to a process-wide asset system, and more than one test adds a template
    // called "Road", so the reset comes before anything else.
    void SetUp() override {
        platform::assets::AssetSystem::Instance().Reset();
        RegisterGameTypes();
        levelParent = &world.Create("Platforms").GetTransform();
        curve = &world.Create("Track");
        // The track stands off the origin so that its own position, the first entry of the road
        // positions, cannot be confused with the first segment, which sits at zero.
        curve->GetTransform().SetPosition({0, 0, -4});
    }

    void AddTemplate(const std::string& name, const json& description) {
        platform::assets::AssetEntry entry;
        entry.name = name;
        entry.type = platform::assets::AssetType::ObjectTemplate;
        entry.source = platform::assets::AssetSource::Inline;
        entry.data = description;
        // Add answers with an error text, and an empty text means the entry was accepted. A failed
        // ASSERT leaves this helper but not the calling test.
        ASSERT_EQ(platform::assets::AssetSystem::Instance().Catalog().Add(entry), "");
    }

    // Builds the level and waits for the layout; the generator keeps the placed segments.
    std::shared_ptr<std::vector<Vector3>> Build(LevelGenerator& generator, std::vector<TypePlatform> kinds,
                                                std::vector<GatesPlatformConfig> configs = {}) {
        LevelGenerationData data;
        data.NumberPlatforms = std::move(kinds);
        data.LevelPlatforms = platforms;
        data.LevelParent = levelParent;
        data.TrackCurve = curve;
        data.GatesPlatformConfig = std::move(configs);
        generator.SetupLevelSettings(data);
        // The returned vector is shared with the generator: it is taken before the frames run and
        // read by the tests afterwards. The outcome of the ten-frame wait is not checked here,
        // because an empty list of kinds is never laid out and one test depends on that.
        auto roads = generator.CreateRoad();
        world.RunUntil([&] { return generator.IsLaidOut(); }, 10);
        return roads;
    }
    // The template keys in the order of the placed segments, which is what the repetition test
    // compares.
    static std::vector<std::string> Keys(const LevelGenerator& generator) {
        std::vector<std::string> keys;
        for (const auto& placed : generator.Placed()) keys.push_back(placed.templateKey);
        return keys;
    }

    testing_support::TestWorld world;
    std::shared_ptr<LevelPlatforms> platforms = std::make_shared<LevelPlatforms>();
    platform::engine::Transform* levelParent = nullptr;
    GameObject* curve = nullptr;
};

TEST_F(LevelGeneratorTest, SegmentsAreLaidEndToEndByTheLengthsOfTheirActivePieces) {
    struct Case {
        const char* name;
        std::vector<float> first, second;
        // Positions are segment centres, so two neighbours are half of the first length plus half
        // of the second apart: 10 / 2 + 6 / 2 = 8.
        float secondZ;
    };
    const std::vector<Case> cases = {
        {"lengths 10 and 6 are 8 apart", {4, 6}, {6}, 8},
        {"an inactive piece adds nothing", {10, -7}, {2, 4}, 8},
        {"all pieces inactive: length 0, half the previous length on", {10}, {-3, -3}, 5},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The catalog is not reset between the cases, so the counter gives new names to each. The
        // increment stands in the second initialiser, which runs after the first, so both names
        // carry the same number.
        const std::string a = "First" + std::to_string(n), b = "Second" + std::to_string(n++);
        AddTemplate(a, Segment(c.first));
        AddTemplate(b, Segment(c.second));
        platforms->m_roadPlatforms = {platform::assets::AssetReference(a)};
        platforms->m_emptyPlatforms = {platform::assets::AssetReference(b)};
        LevelGenerator generator;
        auto roads = Build(generator, {TypePlatform::Road, TypePlatform::Empty});
        ASSERT_TRUE(generator.IsLaidOut());
        ASSERT_EQ(roads->size(), 3u) << "the curve's position, then each segment's";
        EXPECT_EQ((*roads)[0], Vector3(0, 0, -4));
        EXPECT_EQ((*roads)[1], Vector3(0, 0, 0)) << "the first sits at the level parent";
        EXPECT_EQ((*roads)[2], Vector3(0, 0, c.secondZ));
        // Placed segments are scene objects and are removed by hand, so that the next case starts
        // without the segments of this one.
        for (const auto& placed : generator.Placed()) platform::engine::Object::DestroyImmediate(*placed.instance);
    }
}

// Five roads are asked of three templates, so one order is used up completely and two more
// segments have to come from a second order.
TEST_F(LevelGeneratorTest, TemplatesOfAKindAreUsedInRandomOrderWithoutRepetitionUntilAllWereUsed) {
    for (const char* name : {"R1", "R2", "R3"}) {
        AddTemplate(name, Segment({1}));
        platforms->m_roadPlatforms.emplace_back(name);
    }
    std::set<std::vector<std::string>> orders;
    for (int seed = 1; seed <= 12; ++seed) {
        // A fixed seed for each round makes a failing order repeatable, while twelve different
        // seeds give the order a chance to differ.
        platform::engine::Random::InitState(seed);
        LevelGenerator generator;
        Build(generator, std::vector<TypePlatform>(5, TypePlatform::Road));
        const auto keys = Keys(generator);
        ASSERT_EQ(keys.size(), 5u);
        EXPECT_EQ(std::set<std::string>(keys.begin(), keys.begin() + 3), (std::set<std::string>{"R1", "R2", "R3"}))
            << "the first three use every template once";
        // Nothing is checked across the border of the two orders: the fourth key may equal the
        // third. Within the second order the two keys must differ.
        EXPECT_NE(keys[3], keys[4]) << "the fourth and fifth come from a fresh order";
        orders.insert({keys.begin(), keys.begin() + 3});
        for (const auto& placed : generator.Placed()) platform::engine::Object::DestroyImmediate(*placed.instance);
    }
    EXPECT_GT(orders.size(), 1u) << "the order is random";
}

TEST_F(LevelGeneratorTest, GatesConfigurationsAreHandedOutInTurn) {
    AddTemplate("Road", Segment({4}));
    AddTemplate("Gates", Segment({4}, true));
    platforms->m_roadPlatforms = {platform::assets::AssetReference("Road")};
    platforms->m_gatesPlatforms = {platform::assets::AssetReference("Gates")};
    // The finish reuses the plain road template, since the test looks at nothing but the gates.
    platforms->m_finishPlatforms = {platform::assets::AssetReference("Road")};
    struct Case {
        std::vector<int> configs;
        std::vector<int> handedOut;
    };
    using K = TypePlatform;
    const std::vector<K> kinds = {K::Road, K::Gates, K::Road, K::Gates, K::Road, K::Gates, K::Finish};
    // With prices 100 and 200 and three gates the turn wraps round to 100, 200, 100. A single
    // configuration serves all three gates.
    for (const Case& c : std::vector<Case>{{{100, 200}, {100, 200, 100}}, {{100}, {100, 100, 100}}}) {
        std::vector<GatesPlatformConfig> configs;
        for (int price : c.configs) configs.push_back(Priced(price));
        LevelGenerator generator;
        Build(generator, kinds, configs);
        std::vector<int> handedOut;
        for (const auto& placed : generator.Placed()) {
            // Road and finish segments carry no GatesPlatform and are passed over, so the list
            // holds one price per gates segment in track order. The price is read before the
            // instance is destroyed.
            if (auto* gates = placed.instance->GetComponent<GatesPlatform>()) {
                handedOut.push_back(gates->GetGatesPlatformConfig().PriceConditionPassing());
            }
            platform::engine::Object::DestroyImmediate(*placed.instance);
        }
        EXPECT_EQ(handedOut, c.handedOut);
    }
}

TEST_F(LevelGeneratorTest, FaultyKindsStopTheBuild) {
    AddTemplate("Road", Segment({4}));
    platforms->m_roadPlatforms = {platform::assets::AssetReference("Road")};
    {
        LevelGenerator generator;
        // The value 7 names no kind. The fault is told from the next one by its exception:
        // out_of_range for an unknown kind, invalid_argument for a known kind whose list of
        // templates is empty.
        EXPECT_THROW(Build(generator, {TypePlatform::Road, static_cast<TypePlatform>(7)}), std::out_of_range);
    }
    {
        LevelGenerator generator;
        // The gates list of `platforms` was left empty above, while the road before it in the
        // sequence is valid, so the error comes from the second entry.
        EXPECT_THROW(Build(generator, {TypePlatform::Road, TypePlatform::Gates}), std::invalid_argument)
            << "a kind without templates";
    }
    // An empty sequence is no fault: nothing is thrown, and the positions hold just the one taken
    // from the track curve.
    LevelGenerator generator;
    auto roads = Build(generator, {});
    EXPECT_FALSE(generator.IsLaidOut()) << "with no segments the layout never runs";
    EXPECT_EQ(roads->size(), 1u);
}

}  // namespace
