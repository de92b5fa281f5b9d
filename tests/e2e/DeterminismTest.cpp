// Same seed, same input, same run: whole games booted side by side in one process and stepped in turn
// end with the same stored records, the same event stream and the same objects where they were, and so
// does the same game run on its own. Any run-time state shared between worlds shows up as a difference.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/assets/AssetCatalog.h"
#include "platform/assets/AssetSystem.h"
#include "platform/engine/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Transform.h"
#include "platform/input/FingerInput.h"
#include "platform/input/ScriptedInput.h"
#include "support/Content.h"
#include "support/TestWorld.h"
#include "tolmo/analytics/RecordingAnalytics.h"
#include "tolmo/flow/gameplay/LevelStates.h"
#include "tolmo/flow/gameplay/MenuState.h"
#include "tolmo/flow/gameplay/StateManagerProxy.h"
#include "tolmo/flow/level/LevelLoader.h"
#include "tolmo/flow/levels/LevelsConfig.h"
#include "tolmo/flow/ui/MenuPanel.h"
#include "tolmo/result/ResultPanelsData.h"
#include "tolmo/setup/GameBoot.h"
#include "tolmo/setup/GameCoreInstallation.h"
#include "tolmo/ui/UIManager.h"

namespace {

namespace Analytics = Tolmo::Analytics;
namespace Configs = Tolmo::GameCore::Configs;
namespace Gameplay = Tolmo::GameCore::Gameplay;
namespace Panels = Tolmo::ResultScreen::UI::Panels;
using platform::engine::GameObject;
using platform::engine::Random;
using platform::engine::Transform;
using platform::engine::WorldScope;
using platform::input::Finger;
using platform::input::FingerInput;
using platform::input::ScriptedInput;
using testing_support::TestWorld;
using Tolmo::GameCore::UI::Panels::MenuPanel;
using UIManager = Tolmo::UI::UIManager;

constexpr int kSeed = 20240611;
// A tap every so often, alternating between two places; the first lands after the boot has finished.
constexpr int kFirstTapFrame = 400;
// Counted from one tap to the next, so the script waits one frame less between taps.
constexpr int kTapEvery = 37;

// A component installer, so it comes after the analytics installation and its recorder replaces the
// dispatcher.
class RecordingInstaller final : public platform::di::ComponentInstaller {
public:
    // Keeps a reference, so the recorder must outlive the installer and the container it is bound
    // in.
    explicit RecordingInstaller(Analytics::RecordingAnalytics& recorder) : m_recorder(recorder) {}
    void InstallBindings() override { Container().Rebind<Analytics::IAnalytics>().FromInstance(m_recorder); }

private:
    Analytics::RecordingAnalytics& m_recorder;
};

// One whole game in its own world: the content's catalogue, the game core over a catalogue of three
// levels (repeated past its end by a stored strategy), a boot, and a player whose taps press what the
// screen offers, the way its buttons would: start in the menu, dismiss the result, restart or give up
// after a loss, and in a level win or lose as the world's random generator says.
class Game {
public:
    // Prepares the whole run, taps included, without stepping the world. The caller should then
    // step it the same number of frames, or part of the script is left unplayed.
    explicit Game(int frames) {
        // Makes this world the current one while the constructor works, so that static calls such
        // as Random::InitState act on it and not on another game in the process.
        WorldScope scope(m_world.Engine());
        // Seeded before the boot, so draws made during start-up come from the same sequence in
        // each game.
        Random::InitState(kSeed);
        auto& assets = platform::assets::AssetSystem::Instance();
        EXPECT_EQ(testing_support::LoadContentWithFlowFixtures(assets.Catalog()), "");
        assets.SetLatencyFrames(3);
        Tolmo::GameCore::RegisterGameCoreTypes();

        auto config = Tolmo::GameCore::LoadGameCoreConfig(Tolmo::GameCore::GameCoreOptions::kConfigKey);
        EXPECT_TRUE(config);
        // With one restart, the first loss in a level brings up the restart panel and the next one
        // the lose panel, so the taps go through both.
        config->Restarts = 1;
        // Two, one and three sub-levels make six, matched by the six asset entries and six level
        // infos below.
        config->m_levelsConfig = Configs::LevelsConfig::FromJson(nlohmann::json::parse(R"({"levels_config_list": [
            {"level_id": "one", "sublevel_ids": ["1a", "1b"]},
            {"level_id": "two", "repeat_level": false, "sublevel_ids": ["2a"]},
            {"level_id": "three", "sublevel_ids": ["3a", "3b", "3c"]}]})"));
        // Levels past the third come from this strategy, so its picks have to repeat between runs
        // as well.
        config->m_levelsConfig->SetRepeatLevelsConfig(std::make_shared<Configs::RepeatRandomUniqueLevelsConfig>());
        config->m_levelsConfigAddressable = Configs::LevelsConfigAddressable::FromJson(nlohmann::json::parse(R"({
            "levels": ["PlaceholderLevel", "PlaceholderLevel", "PlaceholderLevel", "PlaceholderLevel",
                       "PlaceholderLevel", "PlaceholderLevel"],
            "level_infos": [{"name": "1a"}, {"name": "1b"}, {"name": "2a"}, {"name": "3a"}, {"name": "3b"},
                            {"name": "3c"}]})"));

