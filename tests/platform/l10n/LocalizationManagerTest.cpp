// Term lookup across sources, the current language and its change event, device-language matching
// and "{[NAME]}" parameters.
#include <gtest/gtest.h>

#include "platform/l10n/LocalizationManager.h"
#include "platform/l10n/LocalizationParamsManager.h"
#include "support/TestWorld.h"

namespace platform::l10n {
namespace {

using engine::LogLevel;

// The two sources overlap so that lookup order shows. "hello" is in both, "empty_ru" has a blank
// Russian cell in m_main but a filled one in m_extra, and "extra_only" and German exist in m_extra
// alone. SetUp parses them without registering either, so each test decides which it adds and in
// what order.
class LocalizationManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A heading such as "Russian [ru]" carries both the language name and its code: the tests
        // select "Russian" and read back the code "ru". The Type and Desc columns are not counted
        // as languages.
        m_main = LanguageSource::FromCsv(
            "Key,Type,Desc,English [en],Russian [ru]\n"
            "hello,Text,,Hello,Привет\n"
            "empty_ru,Text,,Only English,\n"
            "level,Text,,Level {[level_number]} of {[total]},Уровень {[level_number]}\n",
            "Languages");
        // This sheet has no Type or Desc columns, and German is its one heading with a code, so
        // both header layouts get parsed.
        m_extra = LanguageSource::FromCsv(
            "Key,English,Russian,German [de]\n"
            "hello,Hi (extra),Привет (extra),Hallo\n"
            "empty_ru,Only English (extra),Только (extra),\n"
            "extra_only,Extra,Экстра,Extra (de)\n",
            "Extra");
        // A fatal failure in SetUp makes gtest skip the test body, so no test goes on to
        // dereference a null source.
        ASSERT_TRUE(m_main && m_extra);
    }

    LocalizationManager& Manager() { return LocalizationManager::Instance(); }

    testing_support::TestWorld world;
    std::shared_ptr<LanguageSource> m_main;
    std::shared_ptr<LanguageSource> m_extra;
};

TEST_F(LocalizationManagerTest, TryGetTranslationHitsMissesAndEmptyCells) {
    Manager().AddSource(m_main);
    ASSERT_EQ(Manager().CurrentLanguage(), "English") << "the first language of the first source";
    ASSERT_TRUE(Manager().SetCurrentLanguage("Russian"));

    std::string out = "untouched";
    EXPECT_TRUE(Manager().TryGetTranslation("hello", out));
    EXPECT_EQ(out, "Привет");

    // The marker text is put back before the misses, so a lookup that cleared or overwrote its
    // output while returning false would be noticed.
    out = "untouched";
    EXPECT_FALSE(Manager().TryGetTranslation("missing", out));
    EXPECT_EQ(out, "untouched");
    EXPECT_FALSE(Manager().TryGetTranslation("empty_ru", out)) << "an empty cell is no translation";
    EXPECT_EQ(out, "untouched") << "and there is no silent fall back to English";
    EXPECT_FALSE(Manager().TryGetTranslation("", out));

    // The last three arguments matter here: false leaves parameters unapplied, nullptr names no
    // object to take them from, and "English" replaces the current language for this call alone.
    // The next lookup of "hello" is still Russian.
    EXPECT_TRUE(Manager().TryGetTranslation("empty_ru", out, false, 0, true, false, nullptr, "English"));
    EXPECT_EQ(out, "Only English") << "the override language is used instead of the current one";

    EXPECT_EQ(Manager().GetTranslation("hello"), "Привет");
    // GetTranslation reports a miss through its second argument, which defaults to an empty
    // string. A caller that must tell a miss from a result needs TryGetTranslation.
    EXPECT_EQ(Manager().GetTranslation("missing"), "");
    EXPECT_EQ(Manager().GetTranslation("not_enough_money", "Error, try again"), "Error, try again");
}

TEST_F(LocalizationManagerTest, SourcesAreAskedInOrderAndAnEmptyCellFallsThroughToTheNext) {
    Manager().AddSource(m_main);
    Manager().AddSource(m_extra);
    EXPECT_FALSE(Manager().AddSource(m_main)) << "a source is listed once";
    ASSERT_TRUE(Manager().SetCurrentLanguage("Russian"));

    EXPECT_EQ(Manager().GetTranslation("hello"), "Привет") << "the first source wins";
    // The Russian cell in m_main is blank, so the search goes on to m_extra. A blank cell counts
    // as a miss for that source and does not end the lookup.
    EXPECT_EQ(Manager().GetTranslation("empty_ru"), "Только (extra)");
    EXPECT_EQ(Manager().GetTranslation("extra_only"), "Экстра");
    // Both lists are unions in order of first appearance. "hello" and "empty_ru" keep their places
    // from m_main and are not repeated, and what m_extra alone has, "extra_only" and German, comes
    // last.
    EXPECT_EQ(Manager().GetTermsList(), (std::vector<std::string>{"hello", "empty_ru", "level", "extra_only"}));
    EXPECT_EQ(Manager().GetAllLanguages(), (std::vector<std::string>{"English", "Russian", "German"}));

    EXPECT_TRUE(Manager().HasSource("Extra"));
    // Russian stays current after the removal because m_main still offers it; just the term that
    // m_extra alone supplied is lost.
    EXPECT_TRUE(Manager().RemoveSource(*m_extra));
    EXPECT_FALSE(Manager().HasSource("Extra"));
    EXPECT_EQ(Manager().GetTranslation("extra_only"), "");
}

