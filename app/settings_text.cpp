// The settings file's text: read line by line, each line on its own, and written with a comment
// for every setting.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <iterator>

#include "app/display_mode.h"
#include "app/setting_words.h"
#include "app/settings.h"
#include "input/key_bindings.h"
#include "input/pad_seats.h"

namespace {

// The position in this list is the action's index in Settings::keys and ACTION_KEYS, so a changed
// order would tie the names to other keys. Files already written hold these words, so a renamed
// action is no longer found in them.
constexpr const char* ACTION_NAMES[ACTIONS_PER_PLAYER] = {
    "forward",     "backward",     "turn_left",     "turn_right",
    "turret_left", "turret_right", "centre_turret", "fire"};
constexpr const char* TANK_NAMES[PLAYER_COUNT] = {"tank1", "tank2"};
// Both bounds are themselves allowed. 0 lies outside because a refreshRate of 0 means auto. The
// message in takeRefreshRate spells the same numbers out and has to follow a change.
constexpr unsigned LOWEST_RATE = 1, HIGHEST_RATE = 1000;
// Longer lines are no settings line; they are reported cut to this.
constexpr size_t LONGEST_LINE = 200, SHOWN_VALUE = 40;

// A value as the problem shows it: printable ASCII only, cut short.
std::string shown(std::string_view value) {
    // Each byte outside 0x20 to 0x7E becomes one '?', so a two-byte UTF-8 letter shows as two. A
    // value of 41 bytes gives its first 40 and three dots.
    std::string text;
    for (char c : value.substr(0, SHOWN_VALUE))
        text += (c >= 0x20 && c < 0x7F) ? c : '?';
    return value.size() > SHOWN_VALUE ? text + "..." : text;
}

// Takes the value into the settings, or says why it cannot.
bool takeDisplay(std::string_view value, Settings& settings, std::string& why) {
    if (sameLetters(value, "fullscreen") || sameLetters(value, "windowed")) {
        settings.fullScreen = sameLetters(value, "fullscreen");
        return true;
    }
    // On failure the setting stays untouched and only why is filled. readLine puts it after
    // "which", so it has to begin with a verb: "'big' cannot be display, which is fullscreen or
    // windowed".
    why = "is fullscreen or windowed";
    return false;
}

bool takeRefreshRate(std::string_view value, Settings& settings, std::string& why) {
    if (sameLetters(value, "auto")) {
        settings.refreshRate = 0;
        return true;
    }
    unsigned rate = 0;
    // from_chars stops at the first character that is no digit, so end has to reach the value's
    // end: 60Hz parses as 60 but is refused. A minus sign does not parse into an unsigned, and a
    // number too large for it comes back as an error.
    auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), rate);
    if (error == std::errc() && end == value.data() + value.size() && rate >= LOWEST_RATE &&
        rate <= HIGHEST_RATE) {
        settings.refreshRate = rate;
        return true;
    }
    why = "is auto or a whole number of frames a second from 1 to 1000";
    return false;
}

bool takeMatchRounds(std::string_view value, Settings& settings, std::string& why) {
    int rounds = -1;
    auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), rounds);
    // Parsing alone is not enough: the number must also stand in MATCH_ROUNDS. The message below
    // lists the choices as plain text, so a change of the table needs a change there too.
    if (error == std::errc() && end == value.data() + value.size() &&
        std::find(std::begin(MATCH_ROUNDS), std::end(MATCH_ROUNDS), rounds) !=
            std::end(MATCH_ROUNDS)) {
        settings.matchRounds = rounds;
        return true;
    }
    why = "is 0, 3, 5, 7 or 10";
    return false;
}

// Writes through the reference that keyNamed found, so it serves every action of both tanks. An
// unknown key name leaves the key as it was.
bool takeKey(std::string_view value, int& key, std::string& why) {
    if (std::optional<int> named = keyOfName(value)) {
        key = *named;
        return true;
    }
    why = "is a key name (see the comment above the keys)";
    return false;
}

