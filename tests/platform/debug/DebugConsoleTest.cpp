// The debug console registry: option objects declaring typed properties and actions, text get/set
// with kind and range checks, change notification, ordering, commands and removal.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/debug/DebugConsole.h"
#include "support/TestWorld.h"

namespace platform::debug {
namespace {

using engine::LogLevel;

// The order matters: the option is read and written as an index, so these values must line up with
// the list of names given to Enum below.
enum class RewardCase { Success, Fail, NotAvailable };

// Shaped like the game's options object: a few properties of each kind and some actions.
class GameOptions : public OptionContainer {
public:
    GameOptions() : OptionContainer("GameOptions") {}

    bool skipRewarded = false;
    int levelIndex = 0;
    float speed = 1.0f;
    double coins = 0;
    std::string nickname = "tester";
    RewardCase rewardCase = RewardCase::Success;
    std::vector<std::string> calls;

    // A value changed by the game itself, the way the per-frame check reports a new level.
    void LevelChangedElsewhere(int index) {
        // The field is set before the notification because listeners read the property back
        // through its getter; the other order would show them the old number.
        levelIndex = index;
        NotifyChanged("LevelNumber");
    }

protected:
    // The callbacks capture this, so the declared options are usable only while the object lives.
    // Categories are listed in the order they first appear here: Ads, User, Game.
    void DescribeOptions(DebugOptions& options) override {
        options.Property<bool>(
            "IsSkipRewardedVideo", "Ads", [this] { return skipRewarded; }, [this](bool v) { skipRewarded = v; });
        options.Action("ShowRewardedVideo", "Ads", [this] { calls.push_back("ShowRewardedVideo"); });
        options.Enum(
            "RewardCase", "Ads", {"Success", "Fail", "NotAvailable"}, [this] { return static_cast<int>(rewardCase); },
            [this](int v) { rewardCase = static_cast<RewardCase>(v); });
        options
            .Property<double>(
                "CoinsCount", "User", [this] { return coins; }, [this](double v) { coins = v; })
            .Range(0, 1e9)
            .Increment(100);
        // Without a setter the property can only be read. It shows the index counted from zero, so
        // level number 12 reads as level_11.
        options.Property<std::string>("LevelId", "Game", [this] { return "level_" + std::to_string(levelIndex); })
            .Sort(2);
        // Shown from one, stored from zero: setting 12 stores 11. The range limits the shown
        // number, so 1 to 999 covers indices 0 to 998.
        options
            .Property<int>(
                "LevelNumber", "Game", [this] { return levelIndex + 1; }, [this](int v) { levelIndex = v - 1; })
            .Range(1, 999)
            .Sort(1)
            .DisplayName("Level number");
        // No Sort call leaves the order at 0, so Speed and Nickname come ahead of LevelNumber and
        // LevelId although LevelId is declared first.
        options.Property<float>(
            "Speed", "Game", [this] { return speed; }, [this](float v) { speed = v; });
        options.Property<std::string>(
            "Nickname", "Game", [this] { return nickname; }, [this](const std::string& v) { nickname = v; });
        options.Action("CompleteLevel", "Game", [this] { calls.push_back("CompleteLevel"); }).Sort(-1);
        options.Action("FailLevel", "Game", [this] { calls.push_back("FailLevel"); });
    }
};

class DebugConsoleTest : public ::testing::Test {
protected:
    void SetUp() override { m_options = std::make_shared<GameOptions>(); }

    static DebugConsole& Console() { return DebugConsole::Instance(); }

