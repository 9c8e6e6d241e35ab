#include "replay/replay_viewer.h"

#include <cstdio>
#include <iterator>
#include <string>

#include "app/app_state.h"
#include "game/drawn_motion.h"
#include "input/behaviour_digest.h"
#include "input/recorded_match.h"
#include "platform/win32.h"
#include "platform/xinput.h"
#include "replay/timeline_bar.h"
#include "resources/translation.h"
#include "scene/key_table.h"

namespace {

// Steps a frame in quarters: ×¼, ×½, ×1, ×2, ×4, ×8.
constexpr int SPEEDS[] = {1, 2, 4, 8, 16, 32};
constexpr int NORMAL_SPEED = 2;
constexpr int QUARTERS = 4;
// Left held this many frames rewinds; let go sooner it slows down.
constexpr int HOLD_FRAMES = 10;
constexpr int PICTURE_WIDTH = 800;
constexpr int PICTURE_HEIGHT = 600;

// Code page 1250 has the multiplication sign (0xD7) but no fractions.
const char* speedName(int index) {
    static const char* const names[] = {"\xd7"
                                        "1/4",
                                        "\xd7"
                                        "1/2",
                                        "\xd7"
                                        "1",
                                        "\xd7"
                                        "2",
                                        "\xd7"
                                        "4",
                                        "\xd7"
                                        "8"};
    return names[index];
}

void clockText(char* out, size_t size, double milliseconds) {
    long seconds = static_cast<long>(milliseconds / 1000);
    std::snprintf(out, size, "%ld:%02ld", seconds / 60, seconds % 60);
}

} // namespace

ReplayViewer::ReplayViewer(const Recording& recording)
    : recording(recording), replay(recording), speedIndex(NORMAL_SPEED) {}

int ReplayViewer::speedQuarters() const {
    return SPEEDS[speedIndex];
}

bool ReplayViewer::pressed(int key) {
    bool down = KeyTable[key] == 1;
    bool fresh = (down && !keysDown[key]) || keyPressedSinceStep(key);
    keysDown[key] = down;
    return fresh;
}

void ReplayViewer::seekTo(IDirect3DDevice7* device, uint32_t step, bool reload) {
    replay.seek(device, step, reload);
    forgetDrawnPoses();
}

void ReplayViewer::slower() {
    if (speedIndex > 0)
        --speedIndex;
}

// Left let go before it rewound slows down. A press since the last step while Left was down
// there means it was let go in between: the hold seen so far ended, and a press let go again
// before this step is a tap.
void ReplayViewer::readLeft() {
    bool down = KeyTable[VK_LEFT] == 1;
    bool pressedAgain = keyPressedSinceStep(VK_LEFT);
    if (leftHeldFrames > 0 && (!down || pressedAgain)) {
        if (leftHeldFrames < HOLD_FRAMES)
            slower();
        leftHeldFrames = 0;
    }
    if (down)
        ++leftHeldFrames;
    else if (pressedAgain)
        slower();
}

void ReplayViewer::readKeys(IDirect3DDevice7* device) {
    if (pressed(VK_SPACE))
        pausedNow = !pausedNow;
    if (pressed(VK_RIGHT) && speedIndex + 1 < int(std::size(SPEEDS)))
        ++speedIndex;
    readLeft();
    if (pressed(VK_HOME))
        seekTo(device, 0);
    if (pressed(VK_END)) {
        seekTo(device, replay.end());
        pausedNow = true;
    }
    if (pressed(VK_PRIOR))
        seekTo(device, previousMark(replay.marks(), replay.position()));
    if (pressed(VK_NEXT))
        seekTo(device, nextMark(replay.marks(), replay.position()));
    bool back = pressed(VK_OEM_COMMA), on = pressed(VK_OEM_PERIOD);
    if (pausedNow && back && replay.position() > 0)
        seekTo(device, replay.position() - 1);
    if (pausedNow && on)
        replay.advance(device, speedIndex <= NORMAL_SPEED);
}

void ReplayViewer::readPads(IDirect3DDevice7* device) {
    for (DWORD pad = 0; pad < std::size(padButtons); ++pad) {
        XINPUT_STATE state = {};
        WORD buttons = XInputGetState(pad, &state) == ERROR_SUCCESS ? state.Gamepad.wButtons : 0;
        WORD fresh = buttons & ~padButtons[pad];
        padButtons[pad] = buttons;
        if (fresh & XINPUT_GAMEPAD_LEFT_SHOULDER)
            seekTo(device, previousMark(replay.marks(), replay.position()));
        if (fresh & XINPUT_GAMEPAD_RIGHT_SHOULDER)
            seekTo(device, nextMark(replay.marks(), replay.position()));
    }
}

