/*
 * Builds the title, match, settings and mode screens as items whose closures read and change one
 * shared MenuContext. A screen function returns a builder, and the builder makes a new MenuScreen
 * from the context whenever it runs, so notes and enabled rows follow the state at that moment.
 * The closures hold the context by reference, so it must outlive them. A changed setting goes
 * through settingsChanged, which puts it in force and then saves the lines that differ. Modes are
 * started by handing a ModeLaunch to context.launch.
 */
#include "menu/menu_screens.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/app_state.h"
#include "app/display_mode.h"
#include "bot/bot_level.h"
#include "input/key_bindings.h"
#include "input/pad_seats.h"
#include "input/rounds.h"
#include "menu/replay_video.h"
#include "menu/settings_edit.h"
#include "net/match/network_driver.h"
#include "resources/translation.h"

namespace {

// In the order of the second index of settings.keys. The literals are split where a letter from a
// to f follows an escape: a hex escape takes in every hex digit after it, so an unsplit "\xf8ed"
// would be read as one character.
constexpr const char* ACTION_TITLES[ACTIONS_PER_PLAYER] = {N_("Vp\xf8"
                                                              "ed"),
                                                           N_("Vzad"),
                                                           N_("Doleva"),
                                                           N_("Doprava"),
                                                           N_("V\xec\x9e doleva"),
                                                           N_("V\xec\x9e doprava"),
                                                           N_("V\xec\x9e na st\xf8"
                                                              "ed"),
                                                           N_("St\xf8"
                                                              "elba")};
constexpr unsigned RATES[] = {25, 30, 40, 50, 60, 75, 100, 120, 144};
// Pads count from 0 here and in the settings, from 1 on the screen (padText).
constexpr int PAD_CHOICES[] = {PAD_ANY, PAD_NONE, 0, 1, 2, 3};
constexpr Language LANGUAGES[] = {Language::Czech, Language::English, Language::Automatic};
// Indexed by context.computerTanks, so the order must match TANK_TITLES in computerScreen, and the
// 3 in its wrapped call must match the length.
constexpr const char* COMPUTER_TANKS[] = {"2", "1", "both"};
constexpr size_t LONGEST_SETTINGS_FILE = 64 * 1024;

struct LevelTitle {
    const char* level;
    const char* title;
};

// The level strings must equal the names the bot uses; a level without a row here is shown by its
// own name.
constexpr LevelTitle LEVEL_TITLES[] = {
    {"beginner", N_("za\xe8\xe1te\xe8n\xedk")},
    {"easy", N_("snadn\xe1")},
    {"normal", N_("st\xf8"
                  "edn\xed")},
    {"hard", N_("t\xec\x9ek\xe1")},
    {"expert", N_("expert")},
    {"adaptive", N_("p\xf8izp\xf9sobiv\xe1")},
};

// The text is translated here, so callers pass the Czech key and not a text that has been through
// tr.
MenuItem action(const char* text, std::function<void()> run) {
    MenuItem item;
    item.text = tr(text);
    item.action = std::move(run);
    return item;
}

// The change function gets a signed step; rows with only two states ignore it and flip.
MenuItem choice(const char* text, std::function<std::string()> value,
                std::function<void(int)> change) {
    MenuItem item;
    item.kind = ItemKind::Choice;
    item.text = tr(text);
    item.value = std::move(value);
    item.change = std::move(change);
    return item;
}

// Unlike action and choice, takes the text as it is: the caller has already translated it.
MenuItem label(const std::string& text) {
    MenuItem item;
    item.kind = ItemKind::Label;
    item.text = text;
    return item;
}

// Every screen but the first ends with the way back, for the mouse.
void addBack(MenuContext& context, MenuScreen& screen) {
    screen.items.push_back(action("Zp\xect", [&context] { context.navigator->back(); }));
}

// The next of the values after `now` (or before it), wrapping around.
template <class T, size_t N> T stepped(const T (&values)[N], T now, int step) {
    size_t at = 0;
    while (at < N && values[at] != now)
        ++at;
    // A value that is not in the table, such as a refresh rate of 90, goes to the first entry
    // whatever the step.
    if (at == N)
        return values[0];
    // int(N) keeps the remainder signed; with a plain N a negative step would turn into a huge
    // unsigned number first. The added N keeps the sum from falling below zero: from 25 (at 0 of
    // 9) a step of -1 gives 0 + 9 - 1 + 9 = 17, and 17 % 9 = 8, which is 144.
    return values[(at + N + (step % int(N)) + N) % N];
}

int wrapped(int value, int step, int count) {
    // The remainder of a negative number is negative or zero in C++, hence the second round: 0
    // with step -1 of 3 gives -1, then 2. The count must not be 0.
    return ((value + step) % count + count) % count;
}

// A missing file reads as empty text. The overloads with an error code do not throw, and file_size
// returns the largest possible number when it fails, so that case ends up empty too.
std::string readText(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error) ||
        std::filesystem::file_size(path, error) > LONGEST_SETTINGS_FILE)
        return {};
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Compares the settings in force with those last saved and hands only the differing lines to
// withSettings, together with the file's present text. Without a settings file the changes last
// only as long as the program.
void saveChangedLines(MenuContext& context) {
    if (context.settingsFile.empty())
        return;
    auto now = settingLines(context.settings);
    auto before = settingLines(context.saved);
    std::vector<std::pair<std::string, std::string>> changed;
    // Lines are compared by position, which needs settingLines to give the same order for both; a
    // line beyond the end of the old list counts as changed.
    for (size_t i = 0; i < now.size(); ++i)
        if (i >= before.size() || now[i] != before[i])
            changed.push_back(now[i]);
    if (changed.empty())
        return;
    std::error_code error;
    // A failure here is not reported by itself: the file below then cannot be opened, and that is.
    std::filesystem::create_directories(std::filesystem::path(context.settingsFile).parent_path(),
                                        error);
    // The new text goes into a file beside the old one and takes its place by a rename, so a
    // failed write leaves the old settings as they were. The inner block closes the stream before
    // the rename.
    const std::string partial = context.settingsFile + ".new";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << withSettings(readText(context.settingsFile), changed);
        // Catches a file that could not be opened as well as a write that failed, because either
        // leaves the stream in a failed state.
        if (!out.flush()) {
            std::fprintf(stderr, "duel: cannot write the settings file %s\n",
                         context.settingsFile.c_str());
            return;
        }
    }
    std::filesystem::rename(partial, context.settingsFile, error);
    if (error) {
        // Printed before the clean-up, since remove writes over the error.
        std::fprintf(stderr, "duel: cannot write the settings file %s: %s\n",
                     context.settingsFile.c_str(), error.message().c_str());
        std::filesystem::remove(partial, error);
        return;
    }
    // Reached only after the rename has worked; after a failure the old copy stays, so the next
    // change tries the same lines again.
    context.saved = context.settings;
}