        m_boot = std::make_unique<Tolmo::Boot::GameBoot>(m_world.Store());
        m_boot->AddComponentInstaller(m_recording);
        Tolmo::GameCore::GameCoreOptions options;
        options.Config = config;
        m_setup = &Tolmo::GameCore::InstallGameCore(*m_boot, options);
        m_boot->Start();

        // The handler captures this, so a Game must stay where it was built, and the destructor
        // disconnects the handler before the boot goes.
        m_taps = FingerInput::Instance().OnFingerTap().Subscribe([this](Finger& finger) { OnTap(finger); });
        m_script = std::make_unique<ScriptedInput>();
        m_script->Wait(kFirstTapFrame);
        // With 3000 frames the taps start at 400, 437 and 474 and end at 2990, 71 in all. Tap
        // counts as one frame, so waiting 36 more keeps them 37 apart.
        for (int frame = kFirstTapFrame, i = 0; frame < frames; frame += kTapEvery, ++i) {
            m_script->Tap(0, i % 2 == 0 ? platform::engine::Vector2{270, 480} : platform::engine::Vector2{90, 900});
            m_script->Wait(kTapEvery - 1);
        }
    }

    // The world is made current again because destruction happens outside any scope. Taps are
    // disconnected first, since OnTap uses the boot's container, then the script and the boot go
    // while the world still exists.
    ~Game() {
        WorldScope scope(m_world.Engine());
        m_taps.Disconnect();
        m_script.reset();
        m_boot.reset();
    }

    void Step() { m_world.Step(); }

    // Everything a run leaves, as text; the hash of each part is what runs are compared by.
    std::string StoredRecords() {
        std::string out;
        // Rows are written in the order the store lists its keys, so a difference in that order
        // changes the text too.
        for (const std::string& key : m_world.Store().Keys()) {
            const auto entry = m_world.Store().Get(key);
            // The visitor picks the Text overload for the kind of value stored: int, float or
            // string.
            out += key + "=" + std::visit([](const auto& v) { return Text(v); }, entry->value) + "\n";
        }
        return out;
    }
    std::string Events() {
        std::string out;
        for (const Analytics::RecordedEvent& event : m_recorder.Events()) {
            out += event.Name + " " + std::to_string(static_cast<int>(event.Mask));
            for (const auto& [key, value] : event.Parameters) out += " " + key + "=" + Analytics::ToString(value);
            out += "\n";
        }
        // Log lines come after all the analytics events. Each stream is compared in its own order,
        // but not how the two interleaved.
        for (const auto& line : m_world.Logs().Entries()) {
            out += std::string(platform::engine::ToString(line.level)) + " " + line.message + "\n";
        }
        return out;
    }
    std::string Transforms() {
        WorldScope scope(m_world.Engine());
        auto& scenes = m_world.Engine().Scenes();
        std::string out;
        for (int i = 0; i < scenes.SceneCount(); ++i) {
            for (GameObject* root : scenes.GetSceneAt(i).GetRootGameObjects()) Describe(root->GetTransform(), 0, out);
        }
        // Objects that survive scene loads sit in a scene of their own, walked after the loaded
        // ones.
        for (GameObject* root : scenes.DontDestroyOnLoadScene().GetRootGameObjects()) {
            Describe(root->GetTransform(), 0, out);
        }
        return out;
    }

    const Analytics::RecordingAnalytics& Recorder() const { return m_recorder; }

private:
    static std::string Text(int value) { return std::to_string(value); }
    static std::string Text(const std::string& value) { return value; }
    static std::string Text(float value) {
        char buffer[32];
        // Hexadecimal notation keeps every bit, so two floats that differ in the last place give
        // different text where six decimals could look alike. It even separates 0 from -0. The
        // longest finite float needs about 16 characters, well within the buffer.
        std::snprintf(buffer, sizeof buffer, "%a", static_cast<double>(value));  // exact
        return buffer;
    }

    // Writes one line per object, parent before children and one space deeper per level, with its
    // active flag and ten numbers for position, rotation and scale. Inactive objects are included,
    // and sibling order counts.
    static void Describe(const Transform& transform, int depth, std::string& out) {
        const GameObject& object = transform.GetGameObject();
        out += std::string(static_cast<size_t>(depth), ' ') + object.Name() + (object.ActiveSelf() ? " on" : " off");
        const auto p = transform.LocalPosition();
        const auto q = transform.LocalRotation();
        const auto s = transform.LocalScale();
        for (float v : {p.x, p.y, p.z, q.w, q.x, q.y, q.z, s.x, s.y, s.z}) out += " " + Text(v);
        out += "\n";
        for (int i = 0; i < transform.ChildCount(); ++i) Describe(*transform.GetChild(i), depth + 1, out);
    }