bool takeLanguage(std::string_view value, Settings& settings, std::string& why) {
    // The words come from nameOfLanguage, which writeSettings uses as well, so what is written can
    // be read again. A new Language has to join this list before the file can name it.
    for (Language language : {Language::Czech, Language::English, Language::Automatic})
        if (sameLetters(value, nameOfLanguage(language))) {
            settings.language = language;
            return true;
        }
    why = "is cs, en or auto";
    return false;
}

// Pads are numbered from 1 in the file, as a player counts them.
bool takePad(std::string_view value, int& pad, std::string& why) {
    if (sameLetters(value, "any") || sameLetters(value, "none")) {
        pad = sameLetters(value, "any") ? PAD_ANY : PAD_NONE;
        return true;
    }
    // Exactly one character is taken, so 01 is refused. The file's 1 is stored as 0 and its 4 as
    // 3; padName adds the one back.
    if (value.size() == 1 && value[0] >= '1' && value[0] < '1' + XUSER_MAX_COUNT) {
        pad = value[0] - '1';
        return true;
    }
    why = "is any, none or a pad's number from 1 to 4";
    return false;
}

bool takeVolume(std::string_view value, Settings& settings, std::string& why) {
    int volume = -1;
    auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), volume);
    // The number must fill the whole value: 50% is refused because parsing stops at the percent
    // sign. As volume is signed, -5 does parse, and it is the range test that refuses it.
    if (error == std::errc() && end == value.data() + value.size() && volume >= 0 &&
        volume <= 100) {
        settings.volume = volume;
        return true;
    }
    why = "is a whole number of percent from 0 to 100";
    return false;
}

// Serves settings with two words: on stores true, off stores false. The message is built from the
// same two words, so it cannot differ from what is accepted.
bool takeSwitch(std::string_view value, const char* on, const char* off, bool& setting,
                std::string& why) {
    if (sameLetters(value, on) || sameLetters(value, off)) {
        setting = sameLetters(value, on);
        return true;
    }
    why = std::string("is ") + on + " or " + off;
    return false;
}

// An address joined: letters, digits, '.', '-', ':' and the brackets of an IPv6 address.
bool addressLike(std::string_view text) {
    // Only the length, 1 to 100, and the characters are tested, not whether the text forms a real
    // address. The cast is needed because isalnum is undefined for a negative char.
    return !text.empty() && text.size() <= 100 && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || std::strchr(".-:[]", c) != nullptr;
    });
}

bool takeJoined(std::string_view value, Settings& settings, std::string& why) {
    // Gathered apart and stored only at the end, so one bad address leaves the former list whole.
    // An empty value skips the loop and clears the list.
    std::vector<std::string> joined;
    // Reading stops once JOINED_KEPT addresses are held; what follows them is neither checked nor
    // reported. Before that point "a,,b" fails on its empty middle part, while "a," passes because
    // nothing is left after the comma.
    while (!value.empty() && joined.size() < JOINED_KEPT) {
        size_t comma = value.find(',');
        std::string_view address = trimmed(value.substr(0, comma));
        if (!addressLike(address)) {
            why = "is up to five addresses separated by commas";
            return false;
        }
        joined.emplace_back(address);
        // Without a further comma the address was the whole rest, and removing all of it ends the
        // loop. Otherwise the comma goes too, so that the next round starts behind it.
        value.remove_prefix(comma == std::string_view::npos ? value.size() : comma + 1);
    }
    settings.joined = joined;
    return true;
}

bool takeRouterForwarding(std::string_view value, Settings& settings, std::string& why) {
    if (sameLetters(value, "on") || sameLetters(value, "off")) {
        settings.network.routerForwarding = sameLetters(value, "on");
        return true;
    }
    why = "is on or off";
    return false;
}

