// The window and message layer on SDL, driven through the test seam.
#include <gmock/gmock.h>

#include <vector>

#include "platform/testing_win32.h"
#include "platform/win32_internal.h"
#include "platform/win32_resources.h"
#include "platform/window_internal.h"
#include "resources/program_resources.h"

using namespace testing_win32;
using ::testing::ElementsAre;

namespace {

// The tests inject keys, mouse moves and window changes through the test seam, let the message
// queue run, and compare the messages that result. There are two records: pump returns what was
// taken from the queue, while calls holds what reached the window procedure by whatever way. SetUp
// makes a shown window and empties calls after the start-up messages, and tests with several steps
// empty it again between them. Since calls is shared by the whole file, a count taken from it
// covers everything since the last clearing.
struct Call {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    // Lets the matchers and vector comparisons check a message with both its parameters at once.
    bool operator==(const Call&) const = default;
};

// Global because the window procedure is a plain function with no access to the fixture.
std::vector<Call> calls;

// Records before the default processing, so a message caused by that processing is listed after
// its cause, as WM_DESTROY after WM_CLOSE.
LRESULT CALLBACK recordingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    calls.push_back({message, wParam, lParam});
    return DefWindowProcA(window, message, wParam, lParam);
}

// The cast to short restores the sign: -24 is packed as 0xFFE8 and would otherwise read as 65512.
short xOf(LPARAM lParam) {
    return static_cast<short>(LOWORD(lParam));
}
short yOf(LPARAM lParam) {
    return static_cast<short>(HIWORD(lParam));
}

constexpr int LEFT = 30, TOP = 20, WIDTH = 320, HEIGHT = 240;

class Win32Layer : public ::testing::Test {
  protected:
    void SetUp() override {
        // Each test registers the same class name again, so the layer has to start from nothing
        // here.
        reset();
        // The accelerator table and the icon are loaded from these resources.
        setModuleResources(&programResources);
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = recordingProcedure;
        windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        windowClass.lpszClassName = "Test Window";
        ASSERT_NE(RegisterClassA(&windowClass), 0);
        window = CreateWindowExA(WS_EX_LEFT, "Test Window", "test", WS_OVERLAPPEDWINDOW, LEFT, TOP,
                                 WIDTH, HEIGHT, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        ShowWindow(window, SW_SHOWNORMAL);
        UpdateWindow(window);
        // Start-up messages are dispatched and then forgotten, so a test sees just what it caused
        // itself.
        pump();
        calls.clear();
    }
    void TearDown() override {
        reset();
        setModuleResources(nullptr);
    }

    // Takes and dispatches every waiting message; returns the ones taken.
    std::vector<Call> pump() {
        std::vector<Call> taken;
        MSG msg;
        // TranslateMessage is not called, so key presses add no character messages to the list.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            taken.push_back({msg.message, msg.wParam, msg.lParam});
            DispatchMessageA(&msg);
        }
        return taken;
    }

    // Leaves calls as it is, so asking twice gives the same answer.
    std::vector<Call> callsOf(UINT message) const {
        std::vector<Call> found;
        for (const Call& call : calls)
            if (call.message == message)
                found.push_back(call);
        return found;
    }

    HWND window = nullptr;
};

} // namespace

TEST_F(Win32Layer, KeysGiveKeyDownRepeatedKeyDownAndKeyUp) {
    pressKey(SDL_SCANCODE_RCTRL);
    repeatKey(SDL_SCANCODE_RCTRL);
    releaseKey(SDL_SCANCODE_RCTRL);
    std::vector<Call> taken = pump();
    ASSERT_EQ(taken.size(), 3u);
    // The right Ctrl key arrives as VK_CONTROL, the code that does not tell the sides apart.
    EXPECT_EQ(taken[0].message, WM_KEYDOWN);
    EXPECT_EQ(taken[1].message, WM_KEYDOWN);
    EXPECT_EQ(taken[2].message, WM_KEYUP);
    for (const Call& call : taken)
        EXPECT_EQ(call.wParam, static_cast<WPARAM>(VK_CONTROL));
    // Bit 30 says the key was down before the message and bit 31 that it is being released: a
    // first press has neither, a repeat has bit 30, a release has both.
    constexpr LPARAM WAS_DOWN = 1 << 30;
    constexpr LPARAM RELEASED = 1u << 31;
    EXPECT_EQ(taken[0].lParam & (WAS_DOWN | RELEASED), 0);
    EXPECT_EQ(taken[1].lParam & (WAS_DOWN | RELEASED), WAS_DOWN);
    EXPECT_EQ(taken[2].lParam & (WAS_DOWN | RELEASED), WAS_DOWN | RELEASED);
}

