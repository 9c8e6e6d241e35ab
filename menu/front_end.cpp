/*
 * Lays the title and match menus over the running program and turns keys, mouse and pads into
 * calls on one navigator. startFrontEnd builds the shared FrontEnd object; after that
 * frontEndMessage takes window messages as they come, and drawFrontEnd polls the pads, lets go of
 * held devices and draws. While a match menu is open the local devices are held, and a replay's
 * driver is swapped for one that does nothing. Choosing a mode does not start it here: launch
 * leaves a command line for the next program and ends the message loop.
 */
#include "menu/front_end.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iterator>
#include <memory>
#include <set>

#include "app/app_state.h"
#include "app/display_mode.h"
#include "app/screenshot.h"
#include "app/settings.h"
#include "input/local_input.h"
#include "input/rounds.h"
#include "menu/menu_drawing.h"
#include "menu/menu_input.h"
#include "menu/menu_layout.h"
#include "menu/menu_screens.h"
#include "resources/translation.h"
#include "menu/mode_launch.h"
#include "menu/recordings_folder.h"
#include "menu/replay_video.h"
#include "menu/title_driver.h"
#include "platform/clipboard.h"
#include "platform/win32.h"
#include "resources/resource_ids.h"

namespace {

// Keeps a replay where it is while the match menu is open over it.
class HeldReplay : public MatchDriver {
  public:
    HRESULT runFrame(IDirect3DDevice7*) override { return S_OK; }
};

// What the menus lie over, settled once from the command line. It decides whether F10 and the
// pad's Back work, whether an open menu pauses, and whether a driver is swapped.
enum class Behind { Title, Local, Network, Replay };

// How long the export's last line stays on the replay once it has ended, in milliseconds.
constexpr uint32_t VIDEO_NOTICE_MS = 10000;

struct FrontEnd {
    bool menuStarted = false;
    Behind behind = Behind::Local;
    std::unique_ptr<Navigator> navigator;
    MenuContext context;
    TitleDriver title;
    HeldReplay heldReplay;
    // The replay's own driver while the menu is open over it; closeMatchMenu puts it back.
    MatchDriver* keptDriver = nullptr;
    MenuPads pads;
    // Keys whose press a menu took: their release is the menu's too (Escape's ends no program).
    std::set<WPARAM> keysTaken;
    // Set when the match menu opens and cleared by drawFrontEnd, which may be some frames after
    // the menu has closed.
    bool holding = false;
    // The pointer's last place; the first one reported only says where it stands, so that a
    // pointer resting over the panel does not move the focus by itself.
    LPARAM pointer = -1;
    // Tells finishFrontEnd that the user wants out, so that a replay does not lead back to the
    // title.
    bool quitChosen = false;
    // Not empty once an unusable folder has been reported, which keeps launch from printing the
    // same complaint again.
    std::string recordingFolderProblem;
    std::unique_ptr<ReplayVideo> video;
    uint32_t videoNoticeUntil = 0;
};

// Null until startFrontEnd. The other public functions return early on null, but the helpers
// below, menuOpen apart, use it unchecked.
FrontEnd* frontEnd = nullptr;

// A closed menu is an empty navigator; the navigator itself stays for the next opening.
bool menuOpen() {
    return frontEnd && frontEnd->navigator && !frontEnd->navigator->empty();
}

// Sticks do not count here, and a trigger counts only beyond its threshold, so a resting finger or
// a drifting stick does not keep the devices held.
bool anyPadButtonHeld() {
    XINPUT_GAMEPAD states[XUSER_MAX_COUNT];
    const XINPUT_GAMEPAD* pads[XUSER_MAX_COUNT];
    readPads(states, pads);
    for (const XINPUT_GAMEPAD* pad : pads)
        if (pad && (pad->wButtons || pad->bLeftTrigger > XINPUT_GAMEPAD_TRIGGER_THRESHOLD ||
                    pad->bRightTrigger > XINPUT_GAMEPAD_TRIGGER_THRESHOLD))
            return true;
    return false;
}

void closeMatchMenu() {
    FrontEnd& end = *frontEnd;
    end.navigator->close();
    // The kept driver returns only if the idle one is still in force, so a driver set in the
    // meantime is not overwritten.
    if (end.behind == Behind::Replay && matchDriver() == &end.heldReplay)
        setMatchDriver(end.keptDriver);
    // The local devices stay held until every pad button is let go, so that the button that
    // closed the menu does not reach the match.
}

void openMatchMenu() {
    FrontEnd& end = *frontEnd;
    // Keys and the right button that are down now are marked as let go, so the match does not go
    // on acting on them.
    std::fill(std::begin(KeyTable), std::end(KeyTable), BYTE(0));
    rightButtonDown = 0;
    end.holding = true;
    holdLocalDevices(true, end.behind != Behind::Network);
    if (end.behind == Behind::Replay) {
        // Fetch the driver before the swap; the other way round the idle driver would be kept as
        // the one to return to.
        end.keptDriver = matchDriver();
        setMatchDriver(&end.heldReplay);
    }
    XINPUT_GAMEPAD states[XUSER_MAX_COUNT];
    const XINPUT_GAMEPAD* pads[XUSER_MAX_COUNT];
    readPads(states, pads);
    // Buttons already down count as old: an A held while the menu opens chooses nothing until it
    // is pressed anew.
    end.pads.holdCurrent(pads);
    end.navigator->reset(matchMenuScreen(end.context));
}

// Adds the display mode in force and, if recording is wanted and possible, a recording path to the
// mode's arguments. A folder that cannot be used costs the recording, not the match.
void launch(const ModeLaunch& mode) {
    FrontEnd& end = *frontEnd;
    std::vector<std::string> arguments = mode.arguments;
    arguments.push_back(fullScreenMode() ? "--fullscreen" : "--windowed");
    if (!mode.recordingMode.empty() && end.context.settings.recordings) {
        const std::string folder = recordingsFolder(std::getenv);
        std::string why;
        if (prepareRecordingsFolder(folder, why)) {
            // One fewer than the limit, to leave room for the recording about to be made.
            pruneRecordings(folder, RECORDINGS_KEPT - 1);
            std::time_t now = std::time(nullptr);
            std::tm local = {};
            localtime_r(&now, &local);
            std::string path = folder + "/" + recordingName(local, mode.recordingMode);
            // A name already taken gets "-2" after its mode, then "-3", and so on up to "-99".
            for (int again = 2; std::filesystem::exists(path) && again < 100; ++again)
                path = folder + "/" +
                       recordingName(local, mode.recordingMode + "-" + std::to_string(again));
            arguments.push_back("--record");
            arguments.push_back(path);
        } else if (end.recordingFolderProblem.empty()) {
            end.recordingFolderProblem = why;
            std::fprintf(stderr,
                         "duel: the recordings folder %s cannot be used (%s); the match is not "
                         "recorded\n",
                         folder.c_str(), why.c_str());
        }
    }
    chooseNextProgram(arguments, mode.input);
    PostQuitMessage(0);
}

// The title needs --menu with nothing to play beside it: --menu with a record path alone is
// already a local match. The network is asked about before the replay, so it wins if both are
// given.
Behind behindOf(const CommandLine& line) {
    if (line.menu && !line.local && !line.host && !line.join && !line.watch &&
        line.replayPath.empty() &&
        line.recordPath.empty() && line.computerTanks == 0)
        return Behind::Title;
    if (line.host || line.join || line.watch)
        return Behind::Network;
    if (!line.replayPath.empty())
        return Behind::Replay;
    return Behind::Local;
}

// The order of the checks matters. A row waiting for a key gets whatever is pressed, Backspace
// included; then come erasing, pasting and typed characters, and only what is left can move
// through the menu.
void takeTyped(WPARAM key) {
    Navigator& navigator = *frontEnd->navigator;
    if (navigator.waitingForKey()) {
        navigator.keyForWait(static_cast<int>(key));
        return;
    }
    if (key == VK_BACK) {
        navigator.erase();
        return;
    }
    // Control counts as down from its press, taken by the menu, to its release, which
    // frontEndMessage removes from the set.
    const bool control = frontEnd->keysTaken.count(VK_CONTROL) != 0;
    if (control && key == 'V') {
        for (char c : clipboardText())
            navigator.typed(c);
        return;
    }
    // With Control down letters are not typed, while digits and the period still are.
    char c = typedOfVirtualKey(static_cast<int>(key));
    if (!c && !control)
        c = letterOfVirtualKey(static_cast<int>(key));
    if (c) {
        navigator.typed(c);
        return;
    }
    if (std::optional<MenuKey> menuKey = menuKeyOfVirtualKey(static_cast<int>(key)))
        navigator.press(*menuKey);
}

// Starts from the same first shown row as drawMenuScreen, so that a click in a scrolled list meets
// the row seen there.
int rowUnder(LPARAM lParam) {
    MenuScreen screen = frontEnd->navigator->current();
    int count = static_cast<int>(screen.items.size());
    int first = firstShownRow(frontEnd->navigator->focus(), count);
    return rowAtPoint(LOWORD(lParam), HIWORD(lParam), first, count);
}

bool messageForMenu(UINT message, WPARAM wParam, LPARAM lParam) {
    FrontEnd& end = *frontEnd;
    switch (message) {
    case WM_KEYDOWN:
        // Noted before the key is acted on: the press may close the menu, and its release must
        // still be taken.
        end.keysTaken.insert(wParam);
        // F10 closes a match menu, but a row waiting for a key receives it as that key.
        if (wParam == VK_F10 && end.behind != Behind::Title && !end.navigator->waitingForKey())
            closeMatchMenu();
        else
            takeTyped(wParam);
        return true;
    case WM_MOUSEMOVE:
        // Windows can report a move though the pointer stands still; such a message must not pull
        // the focus away from the keyboard's choice.
        if (end.pointer != -1 && end.pointer != lParam)
            end.navigator->hover(rowUnder(lParam));
        end.pointer = lParam;
        return true;
    case WM_LBUTTONDOWN:
        end.navigator->click(rowUnder(lParam));
        return true;
    case WM_RBUTTONDOWN:
        // The right button can be given to a waiting row like a key; otherwise its press is
        // swallowed.
        if (end.navigator->waitingForKey())
            end.navigator->keyForWait(RIGHT_BUTTON);
        return true;
    default:
        return false;
    }
}

void readPadsForMenus() {
    FrontEnd& end = *frontEnd;
    XINPUT_GAMEPAD states[XUSER_MAX_COUNT];
    const XINPUT_GAMEPAD* pads[XUSER_MAX_COUNT];
    readPads(states, pads);
    // Read with the menu closed too, so that Back can open it and the held buttons stay up to
    // date.
    PadEvents events = end.pads.read(pads, timeGetTime());
    if (events.backButton && end.behind != Behind::Title) {
        if (menuOpen())
            closeMatchMenu();
        else
            openMatchMenu();
        // Other keys of the same reading are dropped, so a button pressed together with Back does
        // not act in the menu just opened.
        return;
    }
    if (!menuOpen())
        return;
    for (MenuKey key : events.keys) {
        // The key before may have closed the menu, and the remaining ones then have nowhere to go.
        if (!menuOpen())
            break;
        // A pad has no keyboard key to offer, so only B gets through, as Escape.
        if (end.navigator->waitingForKey()) {
            if (key == MenuKey::Back)
                end.navigator->keyForWait(VK_ESCAPE);
            continue;
        }
        // B goes back; at the title there is nowhere back to go (Escape or "quit" end the game).
        if (key == MenuKey::Back && end.behind == Behind::Title && end.navigator->depth() == 1)
            continue;
        end.navigator->press(key);
    }
}

// An open menu does not pause a network match. A replay answers false because its swapped driver
// already stands still.
bool matchPaused() {
    FrontEnd& end = *frontEnd;
    if (end.behind == Behind::Title || end.behind == Behind::Replay)
        return false;
    if (menuOpen())
        return end.behind != Behind::Network;
    return end.behind == Behind::Local && localPause();
}

} // namespace

