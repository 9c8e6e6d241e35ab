/*
 * Turns argv into a CommandLine through a table that pairs each option's name and help with a
 * function applying it. The parser splits an argument into name and value, finds the row and calls
 * its function, which checks the value and, for some options, clashes with those already read.
 * Checks that need the whole line run after the loop, so the order of options does not matter to
 * them. The first error ends the parse and may leave the CommandLine partly filled. The help
 * prints from the same table, so a new row is both parsed and listed.
 */
#include "app/command_line.h"

#include <algorithm>
#include <cstring>
#include <iostream>
#include <iterator>

#include "input/rounds.h"
#include "net/invite_code.h"
#include "net/match/network_driver.h"
#include "net/match_secret.h"
#include "net/net_link.h"
#include "resources/translation.h"

namespace {

// Sets only the flag; the parser answers Help after the loop, so a bad option further on is still
// reported as an error.
bool takeHelp(CommandLine& line, const std::string&, std::string&) {
    line.help = true;
    return true;
}

// One match at a time: local, replayed, or over the network; a local or network one may be
// recorded.
bool conflicts(const CommandLine& line, std::string& error) {
    // Tested before the count, which leaves the recording out and would let this pair through.
    if (line.watch && !line.recordPath.empty()) {
        error = "--record and --watch cannot be given together";
        return true;
    }
    // Each flag adds 1, and so does a replay path: --host with --join makes 2 and is refused,
    // while --host given twice is still 1.
    int chosen = !line.replayPath.empty() + line.host + line.join + line.watch;
    if (chosen <= 1)
        return false;
    error = "only one of --replay, --host, --join and --watch can be given";
    return true;
}

// Borrows the address parser by putting a dummy host in front, as in "x:5000", and drops the
// address it gives back.
bool takePort(const std::string& text, uint16_t& port, std::string& error) {
    std::string address;
    if (!parseAddress("x:" + text, DEFAULT_NETWORK_PORT, address, port)) {
        error = "the port '" + text + "' is not a number from 1 to 65535";
        return false;
    }
    return true;
}

// The flag is set first so that conflicts() counts this option too. The default port stands when
// no value was given, and a clash is reported before the port is looked at.
bool takeHost(CommandLine& line, const std::string& value, std::string& error) {
    line.host = true;
    line.port = DEFAULT_NETWORK_PORT;
    return !conflicts(line, error) && (value.empty() || takePort(value, line.port, error));
}

// The host's address or invite code, for --join and --watch.
bool takeTarget(CommandLine& line, const std::string& value, std::string& error) {
    // Relies on the caller having set its own flag, or the count would miss the option being read.
    if (conflicts(line, error))
        return false;
    // Caught ahead of the real parse to give a message of its own: "::1" has two colons and is
    // refused here, while "host:5000" has one and goes on.
    if (value.find('[') != std::string::npos || std::count(value.begin(), value.end(), ':') > 1) {
        error = "'" + value + "': IPv6 addresses are not supported yet";
        return false;
    }
    JoinTarget target;
    if (!parseJoinTarget(value, DEFAULT_NETWORK_PORT, target, error))
        return false;
    // Copied only after the whole target parsed, so a refused value leaves these three fields as
    // they were.
    line.joinAddress = target.address;
    line.port = target.port;
    line.joinSecret = target.secret;
    return true;
}

bool takeJoin(CommandLine& line, const std::string& value, std::string& error) {
    line.join = true;
    return takeTarget(line, value, error);
}

bool takeWatch(CommandLine& line, const std::string& value, std::string& error) {
    line.watch = true;
    return takeTarget(line, value, error);
}

// Hosting and joining are let through, as network matches can be recorded. When the options come
// the other way round, conflicts() catches --watch and takeReplay catches --record.
bool takeRecord(CommandLine& line, const std::string& value, std::string& error) {
    if (line.watch) {
        error = "--record and --watch cannot be given together";
        return false;
    }
    if (!line.replayPath.empty()) {
        error = "--record and --replay cannot be given together";
        return false;
    }
    line.recordPath = value;
    return true;
}

// Tests the flags directly because its own path is not stored yet. An empty path can stand for
// "not given", since the parser refuses an empty value for --replay and --record.
bool takeReplay(CommandLine& line, const std::string& value, std::string& error) {
    if (line.host || line.join || line.watch) {
        error = "only one of --replay, --host, --join and --watch can be given";
        return false;
    }
    if (!line.recordPath.empty()) {
        error = "--record and --replay cannot be given together";
        return false;
    }
    line.replayPath = value;
    return true;
}

bool takeBot(CommandLine& line, const std::string& value, std::string& error) {
    // The empty value is a bare --bot and means tank 2; "both" sets the two bits, 1 | 2 = 3. A
    // repeated --bot replaces the earlier choice instead of adding to it.
    const struct {
        const char* value;
        int tanks;
    } choices[] = {{"", COMPUTER_TANK_2},
                   {"1", COMPUTER_TANK_1},
                   {"2", COMPUTER_TANK_2},
                   {"both", COMPUTER_TANK_1 | COMPUTER_TANK_2}};
    for (const auto& choice : choices)
        if (value == choice.value) {
            line.computerTanks = choice.tanks;
            return true;
        }
    error = "--bot takes 1, 2 or both, not '" + value + "'";
    return false;
}

bool takeBotLevel(CommandLine& line, const std::string& value, std::string& error) {
    // Kept apart from the level itself, because a level of normal looks the same whether given or
    // left at its default.
    line.botLevelGiven = true;
    if (parseBotLevel(value.c_str(), &line.botLevel))
        return true;
    error =
        "--bot-level takes beginner, easy, normal, hard, expert or adaptive, not '" + value + "'";
    return false;
}

bool takeFirstTo(CommandLine& line, const std::string& value, std::string& error) {
    int rounds = 0;
    size_t digits = 0;
    // Reads three digits at most, so the sum cannot overflow: "12" gives 1 * 10 + 2 = 12. It stops
    // early at anything else, and the length test below then refuses "5a", "-1" and "1000".
    while (digits < value.size() && digits < 3 && value[digits] >= '0' && value[digits] <= '9')
        rounds = rounds * 10 + (value[digits++] - '0');
    if (value.empty() || digits != value.size() || rounds > LONGEST_MATCH) {
        error = "--first-to takes a number of rounds from 0 (endless) to " +
                std::to_string(LONGEST_MATCH) + ", not '" + value + "'";
        return false;
    }
    line.firstTo = rounds;
    return true;
}

// A value of -1 means neither option was read yet. The same option twice passes; the opposite one
// is refused.
bool takeDisplay(CommandLine& line, int fullScreen, std::string& error) {
    if (line.fullScreen >= 0 && line.fullScreen != fullScreen) {
        error = "--fullscreen and --windowed cannot be given together";
        return false;
    }
    line.fullScreen = fullScreen;
    return true;
}

bool takeFullScreen(CommandLine& line, const std::string&, std::string& error) {
    return takeDisplay(line, 1, error);
}

bool takeWindowed(CommandLine& line, const std::string&, std::string& error) {
    return takeDisplay(line, 0, error);
}

// Has no ParseResult of its own, unlike --help: a valid line still gives Play, and the caller must
// look at the flag.
bool takeVersion(CommandLine& line, const std::string&, std::string&) {
    line.version = true;
    return true;
}

bool takeSecret(CommandLine& line, const std::string& value, std::string& error) {
    std::string phrase = value;
    // Reading from standard input keeps the phrase out of the process's argument list. A failed
    // read can leave the "-" in place, so the phrase is cleared.
    if (value == "-" && !std::getline(std::cin, phrase))
        phrase.clear();
    if (!readPassPhrase(phrase)) {
        error = "the pass phrase is not 16 letters and digits like ABCD-EFGH-JKMN-PQRS";
        return false;
    }
    // The check's result is used only as a yes or no; the phrase is stored as it was typed.
    line.secretPhrase = phrase;
    return true;
}

// Not checked against --host here, since that may come later on the line; the parser pairs them
// after the loop.
bool takeUnprotected(CommandLine& line, const std::string&, std::string&) {
    line.unprotected = true;
    return true;
}

// Reported like --version: the result is Play, with this flag for the caller to act on.
bool takeWriteSettings(CommandLine& line, const std::string&, std::string&) {
    line.writeSettings = true;
    return true;
}

bool takeMenu(CommandLine& line, const std::string&, std::string&) {
    line.menu = true;
    return true;
}

bool takeLocal(CommandLine& line, const std::string&, std::string&) {
    line.local = true;
    return true;
}

// The help lists the rows in this order. A null value name makes the parser refuse "=VALUE", and a
// final true lets the value be left out. N_ only marks a text for translation; printHelp looks it
// up when it prints.
const OptionRow OPTIONS[] = {
    {"help", nullptr, N_("print the options and the controls, then end"), takeHelp},
    {"record", "FILE", N_("play the match and record it into FILE"), takeRecord},
    {"replay", "FILE", N_("play back the match recorded in FILE"), takeReplay},
    {"bot", "TANK", N_("the computer drives tank 2 (=1: tank 1, =both: both tanks)"), takeBot,
     true},
    {"bot-level", "LEVEL", N_("beginner, easy, normal (the default), hard, expert or adaptive"),
     takeBotLevel},
    {"first-to", "N", N_("the first to win N rounds wins the match (0: rounds for ever)"),
     takeFirstTo},
    {"fullscreen", nullptr, N_("play full screen (the settings' display otherwise)"),
     takeFullScreen},
    {"windowed", nullptr, N_("play in a window"), takeWindowed},
    {"write-settings", nullptr, N_("write the settings file, each setting explained, then end"),
     takeWriteSettings},
    {"version", nullptr, N_("print the version, then end"), takeVersion},
    {"host", "PORT", N_("wait for a --join on UDP port PORT (24680); drive tank 1"), takeHost,
     true},
    {"join", "ADDRESS[:PORT]",
     N_("play against the duel at ADDRESS (or an invite code); drive tank 2"), takeJoin},
    {"menu", nullptr, N_("open the title menu (with a mode's options: that mode, then back to it)"),
     takeMenu},
    {"local", nullptr, N_("the two players' match at this computer (with --menu: not the title)"),
     takeLocal},
    {"secret", "PHRASE", N_("with --join: the pass phrase the host shows (-: read it from stdin)"),
     takeSecret},
    {"unprotected", nullptr, N_("with --host: let in a --join without the pass phrase"),
     takeUnprotected},
    {"watch", "ADDRESS[:PORT]",
     N_("watch the match the duel at ADDRESS (or an invite code) hosts, without playing"),
     takeWatch},
};

// Each line is translated and printed by itself, so the padding belongs to the text: it lines
// continuation lines up under the labelled ones.
const char* const CONTROLS[] = {
    N_("Tank 1 (right):  arrows drive and turn, numpad 7 and 9 swing the turret,"),
    N_("                 numpad 0 centres it, the right mouse button fires"),
    N_("Tank 2 (left):   W S drive, A D turn, Q E swing the turret, Tab centres it,"),
    N_("                 Ctrl fires"),
    N_("Pads:            the first drives tank 2, the second tank 1; left stick or d-pad"),
    N_("                 drive and turn, shoulder buttons swing the turret, right stick"),
    N_("                 click or Y centres it, right trigger or A fires, Start toggles"),
    N_("                 the pause (after a wreck: starts the next round)"),
    N_("Match:           Space (held) pauses, Return after a wreck starts the next round,"),
    N_("                 a left-button drag turns the camera, Escape ends the game"),
    N_("Menus:           F10 or a pad's Back opens the match menu; arrows, Return and"),
    N_("                 Escape, the mouse, or a pad's d-pad, A, B and Start choose"),
    N_("Display:         Alt+Enter switches between full screen and a window,"),
    N_("                 F12 saves a screenshot in the pictures folder"),
    N_("Network:         the local player drives its own tank with either key set, the"),
    N_("                 mouse button or a pad; either player's Space pauses both sides"),
    N_("Replay:          Right and Left change the speed (x1/4 to x8), Left held rewinds,"),
    N_("                 Space pauses, while paused , and . step back and on;"),
    N_("                 Home and End go to the start and the end, Page Up and Page Down"),
    N_("                 (or a pad's shoulders) to the previous and next round start, hit"),
    N_("                 or wreck; a click or drag on the timeline goes there; Escape"),
    N_("                 ends the replay"),
    N_("Computer:        with --bot, the player of the other tank may use either key set"),
    N_("Video:           duel --export-video RECORDING OUT [--size WxH] [--from T] [--to T]"),
    N_("                 writes the recorded match as a video (OUT.mp4: H.264 and AAC,"),
    N_("                 OUT.webm or OUT.mkv: VP9 and Opus; 800x600 and the whole match"),
    N_("                 unless asked; T in seconds or M:SS) without a window"),
};

// The options that only make sense with others, or not with them, once all are read.
bool combinationMakesSense(const CommandLine& line, std::string& error) {
    // Looks at whether the option was given, not at the level, so even an explicit normal needs
    // --bot.
    if (line.botLevelGiven && line.computerTanks == 0) {
        error = "--bot-level needs --bot, which gives the computer a tank";
        return false;
    }
    if (line.computerTanks != 0 && line.watch) {
        error = "--bot cannot be given with --watch: a watcher drives no tank";
        return false;
    }
    if (line.computerTanks != 0 && (line.host || line.join)) {
        error = "--bot cannot be given with --host or --join: each side drives its own tank";
        return false;
    }
    return true;
}

// Matches the full name only: "--rec" does not find --record. The row lives in the static table,
// so the pointer stays valid.
const OptionRow* findOption(const std::string& name) {
    for (const OptionRow& row : OPTIONS)
        if (name == row.name)
            return &row;
    return nullptr;
}

} // namespace

