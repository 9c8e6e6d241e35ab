// The computer opponent's options: which tanks it drives and at which level, and the values
// they refuse.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/parsed_arguments.h"

namespace {

// Runs a table of argument lists through the parser and compares the outcome, the computer's
// tanks, the level and, for refused lists, a piece of the message. The tanks are COMPUTER_TANK
// bits joined with OR, 0 meaning none. Tanks and level are compared for refused lists too, so
// those rows also fix what had been stored by the time of the error. A second test looks for
// phrases in the help.
struct Case {
    std::vector<const char*> arguments;
    ParseResult result;
    int tanks;
    BotLevel level;
    const char* error; // a part of the error line
};

// A bare --bot means tank 2. It takes a following "1" as its value but leaves a following
// --bot-level alone. The need for --bot is judged after the level is stored, so "--bot-level=hard"
// by itself is an error that still shows Hard, and with --help the same list asks for the help
// instead.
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
    {{"--bot="}, ParseResult::Error, 0, BotLevel::Normal, "--bot needs TANK"},
    {{"--bot", "1"}, ParseResult::Play, COMPUTER_TANK_1, BotLevel::Normal, ""},
    {{"--bot", "--bot-level", "easy"}, ParseResult::Play, COMPUTER_TANK_2, BotLevel::Easy, ""},
    {{"--bot", "--bot-level=beginner"}, ParseResult::Play, COMPUTER_TANK_2, BotLevel::Beginner, ""},
    {{"--bot", "--bot-level=expert"}, ParseResult::Play, COMPUTER_TANK_2, BotLevel::Expert, ""},
    {{"--bot", "--bot-level=adaptive"}, ParseResult::Play, COMPUTER_TANK_2, BotLevel::Adaptive, ""},
    {{"--bot-level=insane"},
     ParseResult::Error,
     0,
     BotLevel::Normal,
     "--bot-level takes beginner, easy, normal, hard, expert or adaptive, not 'insane'"},
    {{"--bot-level"}, ParseResult::Error, 0, BotLevel::Normal, "--bot-level needs LEVEL"},
    {{"--bot-level=hard"}, ParseResult::Error, 0, BotLevel::Hard, "--bot-level needs --bot"},
    {{"--bot-level", "easy", "--record", "a.rec"},
     ParseResult::Error,
     0,
     BotLevel::Easy,
     "--bot-level needs --bot"},
    {{"--host", "--bot"},
     ParseResult::Error,
     COMPUTER_TANK_2,
     BotLevel::Normal,
     "--bot cannot be given with --host or --join"},
    {{"--bot=both", "--join", "192.168.1.20"},
     ParseResult::Error,
     COMPUTER_TANK_1 | COMPUTER_TANK_2,
     BotLevel::Normal,
     "--bot cannot be given with --host or --join"},
    {{"--bot-level=hard", "--help"}, ParseResult::Help, 0, BotLevel::Hard, ""},
};

TEST(BotOptions, EachArgumentListGivesItsComputerTanksAndLevelOrItsError) {
    for (const Case& c : CASES) {
        SCOPED_TRACE(argumentText(c.arguments));
        ParsedArguments parsed = parseArguments(c.arguments);
        EXPECT_EQ(parsed.result, c.result);
        EXPECT_EQ(parsed.line.computerTanks, c.tanks);
        EXPECT_EQ(parsed.line.botLevel, c.level);
        // Only error rows look at the message, and they search for a part of it, so the text
        // around that part may change freely.
        if (c.result == ParseResult::Error) {
            EXPECT_NE(parsed.error.find(c.error), std::string::npos) << parsed.error;
        }
    }
}

TEST(BotOptions, TheHelpShowsTheOptionalTankAndTheLevel) {
    std::string help = helpText();
    // Literal pieces of the help text; rewording the help at these places means changing them here
    // as well.
    for (const char* part : {"--bot [TANK]", "--bot-level LEVEL", "either key set"})
        EXPECT_NE(help.find(part), std::string::npos) << part;
}

} // namespace
