// The settings file: each kind of file and what the game takes from it, line by line; the
// written file read back as it was written; and the file system's surprises under its name.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/settings.h"
#include "input/key_bindings.h"
#include "input/pad_seats.h"
#include "tests/support/test_files.h"

namespace {

// Compares the keys as one flat run over both tanks. The tests that compare whole settings see
// only what is listed here: a field added to Settings but not to this comparison could be lost in
// reading or writing without any of them failing.
bool operator==(const Settings& a, const Settings& b) {
    return a.fullScreen == b.fullScreen && a.refreshRate == b.refreshRate &&
           std::equal(&a.keys[0][0], &a.keys[0][0] + PLAYER_COUNT * ACTIONS_PER_PLAYER,
                      &b.keys[0][0]) &&
           std::equal(a.pads, a.pads + PLAYER_COUNT, b.pads) && a.language == b.language &&
           a.matchRounds == b.matchRounds &&
           a.network.routerForwarding == b.network.routerForwarding &&
           a.network.inputDelay == b.network.inputDelay;
}

// Keeps the order in which the problems were reported, so a comparison with the expected lines
// checks order and number as well.
std::vector<int> problemLines(const std::vector<SettingsProblem>& problems) {
    std::vector<int> lines;
    for (const SettingsProblem& problem : problems)
        lines.push_back(problem.line);
    return lines;
}

// The text is a std::string and not a pointer because the garbage case holds zero bytes, at which
// a C string would end.
struct TextCase {
    const char* what;
    std::string text;
    // The defaults changed as the text should change them.
    std::function<void(Settings&)> expect;
    std::vector<int> problemLines;
};

// The table is built on the first call and lives until the program ends, so the reference stays
// valid.
const std::vector<TextCase>& textCases() {
    static const std::vector<TextCase> cases = {
        {"empty", "", [](Settings&) {}, {}},
        {"every setting",
         "display = windowed\nrefresh_rate = 60\ntank1.fire = Ctrl\ntank2.fire = MouseRight\n"
         "language = en\n",
         [](Settings& s) {
             s.language = Language::English;
             s.fullScreen = false;
             s.refreshRate = 60;
             // Tanks and actions count from 0 in the array: tank1.fire is keys[0][7], fire being
             // the last of the eight actions.
             s.keys[0][7] = VK_CONTROL;
             s.keys[1][7] = RIGHT_BUTTON;
         },
         {}},
        {"comments, blank lines, spaces, tabs, CR LF, any letter case",
         "# a comment\r\n\r\n   \t\r\n\tDISPLAY\t=\tWindowed \r\n  # display = fullscreen\n"
         "Tank2.Turn_Left=numpad4",
         [](Settings& s) {
             // The commented-out fullscreen line must not undo the windowed one before it. The
             // last line has no line end and is taken all the same.
             s.fullScreen = false;
             s.keys[1][2] = VK_NUMPAD4;
         },
         {}},
        {"pads by number, none and any",
         "tank1.pad = 4\ntank2.pad = NONE\ntank2.pad = any\n"
         "tank2.pad = 1\n",
         [](Settings& s) {
             // The file counts pads from 1 and the array from 0, so 4 is stored as 3. For the
             // second tank none and any are accepted first, then the last line replaces them with
             // pad 1, stored as 0.
             s.pads[0] = 3;
             s.pads[1] = 0;
         },
         {}},
        {"network play: router forwarding and input delay",
         "router_forwarding = OFF\ninput_delay = 6\ninput_delay = Auto\ninput_delay = 3\n",
         [](Settings& s) {
             s.network.routerForwarding = false;
             // 6 and Auto are good values too, shown by the empty problem list, but the last line
             // decides. The next case has 7 and -1 refused.
             s.network.inputDelay = 3;
         },
         {}},
        {"network settings out of range",
         "router_forwarding = maybe\ninput_delay = 7\ninput_delay = -1\ninput_delay = 12\n",
         [](Settings&) {},
         {1, 2, 3, 4}},
        {"pads that are none",
         "tank1.pad = 0\ntank1.pad = 5\ntank2.pad = first\ntank2.pad =\n",
         [](Settings&) {},
         {1, 2, 3, 4}},
        {"a later line over an earlier one",
         "refresh_rate = 50\nrefresh_rate = 70\n",
         [](Settings& s) { s.refreshRate = 70; },
         {}},
        {"the screen's own rate again",
         "refresh_rate = 50\nrefresh_rate = Auto\n",
         [](Settings& s) { s.refreshRate = 0; },
         {}},
        {"unknown settings, the rest taken",
         "speed = 3\ndisplay = windowed\ntank3.fire = A\ntank1.jump = B\ntank1. = C\n",
         [](Settings& s) { s.fullScreen = false; },
         {1, 3, 4, 5}},
        {"bad values keep the defaults",
         "display = huge\ndisplay =\nrefresh_rate = 0\nrefresh_rate = 1001\n"
         "refresh_rate = 40x\nrefresh_rate = -5\nrefresh_rate = 99999999999999999999\n"
         "tank1.fire = F13\ntank1.fire = Escape\ntank1.fire = Space\ntank1.fire = Return\n"
         "tank1.fire = F12\ntank2.forward = WW\ntank2.forward =\nlanguage = de\n",
         [](Settings&) {},
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        {"each match length",
         "match_rounds = 3\nmatch_rounds = 7\nMATCH_ROUNDS = 10",
         [](Settings& s) { s.matchRounds = 10; },
         {}},
        {"match lengths that are none keep the last good one",
         "match_rounds = 5\nmatch_rounds = 4\nmatch_rounds = -3\nmatch_rounds = 5x\n"
         "match_rounds =\nmatch_rounds = 99999999999",
         [](Settings& s) { s.matchRounds = 5; },
         {2, 3, 4, 5, 6}},
        {"a bad value after a good one keeps the good one",
         "refresh_rate = 50\nrefresh_rate = fast\n",
         [](Settings& s) { s.refreshRate = 50; },
         {2}},
        {"garbage",
         std::string("\x7f"
                     "ELF\x02\x01\x01\0\0\0\n==\n\xff\xfe=\xfd\n",
                     20) +
             std::string(300, 'x') + "\nno equals sign here\ndisplay = windowed",
         [](Settings& s) { s.fullScreen = false; },
         {1, 2, 3, 4, 5}},
        {"a UTF-8 byte-order mark before the first setting",
         "\xEF\xBB\xBF"
         "display = windowed\nrefresh_rate = 60\n",
         [](Settings& s) {
             s.fullScreen = false;
             s.refreshRate = 60;
         },
         {}},
        {"comments after values",
         "display = windowed # the laptop\ntank1.fire = K\t#K for kill\nrefresh_rate = 60#\n"
         "tank2.pad = # none yet\n",
         [](Settings& s) {
             s.fullScreen = false;
             s.refreshRate = 60;
             s.keys[0][7] = 'K';
         },
         {4}},
        {"CR line ends, the problems counted by them",
         "display = windowed\rrefresh_rate = 60\r\r# a note\rtank2.fire = K\rwarp = 9\r",
         [](Settings& s) {
             s.fullScreen = false;
             s.refreshRate = 60;
             s.keys[1][7] = 'K';
         },
         {6}},
        {"CR, LF and CR LF ends mixed",
         "display = windowed\r\nrefresh_rate = 60\rwarp = 9\ntank1.pad = 2",
         [](Settings& s) {
             s.fullScreen = false;
             s.refreshRate = 60;
             s.pads[0] = 1;
         },
         {3}},
    };
    return cases;
}

TEST(SettingsText, EachFileGivesItsSettingsAndNamesTheLinesItCannotTake) {
    for (const TextCase& c : textCases()) {
        SCOPED_TRACE(c.what);
        // Both begin as the defaults; the case then changes expected by hand and the reader
        // changes read, so a setting touched by mistake makes them differ.
        Settings read, expected;
        c.expect(expected);
        std::vector<SettingsProblem> problems;
        readSettings(c.text, read, problems);
        EXPECT_TRUE(read == expected);
        EXPECT_EQ(problemLines(problems), c.problemLines);
        // A message quotes bytes from the file, and the program gives each problem one line of
        // standard error. A line end let through here would split it in two.
        for (const SettingsProblem& problem : problems)
            EXPECT_EQ(problem.text.find_first_of("\n\r"), std::string::npos) << problem.text;
    }
}

// The names need only occur somewhere in the warning, so its wording may change while it still
// names both actions and the key.
struct SharedKeyCase {
    const char* text;
    int line;                       // the line warned about; -1: no warning
    std::vector<const char*> names; // in the warning
};

// Two actions on one key both act on it, with a warning naming both; a swap is no clash.
TEST(SettingsText, AKeyBoundToTwoActionsIsTakenWithAWarningNamingBoth) {
    const SharedKeyCase cases[] = {
        {"tank1.fire = Ctrl\n", 1, {"tank1.fire", "tank2.fire", "Ctrl"}},
        {"# the arrows for both\ntank2.forward = Up\n",
         2,
         {"tank1.forward", "tank2.forward", "Up"}},
        {"tank1.fire = K\ntank1.centre_turret = K\n",
         2,
         {"tank1.fire", "tank1.centre_turret", "K"}},
        {"tank1.fire = K\n", -1, {}},
        {"tank1.forward = W\ntank2.forward = Up\n", -1, {}},
    };
    for (const SharedKeyCase& c : cases) {
        SCOPED_TRACE(c.text);
        Settings read;
        std::vector<SettingsProblem> problems;
        readSettings(c.text, read, problems);
        // The message after the check is put together only when the check fails, so front() is not
        // called on an empty list.
        if (c.line < 0) {
            EXPECT_TRUE(problems.empty()) << problems.front().text;
            continue;
        }
        // Ends the test when there is no problem to look at, as the lines below use the first one.
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_EQ(problems[0].line, c.line);
        for (const char* name : c.names)
            EXPECT_NE(problems[0].text.find(name), std::string::npos) << problems[0].text;
    }
}

// Each action of each tank on a key of its own, one line at a time: that action changes and
// no other.
TEST(SettingsText, EveryActionOfEitherTankCanBeRebound) {
    // Must stand in the order of the second index of Settings::keys, since the position here is
    // used as that index below.
    const char* actions[] = {"forward",     "backward",     "turn_left",     "turn_right",
                             "turret_left", "turret_right", "centre_turret", "fire"};
    for (int player = 0; player < PLAYER_COUNT; ++player) {
        for (int index = 0; index < ACTIONS_PER_PLAYER; ++index) {
            // K is on no action by default. A key already in use would bring the warning about
            // shared keys, and the check for no problems would fail.
            std::string line = "tank" + std::to_string(player + 1) + "." + actions[index] + " = K";
            SCOPED_TRACE(line);
            Settings read, expected;
            expected.keys[player][index] = 'K';
            std::vector<SettingsProblem> problems;
            readSettings(line, read, problems);
            EXPECT_TRUE(problems.empty());
            EXPECT_TRUE(read == expected);
        }
    }
}

// The file written for any settings reads back as those settings, every nameable key included.
TEST(SettingsText, TheWrittenFileReadsBackAsTheSettingsItWasWrittenFrom) {
    // The right button is put in by hand, as the loop asks only for the names of codes 1 to 255.
    std::vector<int> keys = {RIGHT_BUTTON};
    for (int key = 1; key < 256; ++key)
        if (!nameOfKey(key).empty())
            keys.push_back(key);
    // Each round takes the next sixteen keys, two tanks with eight actions, and the last round
    // fills up from the start of the list. With at least sixteen different keys none comes twice
    // in a round, which would bring a warning. The divisions by 16 below give the number of the
    // round and must change if either count does.
    for (size_t first = 0; first < keys.size(); first += PLAYER_COUNT * ACTIONS_PER_PLAYER) {
        Settings written;
        written.fullScreen = first % 2 == 0;
        written.refreshRate = 1 + static_cast<unsigned>(first);
        for (int i = 0; i < PLAYER_COUNT * ACTIONS_PER_PLAYER; ++i)
            (&written.keys[0][0])[i] = keys[(first + i) % keys.size()];
        // Every pad choice once over the rounds: any, none, 1 to 4.
        for (int player = 0; player < PLAYER_COUNT; ++player)
            written.pads[player] = static_cast<int>((first / 16 + player * 3) % 6) - 2;
        // Goes through the allowed match lengths in turn, one for each round, and starts again at
        // the end.
        written.matchRounds = MATCH_ROUNDS[(first / 16) % std::size(MATCH_ROUNDS)];
        written.network.routerForwarding = first / 16 % 3 != 0;
        // Runs from -1 to 6: round 0 gives -1 and round 1 gives 0. The reader refuses the text -1,
        // so the writer has to put that value in another form.
        written.network.inputDelay = static_cast<int>(first / 16 % 8) - 1;
        Settings read;
        // Starts as the opposite of what was written, so a file without its display line would
        // fail the comparison.
        read.fullScreen = !written.fullScreen;
        std::vector<SettingsProblem> problems;
        readSettings(writeSettings(written), read, problems);
        EXPECT_TRUE(problems.empty());
        EXPECT_TRUE(read == written) << writeSettings(written);
    }
}

TEST(SettingsText, TheDefaultsAreTheGamesOwnKeysAtRealTime) {
    // The rows are the tanks and the columns the actions, from forward to fire. The keys are
    // spelled out so that a changed default shows up here; the shared-key cases rely on Up, W and
    // Ctrl being where they are.
    const int keys[PLAYER_COUNT][ACTIONS_PER_PLAYER] = {
        {VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT, VK_NUMPAD7, VK_NUMPAD9, VK_NUMPAD0, RIGHT_BUTTON},
        {'W', 'S', 'A', 'D', 'Q', 'E', VK_TAB, VK_CONTROL},
    };
    Settings defaults;
    EXPECT_EQ(defaults.refreshRate, 0u); // auto
    EXPECT_EQ(defaults.pads[0], PAD_ANY);
    EXPECT_EQ(defaults.pads[1], PAD_ANY);
    for (int player = 0; player < PLAYER_COUNT; ++player)
        for (int index = 0; index < ACTIONS_PER_PLAYER; ++index)
            EXPECT_EQ(defaults.keys[player][index], keys[player][index]) << player << " " << index;
}

// One thing that may stand at the settings path. What make leaves there is loaded once, and at
// most one problem is expected.
struct FileCase {
    const char* what;
    // Makes what stands at the path; the settings are then read from the path and the suffix.
    std::function<void(const std::string& path)> make;
    // Added to the path only for loading, after make has run, so that a plain file can stand where
    // a folder would be needed.
    const char* suffix;
    // True only when nothing at all has the name, which is no problem. A link to nothing is not
    // missing: something stands there and cannot be read.
    bool missing;
    // 0 stands for the file as a whole, as lines in it count from 1.
    std::vector<int> problemLines;
    // The file's "display = windowed" was taken.
    bool taken;
    // Last and with a default, so the other rows can leave it out.
    bool unreadableToUsersOnly = false;
};

TEST(SettingsFile, WhateverStandsUnderTheNameGivesSettingsOrOneProblem) {
    TemporaryWorkingDirectory folder;
    auto windowed = [](const std::string& p) { std::ofstream(p) << "display = windowed\n"; };
    // Opening a FIFO to read normally waits for a writer, so a loader that did this would hang the
    // test here. The large file is a single comment and would be good text; its size alone has it
    // refused.
    const std::vector<FileCase> cases = {
        {"a settings file", windowed, "", false, {}, true},
        {"nothing", [](const std::string&) {}, "", true, {}, false},
        {"a folder",
         [](const std::string& p) { std::filesystem::create_directory(p); },
         "",
         false,
         {0},
         false},
        {"a FIFO nobody writes to",
         [](const std::string& p) { mkfifo(p.c_str(), 0600); },
         "",
         false,
         {0},
         false},
        {"a file far too large",
         [](const std::string& p) { std::ofstream(p) << std::string(100000, '#'); },
         "",
         false,
         {0},
         false},
        {"a path through a file", windowed, "/settings", false, {0}, false},
        {"a symbolic link to nothing",
         [](const std::string& p) { std::filesystem::create_symlink(p + ".elsewhere", p); },
         "",
         false,
         {0},
         false},
        {"a file without read permission",
         [&](const std::string& p) {
             // The file has to be written first: after the chmod an ordinary user could not open
             // it for writing either.
             windowed(p);
             chmod(p.c_str(), 0);
         },
         "",
         false,
         {0},
         false,
         true},
    };
    int n = 0;
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.unreadableToUsersOnly && geteuid() == 0)
            continue; // root reads it all the same
        // Each case gets a name of its own, as what the earlier ones made still stands in the
        // folder.
        std::string path = (folder.path() / ("case" + std::to_string(n++))).string();
        c.make(path);
        Settings settings;
        std::vector<SettingsProblem> problems;
        bool missing = false;
        loadSettingsFile(path + c.suffix, settings, problems, missing);
        EXPECT_EQ(missing, c.missing);
        EXPECT_EQ(problemLines(problems), c.problemLines);
        // When nothing was taken the display must be as in fresh settings, so a failed load leaves
        // the defaults in place.
        EXPECT_EQ(settings.fullScreen, c.taken ? false : Settings().fullScreen);
    }
}

