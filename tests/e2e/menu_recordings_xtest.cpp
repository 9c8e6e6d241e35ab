// The recordings folder seen from the menus: a folder of fifty keeps fifty after one more match;
// damaged, cut, foreign, FIFO and unreadable entries are listed and the menu goes on; a folder
// that cannot be written is reported once and the match plays unrecorded.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "menu/recordings_folder.h"
#include "tests/support/menu_program.h"

namespace {

using namespace menu_program;
namespace fs = std::filesystem;

constexpr int START_SECONDS = 60;
constexpr int LOCAL = 0, REPLAYS = 5;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

size_t count(const std::string& text, const std::string& part) {
    size_t found = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++found;
    return found;
}

TEST(MenuRecordings, FiftyAndOneMoreKeepsFifty) {
    TestHome home;
    fs::create_directories(home.recordings());
    for (int i = 0; i < 50; ++i) {
        std::tm day = {};
        day.tm_year = 2025 - 1900;
        day.tm_mday = 1 + i;
        std::mktime(&day);
        std::ofstream(home.recordings() / recordingName(day, "local")) << "old";
    }
    const std::string errors = (home.path() / "stderr").string();
    MenuProgram program(home, {"--menu", "--fullscreen"}, errors);
    ASSERT_TRUE(program.waitForTitle(START_SECONDS, picturePath("menu_fifty_title")))
        << readFile(errors);
    program.chooseByKeys(LOCAL);
    ASSERT_TRUE(program.waitForCommandLine("--record", START_SECONDS));
    ASSERT_TRUE(program.waitForMatch(START_SECONDS));
    size_t kept = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(home.recordings())) {
        ++kept;
        EXPECT_NE(entry.path().filename().string().rfind("2025-01-01_", 0), 0u)
            << "the oldest is still there";
    }
    EXPECT_EQ(kept, 50u);
}

TEST(MenuRecordings, WhatCannotBeReadIsListedAndTheMenuGoesOn) {
    TestHome home;
    const fs::path folder = home.recordings();
    fs::create_directories(folder);
    std::ofstream(folder / "2026-12-01_10-00-00_local.rec") << "DUELREC\x1a but nothing more";
    std::ofstream(folder / "2026-12-02_10-00-00_local.rec") << "";
    std::ofstream(folder / "photo.jpg") << "\xff\xd8\xff\xe0 not ours";
    ASSERT_EQ(mkfifo((folder / "pipe.rec").c_str(), 0600), 0);
    fs::create_symlink(folder / "nowhere.rec", folder / "unreadable.rec");
    MenuProgram program(home, {"--menu", "--fullscreen"});
    ASSERT_TRUE(program.waitForTitle(START_SECONDS));
    program.chooseByKeys(REPLAYS);
    // Five damaged rows and the way back; choosing a damaged one does nothing.
    ASSERT_TRUE(program.waitForRows(6, START_SECONDS, picturePath("menu_replays_damaged")));
    program.key("Return");
    program.key("Down Return");
    ASSERT_TRUE(program.waitForRows(6, START_SECONDS));
    EXPECT_EQ(program.commandLine(), "--menu --fullscreen");
    program.key("Escape");
    EXPECT_TRUE(program.waitForTitle(START_SECONDS));
}

TEST(MenuRecordings, UnwritableFolderIsReportedOnceAndTheMatchPlaysUnrecorded) {
    TestHome home;
    // ~/.local is a file: no recordings folder can be made under it.
    std::ofstream(home.path() / ".local") << "";
    const std::string errors = (home.path() / "stderr").string();
    std::vector<std::string> arguments = {"--menu", "--fullscreen"};
    MenuProgram program(home, arguments, errors);
    ASSERT_TRUE(program.waitForTitle(START_SECONDS, picturePath("menu_unwritable")));
    program.chooseByKeys(LOCAL);
    ASSERT_TRUE(program.waitForMatch(START_SECONDS));
    EXPECT_EQ(program.commandLine().find("--record"), std::string::npos) << program.commandLine();
    EXPECT_EQ(count(readFile(errors), "recordings folder"), 1u) << readFile(errors);
}

} // namespace