std::string keyName(int key) {
    std::string_view name = nameOfKey(key);
    return name.empty() ? std::string("?") : std::string(name);
}

// Takes a key for a player's action: a key the game keeps is refused; a key another action has
// moves over, and that action takes this one's old key.
bool takeKey(MenuContext& context, int player, int index, int key) {
    // A refusal leaves the bindings alone and only sets the note that keysScreen shows.
    if (nameOfKey(key).empty()) {
        context.keyNote = tr("Tuto kl\xe1vesu si hra nech\xe1v\xe1.");
        return false;
    }
    int(&keys)[PLAYER_COUNT][ACTIONS_PER_PLAYER] = context.settings.keys;
    const int old = keys[player][index];
    context.keyNote.clear();
    // Searches both tanks' actions, leaving out the one being set, so choosing its present key
    // again moves nothing. If tank 1's action has W and takes Up from an action of tank 2, that
    // one gets W: keys that were distinct stay distinct.
    for (int otherPlayer = 0; otherPlayer < PLAYER_COUNT; ++otherPlayer)
        for (int other = 0; other < ACTIONS_PER_PLAYER; ++other)
            if (keys[otherPlayer][other] == key && (otherPlayer != player || other != index)) {
                keys[otherPlayer][other] = old;
                char note[160];
                std::snprintf(note, sizeof note, tr("%s tanku %d m\xe1 te\xef %s."),
                              tr(ACTION_TITLES[other]), otherPlayer + 1, keyName(old).c_str());
                context.keyNote = note;
            }
    // The old key was copied before the loop, so the swap is complete with this line; only then
    // are the settings applied and saved, once for both changes.
    keys[player][index] = key;
    settingsChanged(context);
    return true;
}

