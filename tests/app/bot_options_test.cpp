// The computer opponent's options: which tanks it drives and at which level, and the values
// they refuse.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/command_line.h"

namespace {

struct Case {
    std::vector<const char*> arguments;
    ParseResult result;
    int tanks;
    BotLevel level;
    const char* error; // a part of the error line
};

const Case CASES[] = {
    {{}, ParseResult::Play, 0, BotLevel::Normal, ""},
    {{"--bot"}, ParseResult::Play, COMPUTER_TANK_2, BotLevel::Normal, ""},
    {{"--bot=2"}, ParseResult::Play, COMPUTER_TANK_2, BotLevel::Normal, ""},
    {{"--bot=1"}, ParseResult::Play, COMPUTER_TANK_1, BotLevel::Normal, ""},
    {{"--bot=both", "--bot-level=easy"},
     ParseResult::Play,
     COMPUTER_TANK_1 | COMPUTER_TANK_2,
     BotLevel::Easy,
     ""},
    {{"--bot-level", "hard", "--bot"}, ParseResult::Play, COMPUTER_TANK_2, BotLevel::Hard, ""},
    {{"--bot=1", "--record=a.rec"}, ParseResult::Play, COMPUTER_TANK_1, BotLevel::Normal, ""},
    {{"--bot=3"}, ParseResult::Error, 0, BotLevel::Normal, "--bot takes 1, 2 or both, not '3'"},
    {{"--bot="}, ParseResult::Error, 0, BotLevel::Normal, "--bot needs a TANK"},
    {{"--bot", "1"}, ParseResult::Play, COMPUTER_TANK_1, BotLevel::Normal, ""},
    {{"--bot", "--bot-level", "easy"}, ParseResult::Play, COMPUTER_TANK_2, BotLevel::Easy, ""},
    {{"--bot-level=expert"},
     ParseResult::Error,
     0,
     BotLevel::Normal,
     "--bot-level takes easy, normal or hard, not 'expert'"},
    {{"--bot-level"}, ParseResult::Error, 0, BotLevel::Normal, "--bot-level needs a LEVEL"},
};

TEST(BotOptions, EachArgumentListGivesItsComputerTanksAndLevelOrItsError) {
    for (const Case& c : CASES) {
        std::vector<const char*> argv = {"duel"};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        std::string joined;
        for (const char* a : c.arguments)
            joined += std::string(a) + " ";
        SCOPED_TRACE(joined);
        CommandLine line;
        std::string error;
        EXPECT_EQ(parseCommandLine(static_cast<int>(argv.size()), argv.data(), line, error),
                  c.result);
        EXPECT_EQ(line.computerTanks, c.tanks);
        EXPECT_EQ(line.botLevel, c.level);
        if (c.result == ParseResult::Error) {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
}

TEST(BotOptions, TheHelpShowsTheOptionalTankAndTheLevel) {
    char* text = nullptr;
    size_t size = 0;
    std::FILE* out = open_memstream(&text, &size);
    printHelp(out);
    std::fclose(out);
    std::string help(text, size);
    std::free(text);
    for (const char* part : {"--bot [TANK]", "--bot-level LEVEL", "either key set"})
        EXPECT_NE(help.find(part), std::string::npos) << part;
}

} // namespace