void startFrontEnd(const CommandLine& line, const std::string& startProblem,
                   const ReplayViewer* replay) {
    frontEnd = new FrontEnd;
    FrontEnd& end = *frontEnd;
    end.menuStarted = line.menu;
    end.behind = behindOf(line);
    MenuContext& context = end.context;
    context.settingsFile = settingsPath();
    if (!context.settingsFile.empty()) {
        std::vector<SettingsProblem> problems;
        bool missing = false;
        loadSettingsFile(context.settingsFile, context.settings, problems, missing);
    }
    // The mode really in force replaces the file's before the copy is made, so both copies start
    // out with it.
    context.settings.fullScreen = fullScreenMode();
    context.saved = context.settings;
    context.backToTitleShown = line.menu;
    context.network = end.behind == Behind::Network;
    context.launch = launch;
    context.quit = [] {
        frontEnd->quitChosen = true;
        PostQuitMessage(0);
    };
    context.resume = [] { closeMatchMenu(); };
    context.nextRound = [] {
        askNextRound();
        closeMatchMenu();
    };
    // Gets no screen yet; openMatchMenu gives it one. The title replaces this navigator below.
    end.navigator = std::make_unique<Navigator>(closeMatchMenu);
    if (replay && end.behind == Behind::Replay) {
        end.video = std::make_unique<ReplayVideo>(*replay, line.replayPath, videosFolder());
        context.video = end.video.get();
    }
    if (end.behind == Behind::Title) {
        setMatchDriver(&end.title);
        end.navigator = std::make_unique<Navigator>([] { PostQuitMessage(0); });
        if (end.context.settings.recordings) {
            std::string why;
            const std::string folder = recordingsFolder(std::getenv);
            if (!prepareRecordingsFolder(folder, why)) {
                end.recordingFolderProblem = why;
                std::fprintf(stderr,
                             "duel: the recordings folder %s cannot be used (%s); matches are "
                             "not recorded\n",
                             folder.c_str(), why.c_str());
                context.titleNote =
                    "Z\xe1znamy nelze ukl\xe1\x64\x61t: slo\x9eka nen\xed zapisovateln\xe1";
            }
        }
        // Comes after the folder's note and replaces it: only one note fits, and the failed start
        // is the one shown.
        if (!startProblem.empty())
            context.titleNote = startProblem;
        end.navigator->reset(titleScreen(context));
    }
    // Taken last, since at the title the first navigator has been destroyed by now.
    context.navigator = end.navigator.get();
}