// The player is captured by value because the builder runs after this function has returned. Rows
// read the key from the settings when asked for their value, so a swap made by takeKey shows in
// the other row too.
ScreenBuilder keysScreen(MenuContext& context, int player) {
    return [&context, player] {
        MenuScreen screen;
        char title[64];
        std::snprintf(title, sizeof title, tr("Kl\xe1vesy tanku %d"), player + 1);
        screen.title = title;
        for (int index = 0; index < ACTIONS_PER_PLAYER; ++index) {
            MenuItem item;
            item.kind = ItemKind::Key;
            item.text = tr(ACTION_TITLES[index]);
            item.value = [&context, player, index] {
                return keyName(context.settings.keys[player][index]);
            };
            item.takeKey = [&context, player, index](int key) {
                return takeKey(context, player, index, key);
            };
            screen.items.push_back(item);
        }
        addBack(context, screen);
        screen.note = context.keyNote;
        return screen;
    };
}

// Pad 0 is shown as "1"; the two special choices have words instead of a number.
std::string padText(int pad) {
    if (pad == PAD_ANY)
        return tr("kter\xfdkoli");
    if (pad == PAD_NONE)
        return tr("\x9e\xe1"
                  "dn\xfd");
    return std::to_string(pad + 1);
}

std::string languageText(Language language) {
    if (language == Language::English)
        return "English";
    if (language == Language::Automatic)
        return tr("podle syst\xe9mu");
    return tr("\xe8"
              "e\x9atina");
}

ScreenBuilder computerScreen(MenuContext& context) {
    return [&context] {
        MenuScreen screen;
        screen.title = tr("Proti po\xe8\xedta\xe8i");
        const std::vector<const char*> levels = botLevelNames();
        // The level starts at -1 because its place is known only once the list of names is at
        // hand. The first run settles it on "normal", or on the first level if there is none of
        // that name; later runs keep the player's choice.
        if (context.computerLevel < 0 || context.computerLevel >= int(levels.size())) {
            auto normal = std::find_if(levels.begin(), levels.end(), [](const char* name) {
                return std::strcmp(name, "normal") == 0;
            });
            context.computerLevel = normal == levels.end() ? 0 : int(normal - levels.begin());
        }
        static const char* const TANK_TITLES[] = {N_("tank 2"), N_("tank 1"), N_("oba tanky")};
        screen.items.push_back(choice(
            "Po\xe8\xedta\xe8 \xf8\xed"
            "d\xed:",
            [&context] { return std::string(tr(TANK_TITLES[context.computerTanks])); },
            [&context](int step) {
                context.computerTanks = wrapped(context.computerTanks, step, 3);
            }));
        // The closures copy the vector of levels, as the local one ends with the builder. What
        // they copy are pointers, so the names themselves must live on.
        screen.items.push_back(choice(
            "\xdarove\xf2:",
            [&context, levels] { return std::string(levelTitle(levels[context.computerLevel])); },
            [&context, levels](int step) {
                context.computerLevel = wrapped(context.computerLevel, step, int(levels.size()));
            }));
        screen.items.push_back(action("Hr\xe1t", [&context, levels] {
            context.launch(computerLaunch(COMPUTER_TANKS[context.computerTanks],
                                          levels[context.computerLevel]));
        }));
        addBack(context, screen);
        return screen;
    };
}

// Gives 0 for a text that is no usable port: "" and "70000" both do. At most five characters are
// accepted, so the number cannot overflow.
unsigned portOf(const std::string& text) {
    if (text.empty() || text.size() > 5)
        return 0;
    unsigned long port = std::strtoul(text.c_str(), nullptr, 10);
    return port >= 1 && port <= 65535 ? unsigned(port) : 0;
}

