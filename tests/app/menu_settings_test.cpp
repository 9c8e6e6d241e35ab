// The settings the menus add: the volume, the statistics lines, the language, the recording of
// menu matches and the addresses joined. Each is read with its bounds, written by the file's
// writer and by the menu's line list so that reading it back gives the same settings.
#include <gtest/gtest.h>

#include "app/settings.h"

namespace {

// `taken` means the line leaves no problem behind; the value it sets is not compared here.
struct ReadCase {
    const char* line;
    bool taken;
};

class MenuSettingRead : public testing::TestWithParam<ReadCase> {};

// Each row starts from fresh settings and an empty problem list, so a refusal in one row cannot
// colour the next.
TEST_P(MenuSettingRead, TakesOnlyWhatItCan) {
    Settings settings;
    std::vector<SettingsProblem> problems;
    readSettings(GetParam().line, settings, problems);
    EXPECT_EQ(problems.empty(), GetParam().taken) << GetParam().line;
}

// Volume is tried at both ends and one step outside each: 0 and 100 pass, -1 and 101 do not. `EN`
// shows that the case of a language does not matter, and `joined =` that an empty list is valid.
INSTANTIATE_TEST_SUITE_P(
    Table, MenuSettingRead,
    testing::Values(ReadCase{"volume = 0", true}, ReadCase{"volume = 100", true},
                    ReadCase{"volume = 101", false}, ReadCase{"volume = -1", false},
                    ReadCase{"volume = loud", false}, ReadCase{"statistics = hidden", true},
                    ReadCase{"statistics = off", false}, ReadCase{"language = EN", true},
                    ReadCase{"language = de", false}, ReadCase{"recordings = off", true},
                    ReadCase{"recordings = 0", false},
                    ReadCase{"joined = 127.0.0.1, host.lan:24681, [::1]:5", true},
                    ReadCase{"joined =", true}, ReadCase{"joined = a b", false},
                    ReadCase{"joined = 1.2.3.4;rm", false}));

// Builds an equal object on each call, so a test can write one and compare with another. A new
// menu setting needs a value here that differs from its default, or a writer that drops it goes
// unnoticed.
Settings changed() {
    Settings settings;
    settings.volume = 30;
    settings.statistics = false;
    settings.language = Language::Automatic;
    settings.recordings = false;
    settings.joined = {"10.0.0.2", "127.0.0.1:24681"};
    return settings;
}

// Compares just the five settings that `changed()` sets; one added there must be added here too,
// or the round trips pass without looking at it.
void expectSame(const Settings& read, const Settings& written) {
    EXPECT_EQ(read.volume, written.volume);
    EXPECT_EQ(read.statistics, written.statistics);
    EXPECT_EQ(read.language, written.language);
    EXPECT_EQ(read.recordings, written.recordings);
    EXPECT_EQ(read.joined, written.joined);
}

TEST(MenuSettings, TheFileWrittenReadsBackTheSame) {
    Settings read;
    std::vector<SettingsProblem> problems;
    readSettings(writeSettings(changed()), read, problems);
    EXPECT_TRUE(problems.empty());
    expectSame(read, changed());
}

TEST(MenuSettings, EveryLineOfTheMenusListReadsBack) {
    std::string text;
    // Rebuilds the file's form from each pair, such as `volume = 30`, so the menu's list goes
    // through the same reader as a settings file.
    for (const auto& [name, value] : settingLines(changed()))
        text += name + " = " + value + "\n";
    Settings read;
    std::vector<SettingsProblem> problems;
    readSettings(text, read, problems);
    // The message is evaluated only when the check fails, and then the list has a first element,
    // so `front()` is not reached on an empty list.
    EXPECT_TRUE(problems.empty()) << problems.front().text;
    expectSame(read, changed());
    // `changed()` leaves the keys alone, so this one binding stands for the key lines and must
    // come back as its default.
    EXPECT_EQ(read.keys[0][0], changed().keys[0][0]);
}

TEST(MenuSettings, OnlyTheNewestFiveAddressesAreKept) {
    Settings read;
    std::vector<SettingsProblem> problems;
    readSettings("joined = a, b, c, d, e, f", read, problems);
    // Newest stands first in the list: of six addresses the first five stay in their order and
    // `f`, the last, is dropped.
    EXPECT_EQ(read.joined, (std::vector<std::string>{"a", "b", "c", "d", "e"}));
}

} // namespace
