#include "tests/app/shell/shell_fakes.h"

#include <algorithm>

#include "app/app_state.h"
#include "app/display_device.h"
#include "app/statistics.h"
#include "game/drawn_motion.h"
#include "game/match_rules.h"
#include "game/match_scene.h"
#include "input/local_pads.h"
#include "input/match_step.h"
#include "input/rounds.h"
#include "menu/front_end.h"
#include "platform/win32.h"

FakeGame fakeGame;
RecordingDevice fakeDevice;

namespace {

class FakeDirectDraw : public IDirectDraw7 {
  public:
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT CreateSurface(DDSURFACEDESC2*, IDirectDrawSurface7**, IUnknown*) override {
        return E_NOTIMPL;
    }
    HRESULT GetAvailableVidMem(DDSCAPS2*, DWORD*, DWORD*) override { return E_NOTIMPL; }
    HRESULT TestCooperativeLevel() override { return fakeGame.cooperativeLevel; }
    HRESULT GetMonitorFrequency(DWORD* frequency) override {
        *frequency = 0;
        return DD_OK;
    }
};

FakeDirectDraw fakeDirectDraw;

} // namespace

void resetAppState() {
    std::fill(std::begin(KeyTable), std::end(KeyTable), 0);
    rightButtonDown = 0;
    appActive = 0;
    deviceReady = 0;
    dragging = 0;
    lastMouseX = 0;
    lastMouseY = 0;
    GameClock = 0;
    frameCounter = 0;
    lastSecond = 0;
    FramesPerSecond = 60;
    mainWindow = nullptr;
    dragCamera = nullptr;
}

// Like the real device start, a successful one notes the whole second it happened in.
HRESULT deviceStart(HWND) {
    ++fakeGame.deviceStarts;
    if (SUCCEEDED(fakeGame.deviceStartResult))
        lastSecond = static_cast<int>(timeGetTime() * 0.001);
    return fakeGame.deviceStartResult;
}

HRESULT deviceStop() {
    ++fakeGame.deviceStops;
    return S_OK;
}

HRESULT restoreSurfaces() {
    ++fakeGame.surfaceRestores;
    return S_OK;
}

IDirectDraw7* displayDirectDraw() {
    return fakeGame.deviceExists ? &fakeDirectDraw : nullptr;
}
IDirect3DDevice7* displayDevice() {
    return fakeGame.deviceExists ? &fakeDevice : nullptr;
}

HRESULT drawStatistics() {
    ++fakeGame.statisticsDrawn;
    return fakeGame.statisticsResult;
}

SceneObject* dragCamera = nullptr;

// The shell plays without pads.
void startLocalPads() {}
void stopLocalPads() {}

// The local game's step: one match update at the frame's clock.
HRESULT runMatchFrame(IDirect3DDevice7*) {
    fakeGame.updateTimes.push_back(GameClock * 0.001f);
    return fakeGame.updateResult;
}

// No driver: nothing runs while the display is lost.
void runMatchFrameWithoutDisplay() {}

HRESULT drawScene(IDirect3DDevice7*) {
    ++fakeGame.scenesDrawn;
    return S_OK;
}

// The scene of the shell has no objects to draw between steps.
RoundScore roundScore;
void keepDrawnPoses() {}
void forgetDrawnPoses() {}
HRESULT drawSceneBetweenSteps(IDirect3DDevice7* device, float, float) {
    return drawScene(device);
}
// The shell runs without the front end (no --menu, no menu opened).
bool frontEndMessage(HWND, UINT, WPARAM, LPARAM) {
    return false;
}

void drawFrontEnd(IDirect3DDevice7*) {}