TEST_F(LocalizationManagerTest, LanguageChangesRaiseTheEventAndUnknownLanguagesAreRefused) {
    Manager().AddSource(m_main);
    int raised = 0;
    auto connection = Manager().OnLocalizeEvent().Subscribe([&] { ++raised; });

    EXPECT_FALSE(Manager().SetCurrentLanguage("Klingon"));
    EXPECT_TRUE(world.Logs().Contains(LogLevel::Warning, "no source has the language 'Klingon'"));
    EXPECT_EQ(Manager().CurrentLanguage(), "English");
    // Choosing the language that is already current counts as success, so callers need not compare
    // first, yet listeners are not told to redo their texts.
    EXPECT_TRUE(Manager().SetCurrentLanguage("English"));
    EXPECT_EQ(raised, 0) << "neither a refused nor a repeated language raises the event";

    EXPECT_TRUE(Manager().SetCurrentLanguage("Russian"));
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(Manager().CurrentLanguage(), "Russian");
    EXPECT_EQ(Manager().CurrentLanguageCode(), "ru");

    // Losing the language's only source: UpdateSources moves to one that exists.
    Manager().AddSource(m_extra);
    ASSERT_TRUE(Manager().SetCurrentLanguage("German"));
    Manager().RemoveSource(*m_extra);
    Manager().UpdateSources();
    EXPECT_EQ(Manager().CurrentLanguage(), "English");
    // The three events are Russian, German and the move back to English. Adding m_extra in between
    // raised none, since the current language stayed the same.
    EXPECT_EQ(raised, 3);
}

TEST_F(LocalizationManagerTest, DeviceLanguageMatching) {
    Manager().AddSource(m_main);
    Manager().AddSource(m_extra);
    // A device may report a full name in any case, a bare code, a code with a region after "-" or
    // "_", or a name with a country in brackets. "de" matches through the "[de]" in the m_extra
    // heading, so both sources must be registered. With no match the result is an empty string,
    // and the caller has to pick a language itself.
    const struct {
        const char* device;
        const char* expected;
    } cases[] = {
        {"Russian", "Russian"}, {"russian", "Russian"}, {"ru", "Russian"},
        {"ru-RU", "Russian"},   {"en_GB", "English"},   {"English (United States)", "English"},
        {"de", "German"},       {"French", ""},         {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Manager().GetSupportedLanguage(c.device), c.expected) << c.device;
}

TEST_F(LocalizationManagerTest, ParametersFromTheMapThenTheProvidersAndUnknownOnesStay) {
    std::string text = "{[a]}-{[b]}-{[unknown]}-{[a]} {[unclosed";
    // Providers are asked in the order they were registered, and nullopt passes the question to
    // the next one. This one also answers "a", which shows whether the map really comes before it.
    auto first = Manager().RegisterParamsProvider([](const std::string& name) -> std::optional<std::string> {
        if (name == "b") return "B1";
        if (name == "a") return "A-provider";
        return std::nullopt;
    });
    auto second = Manager().RegisterParamsProvider([](const std::string& name) -> std::optional<std::string> {
        if (name == "b") return "B2";
        return std::nullopt;
    });
    // Tracing the text: both "{[a]}" markers take the map's value, the literal "{[b]}", and keep
    // it although a provider knows "b". The marker that was in the text from the start becomes
    // "B1" from the earlier provider. "{[unknown]}" has no answer, and "{[unclosed" has no end, so
    // both are copied as they are.
    Manager().ApplyLocalizationParams(text, {{"a", "{[b]}"}});
    EXPECT_EQ(text, "{[b]}-B1-{[unknown]}-{[b]} {[unclosed") << "the map comes first; values are not re-scanned";

    first.Disconnect();
    text = "{[b]}";
    Manager().ApplyLocalizationParams(text, LocalizationManager::ParamMap{});
    EXPECT_EQ(text, "B2") << "a provider stops answering once its connection is gone";
}

TEST_F(LocalizationManagerTest, TryGetTranslationAppliesTheObjectsParametersWhenAsked) {
    Manager().AddSource(m_main);
    // "level_number" is answered here as well as by the object below, so the result tells which of
    // the two was asked first.
    auto total = Manager().RegisterParamsProvider([](const std::string& name) -> std::optional<std::string> {
        if (name == "total") return "40";
        if (name == "level_number") return "global";
        return std::nullopt;
    });
    engine::GameObject& title = world.Create("title");
    title.AddComponent<LocalizationParamsManager>().SetParameterValue("level_number", "7");

    std::string out;
    ASSERT_TRUE(Manager().TryGetTranslation("level", out));
    EXPECT_EQ(out, "Level {[level_number]} of {[total]}") << "parameters only when asked";
    // The sixth argument turns parameters on and the seventh names the object. "level_number" is
    // found on title as "7"; title has no "total", so that one falls through to the provider's
    // "40".
    ASSERT_TRUE(Manager().TryGetTranslation("level", out, false, 0, true, true, &title));
    EXPECT_EQ(out, "Level 7 of 40") << "the object's own values come before the global ones";
    ASSERT_TRUE(Manager().TryGetTranslation("level", out, false, 0, true, true, nullptr));
    EXPECT_EQ(out, "Level global of 40");
}

}  // namespace
}  // namespace platform::l10n
