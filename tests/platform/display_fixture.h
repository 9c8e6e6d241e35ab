// A window and a rendering context on it, for the display tests; frames are captured and
// can be saved as PNG next to the test program.
#pragma once

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>

#include "platform/d3dx.h"
#include "platform/testing_display.h"
#include "platform/win32.h"

// Answers every message with 0 and hands none to the default procedure, so it takes no action of
// its own during a test.
inline LRESULT CALLBACK quietWindowProcedure(HWND, UINT, WPARAM, LPARAM) {
    return 0;
}

class DisplayFixture : public ::testing::Test {
  protected:
    // Leaves a visible window but no context: each test makes its own with createContext, after
    // setting up the display as it wants it. D3DXInitialize has to come first, as no context can
    // be made without it.
    void SetUp() override {
        setenv("DUEL_REFRESH_HZ", "0", 1);
        display_testing::reset();
        display_testing::captureFrames(true);
        ASSERT_GE(D3DXInitialize(), 0);
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = quietWindowProcedure;
        windowClass.lpszClassName = "Display Test";
        RegisterClassA(&windowClass);
        // A popup has no border or title, so the client area is the full 320 by 240 that windowed
        // back buffers take their size from.
        window = CreateWindowExA(0, "Display Test", "display test", WS_POPUP, 0, 0, 320, 240,
                                 nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        ShowWindow(window, SW_SHOWNORMAL);
    }

    // The context goes before the window it draws to. The final reset keeps settings such as a
    // lost display from reaching the next test.
    void TearDown() override {
        releaseContext();
        DestroyWindow(window);
        D3DXUninitialize();
        display_testing::reset();
    }

    // Can be called repeatedly, as it drops the previous context first. Size and depth count only
    // in full screen; a windowed context gets D3DX_DEFAULT for them. On failure the pointers stay
    // null and the result is left for the test to judge.
    HRESULT createContext(bool fullScreen, DWORD width = 800, DWORD height = 600,
                          DWORD colorBits = 32) {
        releaseContext();
        HRESULT result =
            D3DXCreateContextEx(D3DX_DEFAULT, fullScreen ? D3DX_CONTEXT_FULLSCREEN : 0, window,
                                nullptr, fullScreen ? colorBits : D3DX_DEFAULT, 0, D3DX_DEFAULT, 0,
                                1, fullScreen ? width : D3DX_DEFAULT,
                                fullScreen ? height : D3DX_DEFAULT, D3DX_DEFAULT, &context);
        if (context) {
            device = context->GetD3DDevice();
            directDraw = context->GetDD();
            backBuffer = context->GetBackBuffer(0);
        }
        return result;
    }

    // Each of the four pointers owns a reference. Clearing them makes a second call harmless and
    // lets a test release one early, provided it sets it to null.
    void releaseContext() {
        for (IUnknown** held :
             {reinterpret_cast<IUnknown**>(&backBuffer), reinterpret_cast<IUnknown**>(&directDraw),
              reinterpret_cast<IUnknown**>(&device), reinterpret_cast<IUnknown**>(&context)}) {
            if (*held)
                (*held)->Release();
            *held = nullptr;
        }
    }

    // Presents and hands back the back buffer as presented, also saved as frames/<name>.png.
    const display_testing::Frame& presentFrame(const std::string& name) {
        // The frame has to be presented before lastFrame can return it. mkdir's result is ignored
        // because the directory normally exists already.
        EXPECT_EQ(context->UpdateFrame(0), S_OK);
        mkdir("frames", 0755);
        display_testing::savePng(display_testing::lastFrame(), ("frames/" + name + ".png").c_str());
        return display_testing::lastFrame();
    }

    HWND window = nullptr;
    ID3DXContext* context = nullptr;
    IDirect3DDevice7* device = nullptr;
    IDirectDraw7* directDraw = nullptr;
    IDirectDrawSurface7* backBuffer = nullptr;
};

// Colour channels of 0xRRGGBB pixels each within tolerance.
inline ::testing::AssertionResult colorNear(uint32_t actual, uint32_t expected, int tolerance) {
    // Channels are compared one by one, as a small difference in red would be huge in the whole
    // number. A difference equal to the tolerance passes, and bits above red are ignored.
    for (int shift : {16, 8, 0}) {
        int a = int((actual >> shift) & 0xFF), e = int((expected >> shift) & 0xFF);
        if (std::abs(a - e) > tolerance)
            return ::testing::AssertionFailure()
                   << std::hex << "colour 0x" << actual << " is not near 0x" << expected;
    }
    return ::testing::AssertionSuccess();
}