ParseResult parseCommandLine(int argc, const char* const* argv, CommandLine& line,
                             std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        // With a start position of 0, rfind only tests the prefix. Plain words, "-h" and a bare
        // "--" all end here.
        if (argument.rfind("--", 0) != 0 || argument.size() == 2) {
            error = "unexpected argument '" + argument + "'";
            return ParseResult::Error;
        }
        size_t equals = argument.find('=');
        // In "--host=5000" the '=' is at 6, so 6 - 2 = 4 characters give "host". Without one, npos
        // takes the rest of the argument.
        std::string name = argument.substr(2, equals == std::string::npos ? equals : equals - 2);
        const OptionRow* row = findOption(name);
        if (!row) {
            error = "unknown option '--" + name + "'";
            return ParseResult::Error;
        }
        std::string value;
        if (row->valueName) {
            // A value of its own after '=', else the next argument; an optional value only when
            // the next argument is not an option.
            bool nextIsValue =
                i + 1 < argc && (!row->valueOptional || std::strncmp(argv[i + 1], "--", 2) != 0);
            // In "--host --menu" the value stays empty and --menu is read as the next option,
            // whereas "--record --menu" takes "--menu" as the file name. The ++i keeps a value
            // taken this way from being read again as an argument.
            if (equals != std::string::npos)
                value = argument.substr(equals + 1);
            else if (nextIsValue)
                value = argv[++i];
            // An empty value passes only for an optional one without '=': "--host" is fine, but
            // "--host=" and an empty file name are errors.
            if (value.empty() && (equals != std::string::npos || !row->valueOptional)) {
                error = "--" + name + " needs " + row->valueName;
                return ParseResult::Error;
            }
        } else if (equals != std::string::npos) {
            error = "--" + name + " takes no value";
            return ParseResult::Error;
        }
        // The function has already written the error text when it returns false.
        if (!row->apply(line, value, error))
            return ParseResult::Error;
    }
    // Comes before the checks on the whole line, so --help with --unprotected still prints the
    // help.
    if (line.help)
        return ParseResult::Help;
    // The code has already filled joinSecret, and a phrase beside it would give one match two
    // secrets.
    if (!line.secretPhrase.empty() && line.joinSecret) {
        error = "an invite code holds the match's secret: --secret is not needed with it";
        return ParseResult::Error;
    }
    if (!line.secretPhrase.empty() && !line.join && !line.watch) {
        error = "--secret goes with --join or --watch";
        return ParseResult::Error;
    }
    if (line.unprotected && !line.host) {
        error = "--unprotected goes with --host";
        return ParseResult::Error;
    }
    return combinationMakesSense(line, error) ? ParseResult::Play : ParseResult::Error;
}

void printHelp(std::FILE* out) {
    // Texts go through "%s" so that a percent sign in a translation is printed and not read as a
    // format.
    std::fprintf(out, "%s",
                 tr("Usage: duel [OPTION]...\nA tank duel for two players at one keyboard.\n\n"
                    "Options:\n"));
    for (const OptionRow& row : OPTIONS) {
        std::string option = std::string("--") + row.name;
        // An optional value is shown in brackets, as in "--host [PORT]".
        if (row.valueName)
            option += row.valueOptional ? std::string(" [") + row.valueName + "]"
                                        : std::string(" ") + row.valueName;
        // The width of 20 is a minimum: "--join ADDRESS[:PORT]" has 21 characters and pushes its
        // help one column right instead of being cut.
        std::fprintf(out, "  %-20s %s\n", option.c_str(), tr(row.help));
    }
    std::fprintf(out, "%s", tr("\nControls:\n"));
    for (const char* line : CONTROLS)
        std::fprintf(out, "  %s\n", tr(line));
    std::fprintf(
        out, "%s",
        tr("\nSettings (display, presentation rate, keys, pads): $XDG_CONFIG_HOME/duel/settings,\n"
           "by default ~/.config/duel/settings; see duel(6).\n"));
}