TEST_F(Win32Layer, MouseMessagesCarryClientCoordinatesButtonsAndShift) {
    pressKey(SDL_SCANCODE_LSHIFT);
    pressButton(window, SDL_BUTTON_RIGHT, 5, 6);
    moveMouse(window, 17, 9);
    releaseButton(window, SDL_BUTTON_RIGHT, 17, 9);
    pump();
    EXPECT_THAT(callsOf(WM_RBUTTONDOWN),
                ElementsAre(Call{WM_RBUTTONDOWN, MK_RBUTTON | MK_SHIFT, MAKELONG(5, 6)}));
    EXPECT_THAT(callsOf(WM_MOUSEMOVE),
                ElementsAre(Call{WM_MOUSEMOVE, MK_RBUTTON | MK_SHIFT, MAKELONG(17, 9)}));
    // The flags describe the state after the event, so the released button is missing from its own
    // message while Shift remains.
    EXPECT_THAT(callsOf(WM_RBUTTONUP), ElementsAre(Call{WM_RBUTTONUP, MK_SHIFT, MAKELONG(17, 9)}));
    EXPECT_EQ(callsOf(WM_SETCURSOR).size(), 3u) << "before each mouse message";
}

TEST_F(Win32Layer, WithABackBufferMappingPositionsAreInBackBufferPixels) {
    struct Case {
        int windowX, windowY, clientX, clientY;
    };
    // An 800 by 600 back buffer shown at half size, 112 by 84 pixels in.
    const Case cases[] = {
        {112, 84, 0, 0}, {312, 234, 400, 300}, {511, 383, 798, 598}, {100, 80, -24, -8}};
    // The 800 by 600 picture occupies 400 by 300 window pixels from (112, 84), so offsets double:
    // (312 - 112) * 2 = 400. Left of the picture nothing is clamped: (100 - 112) * 2 = -24.
    setBackBufferMapping(window, 800, 600, {112, 84, 400, 300});
    for (const Case& c : cases) {
        calls.clear();
        moveMouse(window, c.windowX, c.windowY);
        pump();
        std::vector<Call> moves = callsOf(WM_MOUSEMOVE);
        ASSERT_EQ(moves.size(), 1u);
        EXPECT_EQ(xOf(moves[0].lParam), c.clientX) << c.windowX;
        EXPECT_EQ(yOf(moves[0].lParam), c.clientY) << c.windowY;
        POINT cursor = {};
        // The polled position, taken to client coordinates, must agree with the one in the
        // message, so the mapping has to apply on this path too.
        ASSERT_TRUE(GetCursorPos(&cursor));
        ASSERT_TRUE(ScreenToClient(window, &cursor));
        EXPECT_EQ(cursor.x, c.clientX);
        EXPECT_EQ(cursor.y, c.clientY);
    }
    // Without the mapping the same window point comes through unchanged, as 312 rather than 400.
    clearBackBufferMapping(window);
    calls.clear();
    moveMouse(window, 312, 234);
    pump();
    EXPECT_THAT(callsOf(WM_MOUSEMOVE), ElementsAre(Call{WM_MOUSEMOVE, 0, MAKELONG(312, 234)}));
}

TEST_F(Win32Layer, TheCursorPositionIsOnTheScreenAndTheClientPointInTheWindow) {
    moveMouse(window, 40, 50);
    pump();
    POINT cursor = {};
    ASSERT_TRUE(GetCursorPos(&cursor));
    int left = 0, top = 0;
    // The position is asked of SDL instead of taken from LEFT and TOP, so the check holds wherever
    // the window was really put.
    SDL_GetWindowPosition(sdlWindowOf(window), &left, &top);
    EXPECT_EQ(cursor.x, left + 40);
    EXPECT_EQ(cursor.y, top + 50);
    ASSERT_TRUE(ScreenToClient(window, &cursor));
    EXPECT_EQ(cursor.x, 40);
    EXPECT_EQ(cursor.y, 50);
}

