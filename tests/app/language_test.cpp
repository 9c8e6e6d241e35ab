// The language setting: the catalogues the build compiles give each screen text in the language
// chosen, the environment's choice among them, and Czech, the game's own, where none is given.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "app/language.h"
#include "resources/translation.h"

namespace {

struct Texts {
    const char* wreck;
    const char* wins;
    const char* cannotWrite;
};
const Texts CZECH = {"Mrtvej", "V\xfdhry: %d", "Z\xe1znam a.rec nelze zapsat."};
const Texts ENGLISH = {"Wrecked", "Wins: %d", "The recording a.rec cannot be written."};

struct LanguageCase {
    Language language;
    const char* environment; // LANGUAGE for the automatic choice; null: unset
    Texts expected;
};

class LanguageTest : public testing::TestWithParam<LanguageCase> {
  protected:
    void SetUp() override {
        // The compiled catalogues are in the run folder, where the game starts.
        ASSERT_EQ(chdir(DUEL_RUN_DIR), 0);
        for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
            unsetenv(variable);
    }
    void TearDown() override { useLanguage(Language::Czech); }
};

TEST_P(LanguageTest, GivesTheScreenTextsInTheLanguageChosen) {
    const LanguageCase& c = GetParam();
    if (c.environment)
        setenv("LANGUAGE", c.environment, 1);
    useLanguage(c.language);
    EXPECT_STREQ(tr("Mrtvej"), c.expected.wreck);
    EXPECT_STREQ(tr("V\xfdhry: %d"), c.expected.wins);
    EXPECT_EQ(trWith(N_("Z\xe1znam %s nelze zapsat."), {"a.rec"}), c.expected.cannotWrite);
}

INSTANTIATE_TEST_SUITE_P(Languages, LanguageTest,
                         testing::Values(LanguageCase{Language::Czech, nullptr, CZECH},
                                         LanguageCase{Language::English, nullptr, ENGLISH},
                                         LanguageCase{Language::Czech, "en", CZECH},
                                         LanguageCase{Language::Automatic, "en_GB:en", ENGLISH},
                                         LanguageCase{Language::Automatic, "cs_CZ", CZECH},
                                         LanguageCase{Language::Automatic, "de", ENGLISH},
                                         LanguageCase{Language::Automatic, nullptr, CZECH}));

TEST(LanguageNames, ReadBackWhatTheyWrite) {
    for (Language language : {Language::Czech, Language::English, Language::Automatic})
        EXPECT_EQ(languageNamed(nameOfLanguage(language)), language);
    EXPECT_FALSE(languageNamed("de"));
    EXPECT_FALSE(languageNamed(""));
}

} // namespace