void typeDigit(std::string& text, char c) {
    if (c >= '0' && c <= '9' && text.size() < 5)
        text += c;
}

ScreenBuilder hostScreen(MenuContext& context) {
    return [&context] {
        MenuScreen screen;
        screen.title = tr("Hostit s\xed\x9dov\xfd z\xe1pas");
        screen.items.push_back(choice(
            "Port:", [&context] { return context.hostPort + "_"; },
            [&context](int step) {
                // Stepping from an unusable text starts at the default port. The ends do not wrap:
                // 65535 stays 65535 on a step up.
                unsigned port = portOf(context.hostPort);
                port = port == 0 ? DEFAULT_NETWORK_PORT : port;
                port = unsigned(std::clamp(int(port) + step, 1, 65535));
                context.hostPort = std::to_string(port);
            }));
        screen.items.push_back(choice(
            "Chr\xe1nit heslem:",
            [&context] { return std::string(context.hostProtected ? tr("ano") : tr("ne")); },
            [&context](int) { context.hostProtected = !context.hostProtected; }));
        screen.items.push_back(action("\xc8"
                                      "ekat na soupe\xf8"
                                      "e",
                                      [&context] {
                                          // With an unusable port the row does nothing; the note
                                          // set further down says why.
                                          if (unsigned port = portOf(context.hostPort))
                                              context.launch(
                                                  hostLaunch(port, context.hostProtected));
                                      }));
        addBack(context, screen);
        screen.typed = [&context](char c) { typeDigit(context.hostPort, c); };
        screen.erase = [&context] {
            if (!context.hostPort.empty())
                context.hostPort.pop_back();
        };
        if (!portOf(context.hostPort))
            screen.note = tr("Port je \xe8\xedslo od 1 do 65535.");
        return screen;
    };
}

// Puts the address at the front of the list and drops the oldest beyond JOINED_KEPT. Removing it
// first avoids a duplicate: A, B, C becomes C, A, B after joining C. The address must not be a
// reference into the list, because the removal moves the elements.
void rememberJoined(MenuContext& context, const std::string& address) {
    std::vector<std::string>& joined = context.settings.joined;
    joined.erase(std::remove(joined.begin(), joined.end(), address), joined.end());
    joined.insert(joined.begin(), address);
    if (joined.size() > JOINED_KEPT)
        joined.resize(JOINED_KEPT);
    settingsChanged(context);
}

// A field's text as the panel's value column has room for it: a long one (an invite code) by
// its end, where the typing is.
std::string fieldShown(const std::string& text) {
    // A text of 12 characters, "ABCDEFGHIJKL", is shown as "...BCDEFGHIJKL"; one of 11 is shown
    // whole.
    constexpr size_t SHOWN = 11;
    return text.size() <= SHOWN ? text : "..." + text.substr(text.size() - SHOWN);
}

// A field of the join form: accept types into it from now on.
MenuItem joinField(JoinForm& form, const char* text, int field, std::string JoinForm::*value) {
    // The member pointer lets one function serve address, port and phrase. The "_" marks the field
    // that typing goes into.
    MenuItem item = action(text, [&form, field] {
        form.field = field;
        // The new field's picker may have fewer characters than the last one's, so the place is
        // brought back into range: 12 in a picker of 10 becomes 2. The field has to be set first,
        // and a picker must not be empty.
        form.pick %= int(std::strlen(joinPicker(form)));
    });
    item.value = [&form, field, value] {
        return fieldShown(form.*value) + (form.field == field ? "_" : "");
    };
    return item;
}