bool frontEndMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!frontEnd)
        return false;
    FrontEnd& end = *frontEnd;
    // Asked before anything about the menu, so that the release of the F10 that closed it is taken
    // as well. erase gives 1 for a key in the set and 0 otherwise.
    if (message == WM_KEYUP && end.keysTaken.erase(wParam))
        return true;
    // Escape's press reaches the window as the accelerator table's command.
    if (message == WM_COMMAND && LOWORD(wParam) == COMMAND_ESCAPE && menuOpen()) {
        // Handled from here on as a key press, which also puts Escape among the taken keys.
        message = WM_KEYDOWN;
        wParam = VK_ESCAPE;
    }
    if (menuOpen())
        return messageForMenu(message, wParam, lParam);
    if (message == WM_KEYDOWN && wParam == VK_F10 && end.behind != Behind::Title) {
        // This press opens the menu without passing through messageForMenu, so it is noted here.
        end.keysTaken.insert(wParam);
        openMatchMenu();
        return true;
    }
    return false;
}

void drawFrontEnd(IDirect3DDevice7* device) {
    if (!frontEnd)
        return;
    FrontEnd& end = *frontEnd;
    // The pads come first, so a menu they open or close is drawn, or left out, in this same frame.
    readPadsForMenus();
    if (end.video) {
        end.video->poll();
        const uint32_t now = timeGetTime();
        // Moved on in each frame of the export, so the ten seconds count from the last frame that
        // saw it running.
        if (end.video->exporting())
            end.videoNoticeUntil = now + VIDEO_NOTICE_MS;
        // Behind a closed menu the replay says what its export does, and for a while after.
        if (!menuOpen() && static_cast<int32_t>(end.videoNoticeUntil - now) > 0)
            drawMenuNotice(end.video->notice().c_str());
    }
    if (end.holding && !menuOpen() && !anyPadButtonHeld()) {
        end.holding = false;
        holdLocalDevices(false, false);
    }
    // The pause notice is the menu's: the game without --menu shows its pause as it always did.
    if (matchPaused() && (end.menuStarted || menuOpen()))
        drawMenuNotice(tr("Pauza"));
    if (menuOpen()) {
        MenuScreen screen = end.navigator->current();
        drawMenuScreen(device, screen, end.navigator->focus(), end.navigator->waitingForKey(),
                       tr("stiskni kl\xe1vesu..."));
    }
}

void finishFrontEnd(const CommandLine& line) {
    if (!frontEnd)
        return;
    FrontEnd& end = *frontEnd;
    // A recording of the folder gets the match's score in its name.
    const std::string folder = recordingsFolder(std::getenv);
    // Only a recording lying directly in the recordings folder is renamed; one that was given a
    // path elsewhere keeps its name.
    if (line.menu && !line.recordPath.empty() && !folder.empty() &&
        std::filesystem::path(line.recordPath).parent_path() == folder) {
        std::error_code error;
        std::filesystem::path path(line.recordPath);
        std::string scored =
            scoredName(path.filename().string(), roundScore.wins[0], roundScore.wins[1]);
        // With an error code the rename does not throw; if it fails, the recording keeps its old
        // name.
        std::filesystem::rename(path, path.parent_path() / scored, error);
    }
    if (end.video && end.video->exporting())
        std::fprintf(stderr, "duel: the video export goes on by itself\n");
    // A replay started from the menu goes back to it when it ends.
    if (line.menu && !line.replayPath.empty() && !end.quitChosen && nextProgram().empty())
        chooseNextProgram(titleLaunch().arguments);
}
