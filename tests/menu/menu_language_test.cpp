// The menus in the language chosen: the title menu's and the settings menu's texts come from the
// catalogues the build compiles, Czech by default and English complete.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/language.h"
#include "menu/menu_screens.h"

namespace {

// Checks that the menu screens come out in the chosen language. Each parameter holds a language,
// the complete expected title screen and the first row of the settings screen. The test sets the
// language first and builds the screens afterwards, and the teardown puts Czech back because the
// choice outlives the test.
struct ScreenTexts {
    Language language;
    std::vector<std::string> title;
    std::string firstSetting;
};

// The screen's title goes first and the items follow in order, so one comparison catches a wrong
// text, a missing row and a changed order.
std::vector<std::string> texts(const MenuScreen& screen) {
    std::vector<std::string> all{screen.title};
    for (const MenuItem& item : screen.items)
        all.push_back(item.text);
    return all;
}

class MenuLanguage : public testing::TestWithParam<ScreenTexts> {
  protected:
    void SetUp() override { ASSERT_EQ(chdir(DUEL_RUN_DIR), 0); }
    void TearDown() override { useLanguage(Language::Czech); }
};

TEST_P(MenuLanguage, TitleAndSettingsScreensSpeakIt) {
    useLanguage(GetParam().language);
    MenuContext context;
    EXPECT_EQ(texts(titleScreen(context)()), GetParam().title);
    MenuScreen settings = settingsScreen(context)();
    // Calling front() on an empty vector is undefined, so the test must stop here if there are no
    // rows.
    ASSERT_FALSE(settings.items.empty());
    EXPECT_EQ(settings.items.front().text, GetParam().firstSetting);
}

// The Czech letters are single bytes written as hex escapes. The plain e in the second row is \x65
// because a hex escape takes in every hex digit after it, and \xe8e would be one number too large
// for a char.
INSTANTIATE_TEST_SUITE_P(
    Languages, MenuLanguage,
    testing::Values(ScreenTexts{Language::Czech,
                                {"Souboj tank\xf9", "Dva hr\xe1\xe8i u jednoho po\xe8\xedta\xe8\x65",
                                 "Proti po\xe8\xedta\xe8i", "Hostit s\xed\x9dov\xfd z\xe1pas",
                                 "P\xf8ipojit se k z\xe1pasu", "Sledovat z\xe1pas", "Z\xe1znamy", "Nastaven\xed",
                                 "Konec"},
                                "Zobrazen\xed:"},
                    ScreenTexts{Language::English,
                                {"Tank duel", "Two players at this computer",
                                 "Against the computer", "Host a network match",
                                 "Join a network match", "Watch a network match", "Replays", "Settings",
                                 "Quit"},
                                "Display:"}));

} // namespace
