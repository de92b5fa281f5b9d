// Reading localisation sheets into a source: languages and codes, note columns, missing cells,
// duplicates and refusing malformed sheets.
#include <gtest/gtest.h>

#include "platform/l10n/LanguageSource.h"
#include "support/TestWorld.h"

namespace platform::l10n {
namespace {

using engine::LogLevel;

// The world is here for its captured log, through which the tests see the warnings and errors of
// the sheet reader.
class LanguageSourceTest : public ::testing::Test {
protected:
    testing_support::TestWorld world;
};

std::string Translation(const LanguageSource& source, std::string_view term, std::string_view language) {
    std::string out = "<none>";
    source.TryGetTranslation(term, language, out);
    return out;
}

TEST_F(LanguageSourceTest, ReadsTheSheetFixture) {
    const auto source = LanguageSource::FromCsvFile(VAULTRUN_FIXTURES_DIR "/l10n/languages.csv");
    ASSERT_TRUE(source);
    // The name comes from the file name, without its directory and extension.
    EXPECT_EQ(source->Name(), "languages");

    // The count is asserted because the lines below index the list. A language whose header gives
    // no code, like German here, has an empty one.
    ASSERT_EQ(source->Languages().size(), 3u) << "Type and Desc are notes, not languages";
    EXPECT_EQ(source->Languages()[0].name, "English");
    EXPECT_EQ(source->Languages()[0].code, "en");
    EXPECT_EQ(source->Languages()[1].name, "Russian");
    EXPECT_EQ(source->Languages()[1].code, "ru");
    EXPECT_EQ(source->Languages()[2].name, "German");
    EXPECT_EQ(source->Languages()[2].code, "");

    EXPECT_EQ(source->GetTermsList(),
              (std::vector<std::string>{"not_enough_money", "level_title", "greeting", "only_english",
                                        "error_try_again_notification", "emoji"}));
    EXPECT_EQ(Translation(*source, "not_enough_money", "Russian"), "Недостаточно монет");
    EXPECT_EQ(Translation(*source, "not_enough_money", "German"), "Nicht genug Münzen");
    EXPECT_EQ(Translation(*source, "greeting", "English"), "Say \"hi\"\nto everyone");
    EXPECT_EQ(Translation(*source, "greeting", "Russian"), "Скажи \"привет\"\nвсем");
    EXPECT_EQ(Translation(*source, "error_try_again_notification", "English"), "Error, try again");
    EXPECT_EQ(Translation(*source, "emoji", "German"), "Gut gemacht 🎉");

    // Missing cells (a short row) and empty cells are no translation.
    EXPECT_EQ(Translation(*source, "only_english", "Russian"), "<none>");
    // This lookup exposes the stored cell itself: for a known term and language the pointer is not
    // null, even where the text is empty and TryGetTranslation reports nothing.
    ASSERT_NE(source->FindTranslation("only_english", "German"), nullptr);
    EXPECT_EQ(*source->FindTranslation("only_english", "German"), "");
    EXPECT_EQ(Translation(*source, "greeting", "German"), "<none>");
    EXPECT_EQ(Translation(*source, "missing", "English"), "<none>");
    EXPECT_EQ(Translation(*source, "greeting", "French"), "<none>");

    EXPECT_EQ(world.Logs().Count(LogLevel::Warning) + world.Logs().Count(LogLevel::Error), 0u)
        << "the blank line is skipped quietly";
}

TEST_F(LanguageSourceTest, SheetProblemsThatAreOnlyWarnings) {
    const auto source = LanguageSource::FromCsv(
        "Key,English,,Russian\n"
        "a,first,ignored,первый\n"
        ",orphan\n"
        "a,second\n"
        "b,x,y,z,extra\n",
        "test");
    ASSERT_TRUE(source);
    EXPECT_EQ(source->Languages().size(), 2u) << "a column with an empty header is not a language";
    EXPECT_EQ(Translation(*source, "a", "English"), "second") << "the later row wins";
    EXPECT_EQ(Translation(*source, "a", "Russian"), "<none>") << "the later row replaces the whole term";
    EXPECT_EQ(Translation(*source, "b", "Russian"), "z");
    EXPECT_EQ(source->TermCount(), 2u);
    EXPECT_TRUE(world.Logs().Contains(LogLevel::Warning, "line 3 has no term"));
    EXPECT_TRUE(world.Logs().Contains(LogLevel::Warning, "'a' is listed again on line 4"));
    EXPECT_TRUE(world.Logs().Contains(LogLevel::Warning, "line 5 has more cells than the header"));
}

TEST_F(LanguageSourceTest, MalformedSheetIsRefusedAndTheOldContentKept) {
    LanguageSource source("kept");
    // Gives the source good content first, so that the loop can show a refused import leaves it as
    // it was.
    ASSERT_TRUE(source.ImportCsv("Key,English\nhello,Hello\n"));

    // The failures come from different stages: the CSV text itself, a missing header, a header
    // holding only note columns, and two headers that become the same name once the code in
    // brackets is taken off.
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"Key,English\nhello,\"Hi\n", "is never closed"},
        {"", "no header row"},
        {"Key,Type,Desc\nhello,Text,x\n", "names no language"},
        {"Key,English,English [en]\n", "'English' has two columns"},
    };
    for (const auto& c : cases) {
        // Without this, an error logged by an earlier case could satisfy the check for a later
        // one.
        world.Logs().Clear();
        EXPECT_FALSE(source.ImportCsv(c.text)) << c.text;
        EXPECT_TRUE(world.Logs().Contains(LogLevel::Error, c.error)) << c.text;
        EXPECT_EQ(Translation(source, "hello", "English"), "Hello");
    }
    // The factory functions report failure as a null pointer, both for a malformed sheet and for a
    // file that cannot be opened.
    EXPECT_EQ(LanguageSource::FromCsv("Key,English\n\"x", "bad"), nullptr);
    EXPECT_EQ(LanguageSource::FromCsvFile(VAULTRUN_FIXTURES_DIR "/l10n/absent.csv"), nullptr);
    EXPECT_TRUE(world.Logs().Contains(LogLevel::Error, "cannot open"));
}

TEST_F(LanguageSourceTest, SetTranslationAddsTermsAndLanguages) {
    LanguageSource source("code");
    source.SetTranslation("a", "English", "A");
    // The text is the Cyrillic letter, not the Latin one it resembles, so a mix-up with the
    // English entry would fail the comparison.
    source.SetTranslation("a", "Russian", "А");
    source.SetTranslation("b", "English", "B");
    EXPECT_EQ(Translation(source, "a", "Russian"), "А");
    EXPECT_EQ(Translation(source, "b", "Russian"), "<none>");
    // Languages are numbered in the order they are first mentioned: English is 0 and Russian 1.
    // Adding Russian again below returns the index it already has.
    EXPECT_EQ(source.GetLanguageIndex("Russian"), 1);
    EXPECT_EQ(source.AddLanguage("Russian"), 1);
}

}  // namespace
}  // namespace platform::l10n