    testing_support::TestWorld world;
    std::shared_ptr<GameOptions> m_options;
};

std::vector<std::string> Names(const auto& options) {
    std::vector<std::string> names;
    for (const auto* option : options) names.push_back(option->Name());
    return names;
}

TEST_F(DebugConsoleTest, RegisteringAContainerListsItsCategoriesAndOptionsInOrder) {
    std::vector<std::string> added;
    auto connection = Console().ContainerAdded().Subscribe([&](OptionContainer& c) { added.push_back(c.Name()); });
    ASSERT_TRUE(Console().AddOptionContainer(m_options));
    // Adding the same container again is refused and raises no second event, which the single
    // entry in added confirms.
    EXPECT_FALSE(Console().AddOptionContainer(m_options));
    EXPECT_EQ(added, (std::vector<std::string>{"GameOptions"}));
    EXPECT_EQ(Console().OptionContainers().size(), 1u);

    EXPECT_EQ(Console().Categories(), (std::vector<std::string>{"Ads", "User", "Game"}));
    EXPECT_EQ(Names(Console().PropertiesIn("Game")),
              (std::vector<std::string>{"Speed", "Nickname", "LevelNumber", "LevelId"}))
        << "by sort order (0, 0, 1, 2), declaration order among equals";
    EXPECT_EQ(Names(Console().ActionsIn("Game")), (std::vector<std::string>{"CompleteLevel", "FailLevel"}));

    const OptionProperty* level = Console().FindProperty("Game", "LevelNumber");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->DisplayName(), "Level number");
    EXPECT_EQ(level->Kind(), OptionKind::Int);
    ASSERT_TRUE(level->Range());
    EXPECT_EQ(level->Range()->max, 999);
    EXPECT_TRUE(Console().FindProperty("Game", "LevelId")->IsReadOnly()) << "no setter means read-only";
    EXPECT_EQ(Console().FindProperty("User", "CoinsCount")->Increment(), 100);
    EXPECT_EQ(Console().FindProperty("Ads", "LevelNumber"), nullptr) << "the category is part of the address";
}

// One attempt to set a property from text. A null shownAfter means there is no value to read back.
struct SetCase {
    const char* category;
    const char* name;
    const char* text;
    bool accepted;
    const char* shownAfter;  // ValueText after the attempt
};

TEST_F(DebugConsoleTest, SettingFromTextChecksKindAndRangeAndNotifiesOnlyRealChanges) {
    Console().AddOptionContainer(m_options);
    std::vector<std::string> notified;
    auto connection = Console().PropertyChanged().Subscribe(
        [&](OptionContainer&, OptionProperty& property) { notified.push_back(property.Name()); });

    // The rows run in order on the same options, so a rejected row shows the value left by the
    // last accepted one. Numbers may carry spaces and a plus sign, but 99999999999 does not fit an
    // int and 1e39 exceeds the largest float, about 3.4e38. Enum text is a name, case ignored, or
    // an index, here 0 to 2. Strings keep their spaces.
    const SetCase cases[] = {
        {"Game", "LevelNumber", "10", true, "10"},
        {"Game", "LevelNumber", " +12 ", true, "12"},
        {"Game", "LevelNumber", "0", false, "12"},
        {"Game", "LevelNumber", "1000", false, "12"},
        {"Game", "LevelNumber", "7.5", false, "12"},
        {"Game", "LevelNumber", "99999999999", false, "12"},
        {"Game", "LevelNumber", "", false, "12"},
        {"Game", "Speed", "2.25", true, "2.25"},
        {"Game", "Speed", "0.1", true, "0.1"},
        {"Game", "Speed", "1e39", false, "0.1"},
        {"Game", "Speed", "nan", false, "0.1"},
        {"Game", "Speed", "fast", false, "0.1"},
        {"User", "CoinsCount", "1500.5", true, "1500.5"},
        {"User", "CoinsCount", "-1", false, "1500.5"},
        {"Ads", "IsSkipRewardedVideo", "TRUE", true, "true"},
        {"Ads", "IsSkipRewardedVideo", "off", true, "false"},
        {"Ads", "IsSkipRewardedVideo", "maybe", false, "false"},
        {"Ads", "RewardCase", "NotAvailable", true, "NotAvailable"},
        {"Ads", "RewardCase", "fail", true, "Fail"},
        {"Ads", "RewardCase", "0", true, "Success"},
        {"Ads", "RewardCase", "3", false, "Success"},
        {"Game", "Nickname", " spaced, kept ", true, " spaced, kept "},
        {"Game", "LevelId", "level_1", false, "level_11"},
        {"Game", "NoSuchThing", "1", false, nullptr},
    };
    for (const SetCase& c : cases) {
        SCOPED_TRACE(std::string(c.category) + "/" + c.name + " = '" + c.text + "'");
        // Both records are emptied for every row, so the counts below belong to this attempt
        // alone.
        notified.clear();
        world.Logs().Clear();
        EXPECT_EQ(Console().SetValue(c.category, c.name, c.text), c.accepted);
        // An accepted row differs from the value before it, so it must notify exactly once; a
        // rejected one must stay silent and leave exactly one warning instead.
        EXPECT_EQ(notified, c.accepted ? std::vector<std::string>{c.name} : std::vector<std::string>{});
        EXPECT_EQ(world.Logs().Count(LogLevel::Warning), c.accepted ? 0u : 1u);
        if (c.shownAfter) {
            EXPECT_EQ(Console().GetValueText(c.category, c.name), c.shownAfter);
        }
    }
    EXPECT_EQ(m_options->levelIndex, 11) << "the setter got the parsed value";
    EXPECT_EQ(m_options->rewardCase, RewardCase::Success);
    EXPECT_TRUE(world.Logs().Contains(LogLevel::Warning, "DebugConsole: there is no property Game/NoSuchThing"));
}

TEST_F(DebugConsoleTest, ReportsOfTheRejectionSayWhy) {
    Console().AddOptionContainer(m_options);
    const struct {
        const char* name;
        const char* text;
        const char* says;
    } cases[] = {
        {"LevelNumber", "1000", "Game/LevelNumber: 1000 is outside [1, 999]"},
        {"LevelNumber", "abc", "Game/LevelNumber expects a whole number, not 'abc'"},
        {"LevelId", "x", "Game/LevelId is read-only"},
    };
    // The log is not emptied between rows, which works because the three messages differ.
    for (const auto& c : cases) {
        EXPECT_FALSE(Console().SetValue("Game", c.name, c.text));
        EXPECT_TRUE(world.Logs().Contains(LogLevel::Warning, c.says)) << c.says;
    }
}

TEST_F(DebugConsoleTest, ChangesMadeByCodeReachTheConsoleListeners) {
    Console().AddOptionContainer(m_options);
    std::vector<std::string> fromContainer;
    // The container's own event carries the sender and a property name; the console's event below
    // carries the resolved property object, so its listener can read the value.
    auto direct = m_options->PropertyChanged().Subscribe(
        [&](OptionContainer& sender, const std::string& name) { fromContainer.push_back(sender.Name() + ":" + name); });
    std::vector<std::string> relayed;
    auto relay = Console().PropertyChanged().Subscribe(
        [&](OptionContainer&, OptionProperty& property) { relayed.push_back(property.ValueText()); });

    m_options->LevelChangedElsewhere(9);
    EXPECT_EQ(fromContainer, (std::vector<std::string>{"GameOptions:LevelNumber"}));
    EXPECT_EQ(relayed, (std::vector<std::string>{"10"}));

    m_options->NotifyChanged("NotAProperty");
    EXPECT_EQ(relayed.size(), 1u) << "only declared properties are relayed";
}

TEST_F(DebugConsoleTest, ActionsAndCommands) {
    Console().AddOptionContainer(m_options);
    EXPECT_TRUE(Console().Invoke("Game", "CompleteLevel"));
    EXPECT_TRUE(Console().Invoke(*Console().FindAction("Ads", "ShowRewardedVideo")));
    EXPECT_FALSE(Console().Invoke("Ads", "CompleteLevel"));
    EXPECT_TRUE(world.Logs().Contains(LogLevel::Warning, "there is no action Ads/CompleteLevel"));

    // A command with an equals sign sets a property, one without runs an action. A slash in the
    // part ahead of the sign separates category from name; here 5 is stored as index 4.
    EXPECT_TRUE(Console().Execute("Game/LevelNumber=5"));
    EXPECT_EQ(m_options->levelIndex, 4);
    EXPECT_TRUE(Console().Execute(" Game / FailLevel "));
    // Only the first equals sign splits the command, so the name is Nickname and the value a=b/c.
    EXPECT_TRUE(Console().Execute("Nickname=a=b/c")) << "a unique name needs no category; the value keeps '=' and '/'";
    EXPECT_EQ(m_options->nickname, "a=b/c");
    EXPECT_TRUE(Console().Execute("CompleteLevel"));
    // LevelNumber is a property, but with no equals sign the text is taken as an action name,
    // hence the wording of the warning.
    EXPECT_FALSE(Console().Execute("LevelNumber"));
    EXPECT_TRUE(world.Logs().Contains(LogLevel::Warning, "there is no action LevelNumber"));
    EXPECT_FALSE(Console().Execute("=3"));
    EXPECT_TRUE(world.Logs().Contains(LogLevel::Warning, "cannot read the command '=3'"));
    EXPECT_EQ(m_options->calls,
              (std::vector<std::string>{"CompleteLevel", "ShowRewardedVideo", "FailLevel", "CompleteLevel"}));

    // The same name in two categories needs the category.
    auto other = std::make_shared<OptionContainer>("Other");
    other->Options().Action("CompleteLevel", "Cheats", [] {});
    Console().AddOptionContainer(other);
    // This same command worked above while the name was unique; adding a container can therefore
    // turn a short command ambiguous.
    EXPECT_FALSE(Console().Execute("CompleteLevel"));
    EXPECT_TRUE(world.Logs().Contains(LogLevel::Warning, "more than one category has action CompleteLevel"));
}

TEST_F(DebugConsoleTest, SeveralContainersShareCategoriesAndRemovalTakesTheirOptionsAway) {
    auto tools = std::make_shared<OptionContainer>("DebugTools");
    int crashes = 0;
    tools->Options().Action("TestCrash", "Tools", [&] { ++crashes; });
    // The lowest sort order puts Extra at the front of Game even though its container is added
    // second.
    tools->Options().Property<int>("Extra", "Game", [] { return 1; }).Sort(-5);
    Console().AddOptionContainer(m_options);
    Console().AddOptionContainer(tools);
    EXPECT_EQ(Console().Categories(), (std::vector<std::string>{"Ads", "User", "Game", "Tools"}));
    EXPECT_EQ(Names(Console().PropertiesIn("Game")).front(), "Extra") << "sort order holds across containers";

    std::vector<std::string> removed;
    // Removal has to take effect before the event, so that a listener looking things up again no
    // longer finds the options of the container that left.
    auto connection = Console().ContainerRemoved().Subscribe([&](OptionContainer& c) {
        removed.push_back(c.Name());
        EXPECT_EQ(Console().FindAction("Tools", "TestCrash"), nullptr) << "gone when listeners rebuild";
    });
    EXPECT_TRUE(Console().RemoveOptionContainer(*tools));
    EXPECT_FALSE(Console().RemoveOptionContainer(*tools));
    EXPECT_EQ(removed, (std::vector<std::string>{"DebugTools"}));
    EXPECT_EQ(Console().Categories(), (std::vector<std::string>{"Ads", "User", "Game"}));
    EXPECT_FALSE(Console().Invoke("Tools", "TestCrash"));
    EXPECT_EQ(crashes, 0);

    int relayed = 0;
    auto relay = Console().PropertyChanged().Subscribe([&](OptionContainer&, OptionProperty&) { ++relayed; });
    // The fixture still holds the container, so it can go on raising its own event; the console
    // must have stopped listening.
    Console().RemoveOptionContainer(*m_options);
    m_options->LevelChangedElsewhere(3);
    EXPECT_EQ(relayed, 0) << "a removed container is no longer relayed";
}

TEST_F(DebugConsoleTest, AnOptionOfferedTwiceWarnsAndTheFirstWins) {
    auto first = std::make_shared<OptionContainer>("First");
    auto second = std::make_shared<OptionContainer>("Second");
    int value = 1;
    first->Options().Property<int>(
        "LevelNumber", "Game", [&] { return value; }, [&](int v) { value = v; });
    // No setter here, so the SetValue below can succeed only if the lookup lands on the first
    // container.
    second->Options().Property<int>("LevelNumber", "Game", [] { return 2; });
    Console().AddOptionContainer(first);
    Console().AddOptionContainer(second);
    EXPECT_TRUE(world.Logs().Contains(LogLevel::Warning, "Game/LevelNumber of 'Second' is already offered by 'First'"));
    // The duplicate is still listed; only lookup by address prefers the first.
    EXPECT_EQ(Console().PropertiesIn("Game").size(), 2u);
    EXPECT_TRUE(Console().SetValue("Game", "LevelNumber", "5"));
    EXPECT_EQ(value, 5);
}

TEST_F(DebugConsoleTest, DeclarationMistakesAreProgrammingFaults) {
    OptionContainer container("Broken");
    DebugOptions& options = container.Options();
    // The throw comes from Range, after Flag has been registered. The name taken checks below
    // depend on that entry staying in place.
    EXPECT_THROW(options.Property<bool>("Flag", "A", [] { return true; }).Range(0, 1), std::logic_error);
    EXPECT_THROW(options.Property<std::string>("Text", "A", [] { return std::string(); }).Increment(1),
                 std::logic_error);
    EXPECT_THROW(options.Property<int>("Flag", "A", [] { return 1; }), std::logic_error) << "name taken";
    EXPECT_THROW(options.Action("Flag", "A", [] {}), std::logic_error) << "actions share the names";
    // The minimum must not lie above the maximum.
    EXPECT_THROW(options.Property<int>("Span", "A", [] { return 1; }).Range(5, 1), std::logic_error);
    // The empty braces make an empty callback, which is refused at declaration rather than when
    // the action is run.
    EXPECT_THROW(options.Action("Nothing", "A", {}), std::logic_error);
    EXPECT_THROW(options.Enum("Empty", "A", {}, [] { return 0; }), std::logic_error);
    EXPECT_NO_THROW(options.Property<int>("Flag", "B", [] { return 1; })) << "another category is fine";
    // An empty category is replaced by the default one, so the action has to be looked up there.
    options.Action("NoCategory", "", [] {});
    EXPECT_NE(options.FindAction(DebugOptions::kDefaultCategory, "NoCategory"), nullptr);
}

TEST_F(DebugConsoleTest, EnabledByBuildTypeUnlessSet) {
#ifdef NDEBUG
    EXPECT_FALSE(Console().IsEnabled());
#else
    EXPECT_TRUE(Console().IsEnabled());
#endif
    // Flipping the current value, instead of setting a fixed one, makes the test hold in both
    // kinds of build: in a debug build true becomes false and the new world has to give true
    // again.
    Console().SetEnabled(!Console().IsEnabled());
    const bool flipped = Console().IsEnabled();
    // With this world created, Console() answers for it and no longer shows the flipped setting of
    // the fixture's world.
    testing_support::TestWorld next;
    EXPECT_NE(Console().IsEnabled(), flipped) << "a new world's console starts from the build's default";
}

}  // namespace
}  // namespace platform::debug