// The form for joining a match, or for watching one (watch).
ScreenBuilder joinScreen(MenuContext& context, bool watch = false) {
    return [&context, watch] {
        // Joining and watching share this form, so what was typed for one is still there for the
        // other.
        JoinForm& form = context.join;
        MenuScreen screen;
        screen.title = watch ? tr("Sledovat z\xe1pas") : tr("P\xf8ipojit se k z\xe1pasu");
        screen.items.push_back(joinField(form,
                                         N_("Adresa nebo k\xf3"
                                            "d:"),
                                         JOIN_ADDRESS, &JoinForm::address));
        screen.items.push_back(joinField(form, N_("Port:"), JOIN_PORT, &JoinForm::port));
        screen.items.push_back(joinField(form, N_("Heslo:"), JOIN_PHRASE, &JoinForm::phrase));
        MenuItem picker = choice(
            "P\xf8idat znak:",
            [&form] { return std::string("< ") + joinPicker(form)[form.pick] + " >"; },
            [&form](int step) {
                form.pick = wrapped(form.pick, step, int(std::strlen(joinPicker(form))));
            });
        // Stepping the row chooses a character and choosing the row types it, which lets a pad
        // fill in the form without a keyboard.
        picker.action = [&form] { typeIntoJoin(form, joinPicker(form)[form.pick]); };
        screen.items.push_back(picker);
        screen.items.push_back(action("Smazat znak", [&form] { eraseInJoin(form); }));
        for (const std::string& recent : context.settings.joined) {
            // The address is copied into the closure, because rememberJoined reorders the list and
            // a reference into it would not hold.
            MenuItem item = action("Naposledy:", [&form, recent] {
                form.address = recent;
                form.field = JOIN_ADDRESS;
                form.pick %= int(std::strlen(joinPicker(form)));
            });
            item.value = [recent] { return recent; };
            screen.items.push_back(item);
        }
        // Worked out from the form as it is while the screen is built, and copied into the row
        // below. Later typing reaches that row only when the builder runs again.
        const JoinChoice chosen = joinChoice(form, watch);
        auto go = [&context, chosen] {
            if (!chosen.ready)
                return;
            // Remembered and saved before the launch, which leads away from this menu. An empty
            // text means there is nothing to remember.
            if (!chosen.remembered.empty())
                rememberJoined(context, chosen.remembered);
            context.launch(chosen.launch);
        };
        MenuItem join = watch ? action("Sledovat", go) : action("P\xf8ipojit", go);
        screen.items.push_back(join);
        addBack(context, screen);
        screen.typed = [&form](char c) { typeIntoJoin(form, c); };
        screen.erase = [&form] { eraseInJoin(form); };
        if (chosen.note)
            screen.note = tr(chosen.note);
        return screen;
    };
}

// Turns the recordingMode strings of the launch functions into titles; a mode it does not know is
// shown as it stands.
std::string modeTitle(const std::string& mode) {
    if (mode == "local")
        return tr("dva hr\xe1\xe8i");
    // The prefix is 9 characters long, so "computer-hard" leaves "hard". levelTitle may return the
    // very pointer it was given; the temporary string behind it lasts until the whole text has
    // been put together.
    if (mode.rfind("computer-", 0) == 0)
        return std::string(tr("po\xe8\xedta\xe8")) + " " + levelTitle(mode.substr(9).c_str());
    if (mode == "host")
        return tr("po s\xedti, hostitel");
    if (mode == "join")
        return tr("po s\xedti, p\xf8ipojen\xfd");
    return mode;
}

std::string replayText(const RecordingEntry& entry) {
    if (entry.damaged)
        return std::string(tr("po\x9akozen\xfd:")) + " " + entry.name.substr(0, 28);
    char length[16];
    // Rounds to the nearest second: 89.6 becomes 90 and is shown as 1:30.
    int seconds = int(entry.seconds + 0.5f);
    std::snprintf(length, sizeof length, "%d:%02d", seconds / 60, seconds % 60);
    // A recording without a date is named by the first 16 characters of its file name instead.
    std::string text = (entry.date.empty() ? entry.name.substr(0, 16) : entry.date) + "  " + length;
    return text;
}