TEST_F(Win32Layer, EachChangeOfStateOrSizeGivesOneSizeMessage) {
    changeWindow(window, WindowChange::Minimize);
    // Repeating a state, or a size further down, must add no message: six changes give four.
    changeWindow(window, WindowChange::Minimize);
    // The state is asked for after the events have been handled.
    pump();
    EXPECT_TRUE(windowIsMinimized(window));
    changeWindow(window, WindowChange::Restore);
    resizeWindow(window, 500, 400);
    resizeWindow(window, 500, 400);
    changeWindow(window, WindowChange::Maximize);
    pump();
    EXPECT_FALSE(windowIsMinimized(window));
    EXPECT_THAT(callsOf(WM_SIZE),
                ElementsAre(Call{WM_SIZE, SIZE_MINIMIZED, 0},
                            Call{WM_SIZE, SIZE_RESTORED, MAKELONG(WIDTH, HEIGHT)},
                            Call{WM_SIZE, SIZE_RESTORED, MAKELONG(500, 400)},
                            Call{WM_SIZE, SIZE_MAXIMIZED, MAKELONG(WIDTH, HEIGHT)}));
}

TEST_F(Win32Layer, ExposureAndUpdateWindowPaintOncePerInvalidation) {
    // UpdateWindow succeeds even when there is nothing to paint.
    EXPECT_TRUE(UpdateWindow(window));
    EXPECT_TRUE(callsOf(WM_PAINT).empty()) << "nothing left to paint after start-up";
    changeWindow(window, WindowChange::Expose);
    std::vector<Call> taken = pump();
    EXPECT_THAT(taken, ElementsAre(Call{WM_PAINT, 0, 0}));
    resizeWindow(window, 200, 100);
    pump();
    // The exposure's paint is still counted, as calls was not emptied: one for it and one for the
    // new size.
    EXPECT_EQ(callsOf(WM_PAINT).size(), 2u) << "a new size repaints the window";
}

TEST_F(Win32Layer, ClosingTheWindowDestroysItThroughTheDefaultProcessing) {
    changeWindow(window, WindowChange::Close);
    pump();
    EXPECT_THAT(calls, ElementsAre(Call{WM_CLOSE, 0, 0}, Call{WM_DESTROY, 0, 0}));
    // The test still holds the old handle value; the layer must recognise it as dead and refuse
    // the calls below.
    EXPECT_EQ(sdlWindowOf(window), nullptr);
    EXPECT_FALSE(PostMessageA(window, WM_USER, 0, 0));
    EXPECT_FALSE(DestroyWindow(window));
    EXPECT_FALSE(ShowWindow(window, SW_SHOWNORMAL));
}

TEST_F(Win32Layer, TheAcceleratorTableTurnsOnlyThePlainEscapeKeyDownIntoItsCommand) {
    HACCEL table = LoadAcceleratorsA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(113));
    ASSERT_NE(table, nullptr);
    struct Case {
        const char* name;
        // Keys pressed before the tested one, to show that a modifier stops the translation.
        std::vector<SDL_Scancode> held;
        SDL_Scancode key;
        UINT virtualKey;
        bool keyUp;
        int translated;
    };
    const Case cases[] = {
        {"EscapeDown", {}, SDL_SCANCODE_ESCAPE, VK_ESCAPE, false, 1},
        {"EscapeUp", {}, SDL_SCANCODE_ESCAPE, VK_ESCAPE, true, 0},
        {"CtrlEscapeDown", {SDL_SCANCODE_LCTRL}, SDL_SCANCODE_ESCAPE, VK_ESCAPE, false, 0},
        {"OtherKeyDown", {}, SDL_SCANCODE_A, 'A', false, 0},
    };
    for (const Case& c : cases) {
        for (SDL_Scancode held : c.held)
            pressKey(held);
        c.keyUp ? releaseKey(c.key) : pressKey(c.key);
        MSG msg = {};
        // Messages are taken without being dispatched until the tested key's own comes up, which
        // skips that of the held Ctrl. If the queue runs dry first, the test ends there.
        do {
            ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) << c.name;
        } while (msg.wParam != c.virtualKey);
        calls.clear();
        // The command is looked for straight after this call with no pump between, so it must
        // reach the window procedure directly and not by way of the queue.
        EXPECT_EQ(TranslateAcceleratorA(window, table, &msg), c.translated) << c.name;
        std::vector<Call> commands;
        // The low word is the command's number; 1 in the high word marks it as coming from an
        // accelerator.
        if (c.translated)
            commands.push_back({WM_COMMAND, static_cast<WPARAM>(MAKELONG(40001, 1)), 0});
        EXPECT_EQ(callsOf(WM_COMMAND), commands) << c.name;
        // Held keys are let go so that they do not count as modifiers in the next case. The tested
        // key is not: EscapeUp releases what EscapeDown pressed.
        for (SDL_Scancode held : c.held)
            releaseKey(held);
        pump();
    }
}

