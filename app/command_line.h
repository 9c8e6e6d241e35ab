// The command line: GNU long options from a table, one row per option, and the help.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "bot/bot_level.h"
#include "net/match_secret.h"

// What the options ask for; no option leaves the local game of today.
struct CommandLine {
    bool help = false;
    std::string recordPath; // --record FILE
    std::string replayPath; // --replay FILE
    int computerTanks = 0;  // --bot: bit 0 tank 1, bit 1 tank 2
    BotLevel botLevel = BotLevel::Normal;
    bool botLevelGiven = false; // --bot-level was given
    // --fullscreen (1) or --windowed (0); -1 leaves it to the settings.
    int fullScreen = -1;
    bool version = false;       // --version
    bool writeSettings = false; // --write-settings
    bool host = false;          // --host [PORT]
    bool join = false;          // --join ADDRESS[:PORT]
    bool watch = false;         // --watch ADDRESS[:PORT]: the host's address in joinAddress
    std::string joinAddress;
    std::optional<MatchSecret> joinSecret; // from an invite code
    std::string secretPhrase; // --secret PHRASE (or a line of standard input for "-")
    bool unprotected = false; // --unprotected
    uint16_t port = 0; // the port to host on or join; 0: the default
    int firstTo = -1;  // --first-to N: the rounds to win the match; -1 leaves it to the settings
    // --menu: the title menu, or with a mode's options that mode with the way back to it.
    bool menu = false;
    // --local: the two players' match at this computer, with --menu instead of the title.
    bool local = false;
};

// The tanks --bot gives the computer.
constexpr int COMPUTER_TANK_1 = 1;
constexpr int COMPUTER_TANK_2 = 2;

struct OptionRow {
    const char* name;      // without the leading dashes
    const char* valueName; // the value's name in the help; null for an option without one
    const char* help;      // one line
    // Takes the option (and its value); false with an error for a value it cannot take.
    bool (*apply)(CommandLine& line, const std::string& value, std::string& error);
    // The value may be left out: --name alone, or followed by another option; --name=VALUE
    // or a following non-option argument gives it.
    bool valueOptional = false;
};

enum class ParseResult { Play, Help, Error };

// Reads argv[1..]: --name, --name=VALUE and --name VALUE for options with a value. On an
// error, error is one line. Options that make no sense together are an error too: --bot-level
// without --bot, --bot with --host or --join (each side of a network match has one player).
ParseResult parseCommandLine(int argc, const char* const* argv, CommandLine& line,
                             std::string& error);
// The options and the controls.
void printHelp(std::FILE* out);