ScreenBuilder replaysScreen(MenuContext& context) {
    // The folder is read once, when the screen is opened, and not in the builder, so building the
    // screen again does not go to the disk. Opening it anew picks up new recordings.
    context.replays = listRecordings(recordingsFolder(std::getenv));
    return [&context] {
        MenuScreen screen;
        screen.title = tr("Z\xe1znamy");
        for (const RecordingEntry& entry : context.replays) {
            const std::string path = entry.path;
            // The row's text is set afterwards, because it is made from the recording and is no
            // key for tr. Path and entry are copied, as the next listing replaces the vector.
            MenuItem item = action("", [&context, path] { context.launch(replayLaunch(path)); });
            item.text = replayText(entry);
            // A damaged recording stays in the list, but cannot be chosen and shows no mode or
            // score.
            item.enabled = !entry.damaged;
            if (!entry.damaged)
                item.value = [entry] {
                    return modeTitle(entry.mode) + (entry.score.empty() ? "" : "  " + entry.score);
                };
            screen.items.push_back(item);
        }
        if (context.replays.empty())
            screen.items.push_back(label(tr("Ve slo\x9e"
                                            "ce z\xe1znam\xf9 zat\xedm nic nen\xed.")));
        addBack(context, screen);
        return screen;
    };
}

} // namespace

const char* levelTitle(const char* level) {
    for (const LevelTitle& row : LEVEL_TITLES)
        if (std::strcmp(row.level, level) == 0)
            return tr(row.title);
    return level;
}

void settingsChanged(MenuContext& context) {
    Settings& settings = context.settings;
    // The switch gets only the window and no wanted mode, so it is called only when wish and state
    // differ.
    if (settings.fullScreen != fullScreenMode())
        switchDisplayMode(mainWindow);
    // Reads back the mode the window is really in, so that a switch that did not happen is neither
    // applied nor saved as if it had. This must come before the two calls below.
    settings.fullScreen = fullScreenMode();
    applySettings(settings);
    saveChangedLines(context);
}

ScreenBuilder settingsScreen(MenuContext& context) {
    return [&context] {
        // Refers to the context's own settings, not to a local copy, so the closures below may
        // keep using it after the builder has returned.
        Settings& settings = context.settings;
        MenuScreen screen;
        screen.title = tr("Nastaven\xed");
        // Rows write their new value first and call this second; the new value is then in force
        // and saved at once, with no separate confirmation.
        auto changed = [&context] { settingsChanged(context); };
        screen.items.push_back(choice(
            "Zobrazen\xed:",
            [&settings] {
                return std::string(settings.fullScreen ? tr("cel\xe1 obrazovka") : tr("okno"));
            },
            [&settings, changed](int) {
                settings.fullScreen = !settings.fullScreen;
                changed();
            }));
        screen.items.push_back(choice(
            "Sn\xedmk\xf9 za vte\xf8inu:",
            [&settings] { return std::to_string(settings.refreshRate); },
            [&settings, changed](int step) {
                settings.refreshRate = stepped(RATES, settings.refreshRate, step);
                changed();
            }));
        screen.items.push_back(choice(
            "Jazyk:", [&settings] { return languageText(settings.language); },
            [&settings, changed](int step) {
                size_t at = 0;
                while (at < 3 && settings.language != LANGUAGES[at])
                    ++at;
                // A language not in the table counts as the first entry before the step. From
                // Automatic, a step up gives (2 + 1) % 3 = 0, Czech.
                settings.language = LANGUAGES[wrapped(at == 3 ? 0 : int(at), step, 3)];
                changed();
            }));
        screen.items.push_back(choice(
            "Hlasitost:", [&settings] { return std::to_string(settings.volume) + " %"; },
            [&settings, changed](int step) {
                // Ten percent a step, stopping at the ends instead of wrapping: 95 goes up to 100
                // and stays there.
                settings.volume = std::clamp(settings.volume + 10 * step, 0, 100);
                changed();
            }));
        screen.items.push_back(choice(
            "Statistiky:",
            [&settings] {
                return std::string(settings.statistics ? tr("zobrazen\xe9") : tr("skryt\xe9"));
            },
            [&settings, changed](int) {
                settings.statistics = !settings.statistics;
                changed();
            }));
        screen.items.push_back(choice(
            "Nahr\xe1vat z\xe1pasy:",
            [&settings] { return std::string(settings.recordings ? tr("ano") : tr("ne")); },
            [&settings, changed](int) {
                settings.recordings = !settings.recordings;
                changed();
            }));
        for (int player = 0; player < PLAYER_COUNT; ++player) {
            MenuItem keys =
                action(player == 0 ? N_("Kl\xe1vesy tanku 1") : N_("Kl\xe1vesy tanku 2"),
                       [&context, player] {
                           // Clears what an earlier visit left, so the keys screen does not open
                           // with an old note.
                           context.keyNote.clear();
                           context.navigator->open(keysScreen(context, player));
                       });
            screen.items.push_back(keys);
        }
        for (int player = 0; player < PLAYER_COUNT; ++player)
            screen.items.push_back(choice(
                player == 0 ? N_("Ovlada\xe8 tanku 1:") : N_("Ovlada\xe8 tanku 2:"),
                [&settings, player] { return padText(settings.pads[player]); },
                [&settings, changed, player](int step) {
                    settings.pads[player] = stepped(PAD_CHOICES, settings.pads[player], step);
                    changed();
                }));
        addBack(context, screen);
        return screen;
    };
}