TEST_F(Win32Layer, PostedMessagesComeBeforeTheQuitMessageWhichEndsGetMessage) {
    PostMessageA(window, WM_USER, 1, 2);
    PostQuitMessage(3);
    MSG msg = {};
    // Looking without removing must leave the message for the GetMessageA that follows.
    EXPECT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_USER);
    EXPECT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_USER);
    EXPECT_EQ(msg.lParam, 2);
    // GetMessageA gives 0 for WM_QUIT, which is what ends a message loop; wParam carries the exit
    // code.
    EXPECT_FALSE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 3u);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) << "the quit message is taken once";
}

TEST_F(Win32Layer, GetMessageWaitsUntilSomethingArrives) {
    std::vector<PollKind> polls;
    MSG msg = {};
    // The first wait is woken by a posted message, the second by a key.
    setPollHook([&](PollKind kind, unsigned count) {
        polls.push_back(kind);
        if (count == 0)
            PostMessageA(window, WM_USER, 0, 0);
        if (count == 1)
            pressKey(SDL_SCANCODE_SPACE);
    });
    ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_USER);
    ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_KEYDOWN);
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>(VK_SPACE));
    // One blocking poll for each message shows that the wait does not spin.
    EXPECT_THAT(polls, ElementsAre(PollKind::Blocking, PollKind::Blocking));
}

TEST_F(Win32Layer, TheTestClockStandsInForBothClocksAndSleepAdvancesIt) {
    setClock(1234);
    EXPECT_EQ(timeGetTime(), 1234u);
    EXPECT_EQ(GetTickCount(), 1234u);
    // 1234 + 16 = 1250, and 5 more give 1255; both clocks read the same value throughout.
    Sleep(16);
    EXPECT_EQ(timeGetTime(), 1250u);
    advanceClock(5);
    EXPECT_EQ(GetTickCount(), 1255u);
}

TEST_F(Win32Layer, MessageBoxesAreRecordedWhenATestAsks) {
    recordMessageBoxes(true);
    // The byte \xed is outside ASCII and must come back unchanged. The escape ends before the k,
    // which is no hexadecimal digit.
    EXPECT_EQ(MessageBoxA(nullptr, "Cuold not load texture", "Korf\xedk", MB_OK), IDOK);
    ASSERT_EQ(recordedMessageBoxes().size(), 1u);
    EXPECT_EQ(recordedMessageBoxes()[0].caption, "Korf\xedk");
    EXPECT_EQ(recordedMessageBoxes()[0].text, "Cuold not load texture");
    EXPECT_EQ(recordedMessageBoxes()[0].type, MB_OK);
}

TEST_F(Win32Layer, TheTankIconIs32By32WithTransparentCorners) {
    HICON icon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(101));
    ASSERT_NE(icon, nullptr);
    // Neither an unknown number nor the right number without the program's module finds an icon.
    EXPECT_EQ(LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(102)), nullptr);
    EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCEA(101)), nullptr);
    SDL_Surface* surface = createIconSurface(icon);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->w, 32);
    EXPECT_EQ(surface->h, 32);
    auto pixel = [&](int x, int y) {
        // The pitch is in bytes and may exceed the width, so it is divided by the four bytes of a
        // pixel to step by rows.
        return static_cast<Uint32*>(surface->pixels)[y * surface->pitch / 4 + x];
    };
    // Zero means no alpha as well as no colour.
    EXPECT_EQ(pixel(0, 0), 0u);
    EXPECT_EQ(pixel(31, 31), 0u);
    int opaque = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            opaque += (pixel(x, y) >> 24) == 0xFF;
    EXPECT_GT(opaque, 200) << "a picture, not an empty square";
    SDL_FreeSurface(surface);
}

TEST_F(Win32Layer, SetCursorWithNoCursorHidesItAndTheArrowShowsIt) {
    SetCursor(nullptr);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    // SDL_QUERY reads the cursor's state without changing it.
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}