bool takeInputDelay(std::string_view value, Settings& settings, std::string& why) {
    if (sameLetters(value, "auto")) {
        settings.network.inputDelay = INPUT_DELAY_AUTO;
        return true;
    }
    // Comparing a single character works only while MAX_INPUT_DELAY is below 10. A value such as
    // 03 is refused for its length.
    if (value.size() == 1 && value[0] >= '0' && value[0] <= '0' + MAX_INPUT_DELAY) {
        settings.network.inputDelay = value[0] - '0';
        return true;
    }
    why = "is auto or a number of steps from 0 to 6";
    return false;
}

// Turns a stored pad back into the word takePad reads: 0 becomes "1". PAD_ANY and PAD_NONE have to
// be negative, or they would be written as numbers.
std::string padName(int pad) {
    if (pad >= 0)
        return std::to_string(pad + 1);
    return pad == PAD_NONE ? "none" : "any";
}

std::string joinedText(const std::vector<std::string>& joined) {
    std::string text;
    // The separator goes before each address but the first, so no comma trails. takeJoined trims
    // off the space written after each comma.
    for (const std::string& address : joined)
        text += (text.empty() ? "" : ", ") + address;
    return text;
}

// The player of a "tankN.<what>" name and what follows the dot; -1 for another name.
int playerNamed(std::string_view name, std::string_view& what) {
    for (int player = 0; player < PLAYER_COUNT; ++player) {
        std::string_view tank = TANK_NAMES[player];
        // The size test comes first: it keeps name[tank.size()] inside the name and refuses a bare
        // "tank1." with nothing after the dot.
        if (name.size() <= tank.size() + 1 || !sameLetters(name.substr(0, tank.size()), tank) ||
            name[tank.size()] != '.')
            continue;
        // For "tank2.fire" the tank part is 5 characters, the dot stands at 5 and what becomes
        // "fire", with player 1 returned. The view points into name and lives no longer than its
        // text does.
        what = name.substr(tank.size() + 1);
        return player;
    }
    return -1;
}

// A "tankN.action" name: the key it sets, or null.
int* keyNamed(std::string_view name, Settings& settings) {
    std::string_view action;
    int player = playerNamed(name, action);
    if (player < 0)
        return nullptr;
    // "tank1.pad" passes playerNamed but matches no action, so it ends in null here and readLine
    // goes on to padNamed. The pointer returned leads into settings itself.
    for (int index = 0; index < ACTIONS_PER_PLAYER; ++index)
        if (sameLetters(action, ACTION_NAMES[index]))
            return &settings.keys[player][index];
    return nullptr;
}

// A "tankN.pad" name: the pad it sets, or null.
int* padNamed(std::string_view name, Settings& settings) {
    std::string_view what;
    int player = playerNamed(name, what);
    // The player is tested first, since -1 must not be used as an index into pads.
    return player >= 0 && sameLetters(what, "pad") ? &settings.pads[player] : nullptr;
}