    // Does at most one thing per tap and ignores where the tap landed. Panels are tested before
    // states, because a panel can be open over a state that would otherwise react.
    void OnTap(const Finger&) {
        auto& container = m_boot->Container();
        auto& ui = container.Resolve<UIManager>();
        auto& proxy = container.Resolve<Gameplay::StateManagerProxy>();
        const std::string lose = ui.GetPanelKey(Panels::kLosePanel);
        const std::string restart = ui.GetPanelKey(Panels::kRestartPanel);
        const std::string result = ui.GetPanelKey(Panels::kResultPanel);
        if (ui.IsShow(lose)) {
            // Holding the shared data before the panel is hidden keeps the callback usable
            // afterwards.
            auto data = std::dynamic_pointer_cast<Panels::LosePanelData>(ui.TryGetPanel(lose)->BaseData());
            ui.HidePanel(lose);
            if (data && data->EventReturnToMenu) data->EventReturnToMenu();
        } else if (ui.IsShow(restart)) {
            ui.HidePanel(restart);
            proxy.OnLevelRestart();
        } else if (ui.IsShow(result)) {
            // Nothing more is called here: closing the result panel is what lets the flow move on.
            ui.HidePanel(result);
        } else if (dynamic_cast<Gameplay::MenuState*>(proxy.CurrentState()) && ui.IsShow<MenuPanel>()) {
            ui.TryGetPanel<MenuPanel>()->OnStartGame();
        } else if (dynamic_cast<Gameplay::SubLevelStartState*>(proxy.CurrentState()) &&
                   m_setup->Scene().LevelLoader->IsLevelShowed()) {
            // The draw comes from the world's own generator, so one extra draw anywhere in a world
            // would shift every later win and loss and show up in the events.
            if (Random::Range(0, 4) == 0) {
                proxy.OnLevelFail();
            } else {
                proxy.OnLevelComplete();
            }
        }
    }

    // Members are destroyed in reverse order, so the world outlives all the others and the
    // recorder outlives the installer that refers to it.
    TestWorld m_world;
    Analytics::RecordingAnalytics m_recorder;
    RecordingInstaller m_recording{m_recorder};
    std::unique_ptr<Tolmo::Boot::GameBoot> m_boot;
    Tolmo::GameCore::GameCoreSetup* m_setup = nullptr;
    platform::engine::Connection m_taps;
    std::unique_ptr<ScriptedInput> m_script;
};

uint64_t Hash(const std::string& text) {
    uint64_t hash = 14695981039346656037ull;  // FNV-1a
    // Unsigned bytes keep characters above 127 from being sign-extended into the upper bits. The
    // product wraps modulo 2^64, which is well defined for unsigned numbers.
    for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
    return hash;
}

// The three parts are hashed apart, so a failure says which of them diverged.
struct Digest {
    uint64_t records, events, transforms;
    friend bool operator==(const Digest&, const Digest&) = default;
};

Digest DigestOf(Game& game) {
    return {Hash(game.StoredRecords()), Hash(game.Events()), Hash(game.Transforms())};
}

void ExpectSame(const Digest& a, const Digest& b, const char* what) {
    // These are non-fatal checks, so one run reports all the parts that differ.
    EXPECT_EQ(a.records, b.records) << what << ": stored records";
    EXPECT_EQ(a.events, b.events) << what << ": analytics and log lines";
    EXPECT_EQ(a.transforms, b.transforms) << what << ": objects and their transforms";
}

// Compares one run with a twin stepped in turn and then with a third stepped alone, after checking
// that the run did something worth comparing.
void RunSideBySideAndAlone(int frames) {
    Game first(frames);
    Game second(frames);
    // Alternating frame by frame lets state leaking from one world reach the other while both are
    // in play.
    for (int frame = 0; frame < frames; ++frame) {
        first.Step();
        second.Step();
    }
    const auto events = first.Recorder().Names();
    const auto count = [&](const char* name) { return std::count(events.begin(), events.end(), name); };
    // Guards against an empty comparison: games that never left the menu would also end the same.
    ASSERT_GE(count("game_start_level"), 3) << "the taps played the flow through several levels";
    EXPECT_GE(count("game_complete_level"), 2);
    EXPECT_GE(count("game_fail_level"), 1) << "and lost some";

    // Taken before the third game is built. The first two still exist while that one runs, but are
    // no longer stepped.
    const Digest a = DigestOf(first);
    ExpectSame(a, DigestOf(second), "side by side");

    Game alone(frames);
    for (int frame = 0; frame < frames; ++frame) alone.Step();
    ExpectSame(a, DigestOf(alone), "alone");
}

TEST(DeterminismTest, TwoWorldsWithTheSameSeedAndInputEndTheSame) {
    // Enough for 71 taps in each game.
    RunSideBySideAndAlone(3000);
}

// Labelled long in CTest (its name): scripts/test --long runs it.
TEST(DeterminismTest, LongTwoWorldsWithTheSameSeedAndInputEndTheSame) {
    // Gives 1341 taps, long enough for slow drift to surface.
    RunSideBySideAndAlone(50000);
}

}  // namespace