// A left-button press on the timeline seeks where it points and keeps seeking as the button
// drags along (lastMouseX and lastMouseY follow the drag). The drag also turns the camera, which is
// match state: the seeks load it again, and so does one more when the button is let go.
void ReplayViewer::readBar(IDirect3DDevice7* device) {
    bool down = dragging != 0;
    bool pressed = leftButtonPresses != seenPresses;
    seenPresses = leftButtonPresses;
    RECT client = {};
    GetClientRect(mainWindow, &client);
    int width = client.right > 0 ? client.right : PICTURE_WIDTH;
    int height = client.bottom > 0 ? client.bottom : PICTURE_HEIGHT;
    int x = lastMouseX * PICTURE_WIDTH / width, y = lastMouseY * PICTURE_HEIGHT / height;
    if (pressed)
        barDrag = timeline::onBar(x, y);
    if (!barDrag)
        return;
    // A click let go before this frame seeks where it was let go.
    uint32_t target = down || pressed ? timeline::stepAt(x, replay.length()) : replay.position();
    seekTo(device, target, true);
    barDrag = down;
}

void ReplayViewer::play(IDirect3DDevice7* device) {
    credit += SPEEDS[speedIndex];
    bool sounding = speedIndex <= NORMAL_SPEED;
    for (; credit >= QUARTERS; credit -= QUARTERS)
        if (!replay.advance(device, sounding))
            break;
    credit %= QUARTERS;
}

// Backwards at the speed chosen, a seek for each frame's steps.
void ReplayViewer::rewind(IDirect3DDevice7* device) {
    credit += SPEEDS[speedIndex];
    uint32_t steps = static_cast<uint32_t>(credit / QUARTERS);
    credit %= QUARTERS;
    uint32_t at = replay.position();
    if (steps > 0)
        seekTo(device, at > steps ? at - steps : 0);
}

HRESULT ReplayViewer::runFrame(IDirect3DDevice7* device) {
    if (!opened) {
        opened = true;
        openedAt = timeGetTime();
        // A recording with the behaviour digest is compared here, where this program's can be
        // computed; one without it was compared by its build as the program started.
        if (recording.behaviour != 0) {
            std::string warning = otherBuildWarning(recording, behaviourDigest(device));
            if (!warning.empty())
                std::fprintf(stderr, "duel: %s\n", warning.c_str());
        }
        if (!replay.open(device))
            std::fprintf(stderr, "duel: the match set-up differs from the recording's\n");
        forgetDrawnPoses();
    }
    if (replay.setUpParted())
        return S_OK;
    if (replay.partedAt() && !reportedParting) {
        reportedParting = true;
        std::fprintf(stderr, "duel: the replay parts from the recording at step %u\n",
                     replay.partedAt());
    }
    readKeys(device);
    readPads(device);
    readBar(device);
    if (leftHeldFrames >= HOLD_FRAMES) {
        rewind(device);
        return S_OK;
    }
    if (pausedNow || barDrag)
        return S_OK;
    if (replay.position() >= replay.end()) {
        if (!replay.partedAt())
            PostQuitMessage(0);
        return S_OK;
    }
    play(device);
    return S_OK;
}

const char* ReplayViewer::notice() {
    if (replay.setUpParted()) {
        std::snprintf(noticeText, sizeof noticeText, "%s",
                      tr("Z\xe1znam nesouhlas\xed s hrou: jin\xfd za\xe8\xe1tek z\xe1pasu"));
        return noticeText;
    }
    char at[32], length[32];
    clockText(at, sizeof at, replay.millisecondsAt(replay.position()));
    clockText(length, sizeof length, replay.millisecondsAt(replay.length()));
    if (replay.partedAt() && replay.position() >= replay.end())
        std::snprintf(noticeText, sizeof noticeText,
                      tr("Z\xe1znam nesouhlas\xed s hrou od kroku %u"), replay.partedAt());
    else if (recording.endMissing && timeGetTime() - openedAt < RECORDING_NOTICE_MS)
        std::snprintf(noticeText, sizeof noticeText,
                      tr("Z\xe1znam je ne\xfapln\xfd: p\xf8\x65hraje se jeho %zu krok\xf9"),
                      recording.steps.size());
    else
        std::snprintf(noticeText, sizeof noticeText, tr("P\xf8\x65hr\xe1v\xe1n\xed %s / %s %s"), at,
                      length, pausedNow ? tr("pauza") : speedName(speedIndex));
    return noticeText;
}

void ReplayViewer::drawOverlay(HDC dc) {
    if (opened && !replay.setUpParted())
        timeline::draw(dc, replay.position(), replay.length(), replay.marks());
}