// Takes one line without its line ending. It either changes settings, adds a single problem under
// the given number, or, for a blank line or a bare comment, does neither.
void readLine(std::string_view line, int number, Settings& settings,
              std::vector<SettingsProblem>& problems) {
    // The length is measured before the comment is cut off, so a comment counts towards the limit.
    // 200 bytes still pass, 201 do not.
    if (line.size() > LONGEST_LINE) {
        problems.push_back({number, "the line is too long to be a setting; ignored"});
        return;
    }
    // A # starts a comment, at the start of a line or after a value.
    line = trimmed(line.substr(0, line.find('#')));
    if (line.empty())
        return;
    // Only the first = splits the line; a further one would belong to the value. "volume = 80 #
    // quiet" has lost its comment by now and gives the name volume and the value 80.
    size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
        problems.push_back({number, "'" + shown(line) + "' is no \"name = value\" line; ignored"});
        return;
    }
    std::string_view name = trimmed(line.substr(0, equals));
    std::string_view value = trimmed(line.substr(equals + 1));
    std::string why;
    // Two flags, because a name that nothing claims and a value that is refused need different
    // messages. An unknown name leaves taken false too, so known has to be asked first.
    bool known = true, taken = false;
    if (sameLetters(name, "display"))
        taken = takeDisplay(value, settings, why);
    else if (sameLetters(name, "refresh_rate"))
        taken = takeRefreshRate(value, settings, why);
    else if (sameLetters(name, "language"))
        taken = takeLanguage(value, settings, why);
    else if (sameLetters(name, "match_rounds"))
        taken = takeMatchRounds(value, settings, why);
    else if (sameLetters(name, "volume"))
        taken = takeVolume(value, settings, why);
    else if (sameLetters(name, "statistics"))
        taken = takeSwitch(value, "shown", "hidden", settings.statistics, why);
    else if (sameLetters(name, "recordings"))
        taken = takeSwitch(value, "on", "off", settings.recordings, why);
    else if (sameLetters(name, "joined"))
        taken = takeJoined(value, settings, why);
    else if (sameLetters(name, "router_forwarding"))
        taken = takeRouterForwarding(value, settings, why);
    else if (sameLetters(name, "input_delay"))
        taken = takeInputDelay(value, settings, why);
    else if (int* key = keyNamed(name, settings))
        taken = takeKey(value, *key, why);
    else if (int* pad = padNamed(name, settings))
        taken = takePad(value, *pad, why);
    else
        known = false;
    // An unknown name is free text from the file and goes through shown. In the other message the
    // name has already matched a known one and is printed as it stands.
    if (!known)
        problems.push_back({number, "unknown setting '" + shown(name) + "'; ignored"});
    else if (!taken)
        problems.push_back({number, "'" + shown(value) + "' cannot be " + std::string(name) +
                                        ", which " + why + "; the default is kept"});
}

// Gives the name as the file spells it: player 0 with index 7 is "tank1.fire".
std::string actionName(int player, int index) {
    return std::string(TANK_NAMES[player]) + "." + ACTION_NAMES[index];
}

// Two actions on one key both act when it is pressed, which is seldom meant: each such pair is
// named, on the later of the lines that set them.
void warnSharedKeys(const Settings& settings, const int (&lines)[PLAYER_COUNT][ACTIONS_PER_PLAYER],
                    std::vector<SettingsProblem>& problems) {
    // Numbering both tanks' actions in one row lets one pair of loops compare keys within a tank
    // and between the tanks. Starting second after first names each pair once; three actions on
    // one key make three pairs.
    constexpr int ALL = PLAYER_COUNT * ACTIONS_PER_PLAYER;
    for (int first = 0; first < ALL; ++first)
        for (int second = first + 1; second < ALL; ++second) {
            // With 8 actions a player, 11 becomes player 1 and index 3, which is tank2.turn_right.
            int p1 = first / ACTIONS_PER_PLAYER, i1 = first % ACTIONS_PER_PLAYER;
            int p2 = second / ACTIONS_PER_PLAYER, i2 = second % ACTIONS_PER_PLAYER;
            if (settings.keys[p1][i1] != settings.keys[p2][i2])
                continue;
            problems.push_back(
                {std::max(lines[p1][i1], lines[p2][i2]),
                 actionName(p1, i1) + " and " + actionName(p2, i2) + " are both on " +
                     std::string(nameOfKey(settings.keys[p1][i1])) + "; the key does both"});
        }
}

} // namespace

// These values stand for whatever the file leaves out or gets wrong, because reading only
// overwrites what a valid line names.
Settings::Settings() {
    fullScreen = builtFullScreen();
    for (int& pad : pads)
        pad = PAD_ANY;
    for (int player = 0; player < PLAYER_COUNT; ++player)
        for (int index = 0; index < ACTIONS_PER_PLAYER; ++index)
            keys[player][index] = ACTION_KEYS[player][index].key;
}

