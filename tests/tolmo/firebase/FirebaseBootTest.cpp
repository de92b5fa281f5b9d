// The shipped game booting with a remote source that gives one good and one bad value: the good one applied
// to the content's catalogue, the bad one replaced by its stored last good value in the configuration the
// container made, one "remote_config_received" for AppMetrica and the issue line naming the bad key.
#include <gtest/gtest.h>

#include "FirebaseWorld.h"
#include "platform/di/DiContainer.h"
#include "support/ShippedGame.h"
#include "tolmo/flow/configs/GameCoreConfig.h"
#include "tolmo/result/LevelMultipliersConfig.h"

namespace {

using platform::engine::LogLevel;

// The test boots the whole game with one extra installer, HostServices, which supplies a scripted
// Firebase SDK and two analytics SDKs that keep event names. The stored last good value and the
// remote answers are set before the game is made; then the world runs until the boot ends. What is
// checked afterwards is the live configuration objects, the names each analytics service got and
// the captured log.
class RecordingAppMetrica final : public platform::sdk::IAppMetricaSdk {
public:
    void SetStatisticsSending(bool) override {}
    void ReportEvent(const std::string& name, const platform::sdk::SdkParameters&) override { sent.push_back(name); }
    std::vector<std::string> sent;
};

// Records in the same way as its AppMetrica counterpart, so the test can show that an event sent
// to one service did not reach the other.
class RecordingAmplitude final : public platform::sdk::IAmplitudeSdk {
public:
    void SetLogging(bool) override {}
    void SetTrackingOptions(const std::map<std::string, bool>&) override {}
    void TrackSessionEvents(bool) override {}
    void Init(const std::string&, const std::string&) override {}
    void LogEvent(const std::string& name, const platform::sdk::SdkParameters&) override { sent.push_back(name); }
    std::vector<std::string> sent;
};

// The bindings refer to members that the test reads after the boot. In the test it is declared
// before the game, so it is destroyed after it.
class HostServices final : public platform::di::Installer {
public:
    void InstallBindings() override {
        auto& c = Container();
        c.Bind<platform::sdk::IFirebaseSdk>().FromInstance(sdk);
        c.BindInstance(Tolmo::Firebase::FirebaseConfig{});
        c.Bind<platform::sdk::IAppMetricaSdk>().FromInstance(appMetrica);
        c.Bind<platform::sdk::IAmplitudeSdk>().FromInstance(amplitude);
    }
    firebase_testing::FakeFirebaseSdk sdk;
    RecordingAppMetrica appMetrica;
    RecordingAmplitude amplitude;
};

// Counts exact matches only, so a longer name with the same beginning is not included.
int Count(const std::vector<std::string>& names, const std::string& name) {
    return static_cast<int>(std::count(names.begin(), names.end(), name));
}

TEST(FirebaseBootTest, AGoodValueIsAppliedAndABadOneTakesItsLastGoodValueBeforeTheFirstScreen) {
    testing_support::TestWorld world;
    ASSERT_EQ(testing_support::LoadShippedCatalog(), "");
    // Last good values are a JSON object from key to raw text, so the number 2 is stored as the
    // string "2".
    world.Store().SetString("firebase_default_config", R"({"show_multiplier_each_level": "2"})");
    HostServices host;
    // The first value is a well-formed list of one level; the second is text where an integer is
    // needed, so it has to fall back on the stored "2".
    host.sdk.remote = {
        {"levels_config_list", R"([{"level_id": "level_03", "repeat_level": true, "sublevel_ids": ["level_03"]}])"},
        {"show_multiplier_each_level", "every other level"},
    };
    testing_support::BootedGame game(world.Store(), {&host});
    ASSERT_TRUE(world.RunUntil([&] { return game.IsBootFinished(); }, 3000));

    auto& levels = game.Container().Resolve<Tolmo::GameCore::Configs::GameCoreConfig>().LevelsConfig();
    // One level, not one more than the content had: the remote list replaces the catalogue's list.
    ASSERT_EQ(levels.Levels.size(), 1u);
    EXPECT_EQ(levels.GetLevelConfig(0).LevelId, "level_03");
    std::vector<Tolmo::ResultScreen::LevelMultipliersConfig*> multipliers;
    {
        platform::engine::WorldScope scope(world.Engine());
        for (auto* config : Tolmo::RemoteConfig::RemoteConfig::LiveConfigs()) {
            if (auto* m = dynamic_cast<Tolmo::ResultScreen::LevelMultipliersConfig*>(config)) multipliers.push_back(m);
        }
    }
    // Without this check an empty list would let the loop below pass with nothing compared.
    ASSERT_FALSE(multipliers.empty());
    for (auto* m : multipliers) EXPECT_EQ(m->m_showMultiplierEachLevel, 2);

    EXPECT_EQ(Count(host.appMetrica.sent, "remote_config_received"), 1);
    EXPECT_EQ(
        Count(host.appMetrica.sent, "remote_config_applied") + Count(host.appMetrica.sent, "remote_config_timeout"), 0);
    EXPECT_EQ(Count(host.amplitude.sent, "remote_config_received"), 0) << "AppMetrica only";
    size_t issueLines = 0;
    for (const auto& entry : world.Logs().Entries()) {
        // rfind from position 0 can match only at the start, so this skips lines that merely
        // mention the prefix further in.
        if (entry.message.rfind("[remote_config_issue]: ", 0) != 0) continue;
        ++issueLines;
        EXPECT_EQ(entry.level, LogLevel::Error);
        EXPECT_NE(
            entry.message.find(
                R"({"parametername":"show_multiplier_each_level","receivedvalue":"every other level","appliedvalue":"2"})"),
            std::string::npos)
            << entry.message;
        EXPECT_EQ(entry.message.find("levels_config_list"), std::string::npos) << "the good value is no issue";
    }
    // Exactly one line for the round, however many frames the boot took.
    EXPECT_EQ(issueLines, 1u);
}

}  // namespace
