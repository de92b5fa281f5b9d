// The Localize component keeping a text in the current language: on enable, on language change,
// through a target function or an ILocalizeTarget component, with object parameters.
#include <gtest/gtest.h>

#include "platform/l10n/ILocalizeTarget.h"
#include "platform/l10n/LocalizationManager.h"
#include "platform/l10n/LocalizationParamsManager.h"
#include "platform/l10n/Localize.h"
#include "support/TestWorld.h"

namespace platform::l10n {
namespace {

// Stands in for the UI text, which implements the same interface.
class FakeText : public engine::Component, public ILocalizeTarget {
public:
    explicit FakeText(std::string text = "design-time text") : m_text(std::move(text)) {}
    void SetLocalizedText(const std::string& text) override {
        m_text = text;
        // Counts calls, not changes, so writing the same text twice still shows up.
        ++m_writes;
    }
    const std::string& Text() const { return m_text; }
    int Writes() const { return m_writes; }

private:
    std::string m_text;
    int m_writes = 0;
};

// Adding the source in SetUp makes English, its first language, current before a test creates its
// objects.
class LocalizeTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto source = LanguageSource::FromCsv(
            "Key,English,Russian\n"
            "play,Play,Играть\n"
            "english_only,Only English,\n"
            "level,Level {[level_number]},Уровень {[level_number]}\n",
            "Languages");
        ASSERT_TRUE(source);
        Manager().AddSource(source);
    }

    static LocalizationManager& Manager() { return LocalizationManager::Instance(); }

    testing_support::TestWorld world;
};

TEST_F(LocalizeTest, WritesOnEnableAndAgainWhenTheLanguageChanges) {
    engine::GameObject& button = world.Create("button");
    FakeText& text = button.AddComponent<FakeText>();
    // AddComponent enables the component before it returns, so the text is already written on the
    // next line. FakeText has to be added first to be found at that moment.
    Localize& localize = button.AddComponent<Localize>("play");
    EXPECT_EQ(text.Text(), "Play");
    EXPECT_EQ(localize.LastLocalizedLanguage(), "English");

    // Start runs during these frames. LastLocalizedLanguage already equals the current language,
    // so a second write would be wasted work and would make the count 2.
    world.RunFrames(2);
    EXPECT_EQ(text.Writes(), 1) << "Start does not write the same language again";

    Manager().SetCurrentLanguage("Russian");
    EXPECT_EQ(text.Text(), "Играть");
    EXPECT_EQ(text.Writes(), 2);
}

TEST_F(LocalizeTest, AMissingOrEmptyTranslationLeavesTheTextAsItIs) {
    engine::GameObject& a = world.Create("a");
    FakeText& missing = a.AddComponent<FakeText>("keep me");
    // The term is in no language, so neither enabling nor the later switch to Russian may write,
    // which is why this text is checked by its write count.
    a.AddComponent<Localize>("no_such_term");
    engine::GameObject& b = world.Create("b");
    FakeText& partial = b.AddComponent<FakeText>();
    b.AddComponent<Localize>("english_only");
    EXPECT_EQ(missing.Text(), "keep me");
    EXPECT_EQ(partial.Text(), "Only English");

    Manager().SetCurrentLanguage("Russian");
    EXPECT_EQ(missing.Writes(), 0);
    // The Russian cell is blank, so the lookup fails and the component writes nothing, neither an
    // empty string nor the key.
    EXPECT_EQ(partial.Text(), "Only English") << "the last good text stays";
}

TEST_F(LocalizeTest, ADisabledComponentCatchesUpWhenEnabledAgain) {
    engine::GameObject& panel = world.Create("panel");
    FakeText& text = panel.AddComponent<FakeText>();
    panel.AddComponent<Localize>("play");
    panel.SetActive(false);
    // The switch happens while the panel is inactive, so the text misses it. Activating the panel
    // has to look the term up again by itself.
    Manager().SetCurrentLanguage("Russian");
    EXPECT_EQ(text.Text(), "Play") << "an inactive text is not touched";
    panel.SetActive(true);
    EXPECT_EQ(text.Text(), "Играть");
}

TEST_F(LocalizeTest, FindsATargetAddedAfterItAndPrefersAnExplicitTarget) {
    engine::GameObject& late = world.Create("late");
    // Enabling finds no FakeText here because it is added one line later; the first write has to
    // wait for Start in world.Step().
    late.AddComponent<Localize>("play");
    FakeText& text = late.AddComponent<FakeText>();
    world.Step();
    EXPECT_EQ(text.Text(), "Play") << "Start tries again when OnEnable found no target";

    engine::GameObject& custom = world.Create("custom");
    FakeText& unused = custom.AddComponent<FakeText>("unused");
    // Without a term there is nothing to write yet. The target is set before the term because
    // SetTerm writes at once, and that first "Play" has to reach the function and not the FakeText
    // beside it.
    Localize& localize = custom.AddComponent<Localize>();
    std::vector<std::string> written;
    localize.SetTarget([&](const std::string& s) { written.push_back(s); });
    localize.SetTerm("play");
    Manager().SetCurrentLanguage("Russian");
    EXPECT_EQ(written, (std::vector<std::string>{"Play", "Играть"}));
    EXPECT_EQ(unused.Writes(), 0);
}

TEST_F(LocalizeTest, ParameterChangesRelocaliseAtOnce) {
    engine::GameObject& title = world.Create("title");
    FakeText& text = title.AddComponent<FakeText>();
    auto& params = title.AddComponent<LocalizationParamsManager>();
    title.AddComponent<Localize>("level");
    // No value has been set yet, so the marker stays visible in the text and is not replaced by
    // nothing.
    EXPECT_EQ(text.Text(), "Level {[level_number]}");

    params.SetParameterValue("level_number", "12");
    EXPECT_EQ(text.Text(), "Level 12");
    // The false stores the value without rewriting the text, which suits setting several
    // parameters in a row. The stored 13 is picked up by the language change below.
    params.SetParameterValue("level_number", "13", false);
    EXPECT_EQ(text.Text(), "Level 12") << "without localize the text waits for the next change";
    Manager().SetCurrentLanguage("Russian");
    EXPECT_EQ(text.Text(), "Уровень 13");
}

}  // namespace
}  // namespace platform::l10n
