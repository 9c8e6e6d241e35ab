// Where screenshots go, from the environment and the user-dirs file, and their names.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "app/screenshot.h"

namespace {

// One row for either folder test. The map and userDirs are the whole input of a call, so no row
// depends on the variables of the machine running the test. A name absent from the map is an unset
// variable, and an empty expected means that no folder can be named.
struct FolderCase {
    const char* what;
    std::map<std::string, std::string> environment;
    std::string userDirs;
    std::string expected;
};

TEST(ScreenshotFolder, IsThePicturesFolderOrElseTheDataHome) {
    // The comment and the desktop line must be passed over to reach the pictures line. The two
    // escaped bytes are one accented letter in UTF-8 and have to come out unchanged; z is no
    // hexadecimal digit, so the second escape ends before it.
    const std::string userDirs = "# written by xdg-user-dirs-update\n"
                                 "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                 "XDG_PICTURES_DIR=\"$HOME/Obr\xc3\xa1zky\"\n";
    // The rows fix the order: an absolute variable, then the file, then duel in the data home.
    // $HOME is replaced only as a whole name, so $HOMEWORK must not turn into /home/pWORK but
    // falls through to /home/p/.local/share/duel. A closing slash is dropped before the result is
    // returned, as /shots/ gives /shots.
    const FolderCase cases[] = {
        {"the variable first",
         {{"XDG_PICTURES_DIR", "/shots/"}, {"HOME", "/home/p"}},
         userDirs,
         "/shots"},
        {"the user-dirs file, $HOME put in",
         {{"HOME", "/home/p"}},
         userDirs,
         "/home/p/Obr\xc3\xa1zky"},
        {"an absolute folder in the file",
         {{"HOME", "/home/p"}},
         "XDG_PICTURES_DIR=\"/srv/pictures\"\n",
         "/srv/pictures"},
        {"the file's last line of it",
         {{"HOME", "/home/p"}},
         "XDG_PICTURES_DIR=\"/a\"\nXDG_PICTURES_DIR=\"/b\"\n",
         "/b"},
        {"a relative variable does not count",
         {{"XDG_PICTURES_DIR", "shots"}, {"HOME", "/h"}},
         userDirs,
         "/h/Obr\xc3\xa1zky"},
        {"the home itself means none",
         {{"HOME", "/home/p"}, {"XDG_DATA_HOME", "/data"}},
         "XDG_PICTURES_DIR=\"$HOME/\"\n",
         "/data/duel"},
        {"no pictures folder: the data home",
         {{"HOME", "/home/p"}, {"XDG_DATA_HOME", "/data"}},
         "",
         "/data/duel"},
        {"no data home: under home",
         {{"HOME", "/home/p"}},
         "XDG_PICTURES_DIR=\"$HOMEWORK\"\n",
         "/home/p/.local/share/duel"},
        {"an unclosed quote, a relative data home",
         {{"HOME", "/home/p"}, {"XDG_DATA_HOME", "d"}},
         "XDG_PICTURES_DIR=\"$HOME/Pictures\n",
         "/home/p/.local/share/duel"},
        {"nothing to go by", {}, "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", ""},
    };
    for (const FolderCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Answers like getenv, with null for a name that is not set. The pointer leads into the
        // map of the case, which outlives the call.
        auto environment = [&](const char* name) -> const char* {
            auto found = c.environment.find(name);
            return found == c.environment.end() ? nullptr : found->second.c_str();
        };
        EXPECT_EQ(screenshotFolder(environment, c.userDirs), c.expected);
    }
}

// The videos folder is found alike from its own names, with a folder of its own in the data home.
TEST(VideoFolder, IsTheVideosFolderOrElseTheDataHomesVideos) {
    // Both folders are in the file, so taking the line of the wrong one would show.
    const std::string userDirs = "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n"
                                 "XDG_VIDEOS_DIR=\"$HOME/Videa\"\n";
    // The last fallback is duel/videos here, where screenshots go straight into duel.
    const FolderCase cases[] = {
        {"the variable first",
         {{"XDG_VIDEOS_DIR", "/films/"}, {"XDG_PICTURES_DIR", "/shots"}, {"HOME", "/home/p"}},
         userDirs,
         "/films"},
        {"the user-dirs file's videos, not its pictures",
         {{"HOME", "/home/p"}},
         userDirs,
         "/home/p/Videa"},
        {"the home itself means none",
         {{"HOME", "/home/p"}, {"XDG_DATA_HOME", "/data"}},
         "XDG_VIDEOS_DIR=\"$HOME\"\n",
         "/data/duel/videos"},
        {"no data home: under home", {{"HOME", "/home/p"}}, "", "/home/p/.local/share/duel/videos"},
        {"nothing to go by", {}, userDirs, ""},
    };
    for (const FolderCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto environment = [&](const char* name) -> const char* {
            auto found = c.environment.find(name);
            return found == c.environment.end() ? nullptr : found->second.c_str();
        };
        EXPECT_EQ(videoFolder(environment, c.userDirs), c.expected);
    }
}

TEST(ScreenshotName, SaysTheDateAndTimeInAnOrderThatSortsByIt) {
    std::tm time = {};
    // tm_year counts from 1900 and tm_mon from 0, so 126 and 0 stand for January 2026. The other
    // fields have one digit each to show the padding: 5 becomes 05 and 7:03:09 becomes 070309,
    // without which names would not sort by time.
    time.tm_year = 2026 - 1900;
    time.tm_mon = 0;
    time.tm_mday = 5;
    time.tm_hour = 7;
    time.tm_min = 3;
    time.tm_sec = 9;
    EXPECT_EQ(screenshotName(time), "duel-2026-01-05-070309.png");
}

} // namespace