// Changes settings in place, so the caller passes one that already holds the defaults. Nothing
// here stops the reading: a bad line adds a problem and the next is read. When a name appears
// twice, the later valid line wins. An empty text changes nothing but still has its keys checked.
void readSettings(std::string_view text, Settings& settings,
                  std::vector<SettingsProblem>& problems) {
    // Some editors put this mark before UTF-8 text. Left in, it would count as part of the first
    // line and spoil its name. A text shorter than the mark is simply compared as it is.
    constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";
    if (text.substr(0, BYTE_ORDER_MARK.size()) == BYTE_ORDER_MARK)
        text.remove_prefix(BYTE_ORDER_MARK.size());
    // For each key the line that last changed it; 0 means it still has the value it came with.
    int keyLines[PLAYER_COUNT][ACTIONS_PER_PLAYER] = {};
    int number = 0;
    while (!text.empty()) {
        // A line ends in LF, CR LF or CR alone.
        size_t end = text.find_first_of("\r\n");
        std::string_view line = text.substr(0, end);
        ++number;
        // Such a line must not reach readLine: strchr in addressLike also finds the end of its own
        // list, so a zero byte would pass there as an address character.
        if (line.find('\0') != std::string_view::npos) {
            problems.push_back({number, "the line holds a zero byte; ignored"});
        } else {
            // readLine does not tell which key it set, so the keys are compared with a copy from
            // before. A line that names the key already in place changes nothing and is not noted.
            Settings before = settings;
            readLine(line, number, settings, problems);
            for (int player = 0; player < PLAYER_COUNT; ++player)
                for (int index = 0; index < ACTIONS_PER_PLAYER; ++index)
                    if (settings.keys[player][index] != before.keys[player][index])
                        keyLines[player][index] = number;
        }
        if (end == std::string_view::npos)
            break;
        bool crLf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
        text.remove_prefix(end + (crLf ? 2 : 1));
    }
    // Waits for the whole text, since a later line may still move a key away from a shared one.
    warnSharedKeys(settings, keyLines, problems);
}