// The other screens' builders are made when their row is chosen, not here; for the recordings this
// puts off reading the folder until then.
ScreenBuilder titleScreen(MenuContext& context) {
    return [&context] {
        MenuScreen screen;
        screen.title = tr("Souboj tank\xf9");
        screen.items = {
            action("Dva hr\xe1\xe8i u jednoho po\xe8\xedta\xe8"
                   "e",
                   [&context] { context.launch(localLaunch()); }),
            action("Proti po\xe8\xedta\xe8i",
                   [&context] { context.navigator->open(computerScreen(context)); }),
            action("Hostit s\xed\x9dov\xfd z\xe1pas",
                   [&context] { context.navigator->open(hostScreen(context)); }),
            action("P\xf8ipojit se k z\xe1pasu",
                   [&context] { context.navigator->open(joinScreen(context)); }),
            action("Sledovat z\xe1pas",
                   [&context] { context.navigator->open(joinScreen(context, true)); }),
            action("Z\xe1znamy", [&context] { context.navigator->open(replaysScreen(context)); }),
            action("Nastaven\xed",
                   [&context] { context.navigator->open(settingsScreen(context)); }),
            action("Konec", [&context] { context.quit(); }),
        };
        screen.note = context.titleNote;
        return screen;
    };
}

ScreenBuilder matchMenuScreen(MenuContext& context) {
    return [&context] {
        MenuScreen screen;
        screen.title = tr("Z\xe1pas");
        screen.items.push_back(action("Pokra\xe8ovat", [&context] { context.resume(); }));
        // Only a replay sets the video, so a played match does not get this row.
        if (context.video)
            screen.items.push_back(action("Video ze z\xe1znamu", [&context] {
                context.navigator->open(context.video->screen(*context.navigator));
            }));
        MenuItem next = action("Dal\x9a\xed kolo", [&context] { context.nextRound(); });
        // Asked while the screen is built; the row stays visible but disabled when the round
        // cannot be ended.
        next.enabled = roundCanEnd();
        screen.items.push_back(next);
        screen.items.push_back(action(
            "Nastaven\xed", [&context] { context.navigator->open(settingsScreen(context)); }));
        if (context.backToTitleShown)
            screen.items.push_back(action("Zp\xect do hlavn\xed nab\xed"
                                          "dky",
                                          [&context] { context.launch(titleLaunch()); }));
        screen.items.push_back(action("Konec", [&context] { context.quit(); }));
        // The pause differs by match: a network match runs on behind the menu, a local one stands
        // still.
        screen.note = context.network
                          ? tr("Z\xe1pas po s\xedti b\xec\x9e\xed d\xe1l, tv\xf9j tank stoj\xed.")
                          : tr("Z\xe1pas stoj\xed, dokud je nab\xed"
                               "dka otev\xf8"
                               "en\xe1.");
        // Comes last so that a video's status, while there is one, takes the place of the usual
        // note.
        if (context.video && !context.video->status().empty())
            screen.note = context.video->status();
        return screen;
    };
}
