// The settings file changed in place: only the values of the settings given change; comments,
// blank lines, unknown and unreadable lines stay byte for byte.
#include <gtest/gtest.h>

#include "menu/settings_edit.h"

namespace {

// Runs withSettings over a table of file texts and compares the whole result, so a change to any
// byte outside the edited values fails the case. Each row gives the text before, the names and
// values to set, and the exact text after. The cases cover replacing, adding and merging settings
// as well as the lines that must pass through untouched.
struct EditCase {
    const char* name;
    const char* before;
    std::vector<std::pair<std::string, std::string>> settings;
    const char* after;
};

class SettingsEdit : public testing::TestWithParam<EditCase> {};

TEST_P(SettingsEdit, ChangesOnlyTheValues) {
    EXPECT_EQ(withSettings(GetParam().before, GetParam().settings), GetParam().after);
}

// A setting's line is rewritten as "name = value": indentation goes, the name keeps its own letter
// case though it is matched without regard to it, and everything after the equals sign is
// replaced, even a # part. With volume given as 50 and later 60, the first line becomes 70 and the
// second disappears. A last line without a newline gets one before a setting is added after it.
INSTANTIATE_TEST_SUITE_P(
    Table, SettingsEdit,
    testing::Values(EditCase{"value_replaced_comments_kept",
                             "# my keys\ntank1.forward = Up   # not a comment, a value\n\n# end\n",
                             {{"tank1.forward", "I"}},
                             "# my keys\ntank1.forward = I\n\n# end\n"},
                    EditCase{"name_written_as_it_was",
                             "  Tank1.Forward=Up\n",
                             {{"tank1.forward", "I"}},
                             "Tank1.Forward = I\n"},
                    EditCase{"commented_setting_untouched",
                             "# volume = 20\nvolume = 50\n",
                             {{"volume", "70"}},
                             "# volume = 20\nvolume = 70\n"},
                    EditCase{"later_repeat_dropped",
                             "volume = 50\nx = y\nvolume = 60\n",
                             {{"volume", "70"}},
                             "volume = 70\nx = y\n"},
                    EditCase{"missing_setting_added_at_the_end",
                             "display = windowed",
                             {{"volume", "30"}},
                             "display = windowed\nvolume = 30\n"},
                    EditCase{"empty_file", "", {{"volume", "30"}}, "volume = 30\n"},
                    EditCase{"carriage_returns_kept",
                             "# a\r\nvolume = 50\r\nmystery line\r\n",
                             {{"volume", "0"}},
                             "# a\r\nvolume = 0\r\nmystery line\r\n"},
                    EditCase{"unknown_and_broken_lines_kept",
                             "frobnicate = 3\nnot a setting\nvolume = loud\n",
                             {{"volume", "40"}},
                             "frobnicate = 3\nnot a setting\nvolume = 40\n"}),
    [](const testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

} // namespace