TEST(SettingsFile, IsWrittenWithItsFolderAndReadBack) {
    TemporaryWorkingDirectory folder;
    // Neither new nor duel exists yet, so saving has to make two levels of folders.
    const std::string path = (folder.path() / "new/duel/settings").string();
    Settings written;
    written.refreshRate = 75;
    written.keys[1][0] = VK_NUMPAD8;
    std::string reason;
    ASSERT_TRUE(saveSettingsFile(path, written, reason)) << reason;
    Settings read;
    std::vector<SettingsProblem> problems;
    // Starts as true, so the load must clear it itself for the check below to pass.
    bool missing = true;
    loadSettingsFile(path, read, problems, missing);
    EXPECT_FALSE(missing);
    EXPECT_TRUE(problems.empty());
    EXPECT_TRUE(read == written);
    // Saving must leave no second file of this name beside the settings.
    EXPECT_FALSE(std::filesystem::exists(path + ".new"));
    // Where no folder can be made, the reason is given.
    EXPECT_FALSE(saveSettingsFile(path + "/below/settings", written, reason));
    // The path just tried leads through the settings file saved above, and no folder can be made
    // below a regular file, whoever runs the test.
    EXPECT_FALSE(reason.empty());
}

// Null is a variable that is not set, which differs from one set to an empty string.
struct PathCase {
    const char* config;
    const char* home;
    const char* expected;
};

TEST(SettingsFile, LivesInTheXdgConfigFolderOrUnderHome) {
    // An empty or relative config folder is passed over for .config under home. A relative home is
    // no use either, and then the path is empty.
    const PathCase cases[] = {
        {"/cfg", "/home/p", "/cfg/duel/settings"},
        {nullptr, "/home/p", "/home/p/.config/duel/settings"},
        {"relative/cfg", "/home/p", "/home/p/.config/duel/settings"},
        {"", "/home/p", "/home/p/.config/duel/settings"},
        {nullptr, nullptr, ""},
        {nullptr, "relative", ""},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(std::string(c.config ? c.config : "(unset)") + " " +
                     (c.home ? c.home : "(unset)"));
        // Each case sets or removes both variables, so nothing is left over from the case before.
        c.config ? setenv("XDG_CONFIG_HOME", c.config, 1) : unsetenv("XDG_CONFIG_HOME");
        c.home ? setenv("HOME", c.home, 1) : unsetenv("HOME");
        EXPECT_EQ(settingsPath(), c.expected);
    }
}

} // namespace