// Builds the whole file from the settings alone, so comments or unknown lines a player added are
// not carried over. The names and words have to be ones readLine and the take functions accept;
// change both sides together.
std::string writeSettings(const Settings& settings) {
    std::string text =
        "# duel's settings. Each line is \"name = value\"; a line starting with # is a comment.\n"
        "# A setting left out keeps its default; duel --write-settings writes this file anew.\n"
        "\n"
        "# fullscreen: a borderless window the size of the desktop, the picture scaled with its\n"
        "# shape kept; windowed: an ordinary window whose picture follows its size. Alt+Enter\n"
        "# switches while playing; --fullscreen and --windowed choose at the start.\n"
        "display = ";
    text += settings.fullScreen ? "fullscreen" : "windowed";
    // A rate of 0 goes out as auto, since takeRefreshRate would refuse a plain 0.
    text +=
        "\n\n"
        "# Frames presented a second, 1 to 1000, or auto: the screen's refresh rate on graphics\n"
        "# hardware, 40 on a software renderer. The match runs in real time at any rate. The\n"
        "# environment variable DUEL_REFRESH_HZ takes its place.\n"
        "refresh_rate = " +
        (settings.refreshRate ? std::to_string(settings.refreshRate) : std::string("auto")) +
        "\n\n"
        "# The language of the texts on the screen: cs (Czech, the game's own), en (English)\n"
        "# or auto (the one LANGUAGE, LC_ALL, LC_MESSAGES or LANG names: Czech or English).\n"
        "language = " +
        std::string(nameOfLanguage(settings.language)) +
        "\n\n"
        "# The rounds a player must win to win the match: 0 (rounds for ever), 3, 5, 7 or\n"
        "# 10. Once a match is won, Return or a pad's Start begins a new one. --first-to\n"
        "# chooses for one start.\n"
        "match_rounds = " +
        std::to_string(settings.matchRounds) +
        "\n\n"
        "# The keys of each tank's actions: a letter or a digit, Up, Down, Left, Right, Ctrl,\n"
        "# Shift, Alt, Tab, Backspace, Numpad0 to Numpad9, or MouseRight (the right mouse\n"
        "# button). Escape, Space, Return and F12 are kept for the game. Tank 1 starts on\n"
        "# the right, tank 2 on the left.\n";
    // The empty line goes only between the tanks; the pads' text below brings its own.
    for (int player = 0; player < PLAYER_COUNT; ++player) {
        for (int index = 0; index < ACTIONS_PER_PLAYER; ++index)
            text += std::string(TANK_NAMES[player]) + "." + ACTION_NAMES[index] + " = " +
                    std::string(nameOfKey(settings.keys[player][index])) + "\n";
        if (player + 1 < PLAYER_COUNT)
            text += "\n";
    }
    text += "\n"
            "# The game pad of each tank besides its keys: any (the first pad drives tank 2, the\n"
            "# next tank 1), none, or a pad's number from 1 to 4 (in the order they were\n"
            "# plugged in), which then drives that tank and no other.\n";
    // The pads follow in a loop of their own so that one explanation stands above both tanks'
    // lines.
    for (int player = 0; player < PLAYER_COUNT; ++player)
        text += std::string(TANK_NAMES[player]) + ".pad = " + padName(settings.pads[player]) + "\n";
    text += "\n"
            "# The master volume, 0 to 100 percent of the game's own sound levels.\n"
            "volume = " +
            std::to_string(settings.volume) +
            "\n\n"
            "# The statistics lines in the top-left corner: shown or hidden.\n"
            "statistics = " +
            std::string(settings.statistics ? "shown" : "hidden") +
            "\n\n"
            "# Matches started from the menu (duel --menu) are recorded into\n"
            "# $XDG_DATA_HOME/duel/recordings, the newest 50 kept: on or off.\n"
            "recordings = " +
            std::string(settings.recordings ? "on" : "off") +
            "\n\n"
            "# The addresses last joined from the menu, the newest first, separated by commas.\n"
            "joined = " +
            joinedText(settings.joined) + "\n";
    const NetworkSettings& network = settings.network;
    // INPUT_DELAY_AUTO is a marker and not a count of steps, so it is written as the word that
    // takeInputDelay turns back into it.
    text +=
        "\n"
        "# Network play. on: a host asks the router in front of it (UPnP-IGD, NAT-PMP) to\n"
        "# forward its UDP port while it hosts; off: the port is forwarded by hand, if at all.\n"
        "router_forwarding = " +
        std::string(network.routerForwarding ? "on" : "off") +
        "\n"
        "# Steps (25 ms each) by which this side's inputs apply later, 0 to 6: fewer\n"
        "# corrections for a little latency; auto chooses from the round trip.\n"
        "input_delay = " +
        (network.inputDelay == INPUT_DELAY_AUTO ? std::string("auto")
                                                : std::to_string(network.inputDelay)) +
        "\n";
    return text;
}

// Gives names and values as pairs in the file's order, without its comments. The list ends with
// joined; the two network settings are not in it. It is kept by hand beside writeSettings, so a
// renamed setting has to change in both.
std::vector<std::pair<std::string, std::string>> settingLines(const Settings& settings) {
    std::vector<std::pair<std::string, std::string>> lines = {
        {"display", settings.fullScreen ? "fullscreen" : "windowed"},
        {"refresh_rate",
         settings.refreshRate ? std::to_string(settings.refreshRate) : std::string("auto")},
        {"language", nameOfLanguage(settings.language)},
        {"match_rounds", std::to_string(settings.matchRounds)},
    };
    for (int player = 0; player < PLAYER_COUNT; ++player)
        for (int index = 0; index < ACTIONS_PER_PLAYER; ++index)
            lines.push_back({std::string(TANK_NAMES[player]) + "." + ACTION_NAMES[index],
                             std::string(nameOfKey(settings.keys[player][index]))});
    for (int player = 0; player < PLAYER_COUNT; ++player)
        lines.push_back({std::string(TANK_NAMES[player]) + ".pad", padName(settings.pads[player])});
    lines.push_back({"volume", std::to_string(settings.volume)});
    lines.push_back({"statistics", settings.statistics ? "shown" : "hidden"});
    lines.push_back({"recordings", settings.recordings ? "on" : "off"});
    // The pair is there even when no address is kept; its value is then empty.
    lines.push_back({"joined", joinedText(settings.joined)});
    return lines;
}
