// The rendering context and its display: full screen scaled into the desktop, windowed
// following the client area, lost and wrong-mode displays, failing creations, texture
// formats, capabilities, surfaces and memory.
#include <algorithm>
#include <vector>

#include "platform/gdi_object.h"
#include "platform/pixel_format.h"
#include "platform/window_internal.h"
#include "tests/platform/display_fixture.h"

namespace {

// Display 0 is taken to be the one the full-screen window covers: its size is what the captured
// window frame is compared with.
SDL_Rect desktopSize() {
    SDL_DisplayMode mode;
    SDL_GetDesktopDisplayMode(0, &mode);
    return {0, 0, mode.w, mode.h};
}

// DirectDraw reads dwSize to tell which version of the structure it was handed, so it has to be
// filled in before the call. A failed query is reported, but the description is still returned.
DDSURFACEDESC2 describe(IDirectDrawSurface7* surface) {
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof desc;
    EXPECT_EQ(surface->GetSurfaceDesc(&desc), DD_OK);
    return desc;
}

// dwFlags tells CreateSurface which fields hold a request. A field filled in without its flag
// would not count, so a new field here needs its DDSD flag as well.
DDSURFACEDESC2 textureRequest(DWORD width, DWORD height, const DDPIXELFORMAT& format) {
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    desc.dwWidth = width;
    desc.dwHeight = height;
    desc.ddpfPixelFormat = format;
    desc.ddsCaps.dwCaps = DDSCAPS_TEXTURE;
    return desc;
}

// ASSERT_EQ needs a function returning void, and on failure it leaves only this helper: the
// calling test runs on. Depth is cleared to 1, the far end of the range.
void clearTo(IDirect3DDevice7* device, D3DCOLOR color) {
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, color, 1, 0), D3D_OK);
}

struct BackBufferSize {
    DWORD width;
    DWORD height;
};

// Each value gives the back buffer's size, not the desktop's. The desktop is whatever the machine
// has, so the test works out its expectations at run time.
class FullScreenScaling : public DisplayFixture,
                          public ::testing::WithParamInterface<BackBufferSize> {};

// Works out where the scaled picture should lie and probes its edges. On a 1920 by 1080 desktop,
// 800x400 gives the scale min(2.4, 2.7) = 2.4, so the picture is 1920 by 960 with bars of 60 rows
// above and below; 400x600 gives 1.8, so 720 by 1080 with bars of 600 columns at the sides.
TEST_P(FullScreenScaling, BackBufferFillsTheDesktopWithItsAspectKept) {
    BackBufferSize size = GetParam();
    ASSERT_EQ(createContext(true, size.width, size.height), S_OK);
    DDSURFACEDESC2 desc = describe(backBuffer);
    EXPECT_EQ(desc.dwWidth, size.width);
    EXPECT_EQ(desc.dwHeight, size.height);
    clearTo(device, 0xFFFF0000);
    presentFrame("full_screen_" + std::to_string(size.width) + "x" + std::to_string(size.height));
    // This is the whole window with the picture scaled into it, while presentFrame returns the
    // back buffer at its own size. It has to be read after presentFrame, which does the
    // presenting.
    const display_testing::Frame& screen = display_testing::lastWindowFrame();
    display_testing::savePng(screen, ("frames/full_screen_window_" + std::to_string(size.width) +
                                      "x" + std::to_string(size.height) + ".png")
                                         .c_str());
    SDL_Rect desktop = desktopSize();
    ASSERT_EQ(screen.width, desktop.w);
    ASSERT_EQ(screen.height, desktop.h);
    // The smaller ratio is the largest scale at which both sides still fit. Adding 0.5 before the
    // cast rounds to the nearest pixel instead of cutting off.
    double scale = std::min(double(desktop.w) / size.width, double(desktop.h) / size.height);
    int w = int(size.width * scale + 0.5), h = int(size.height * scale + 0.5);
    int left = (desktop.w - w) / 2, top = (desktop.h - h) / 2;
    // Two opposite corners and the centre of the picture. The far corner is left + w - 1, as left
    // + w is already the first column of the bar.
    for (auto [x, y] : {std::pair{left, top}, std::pair{left + w - 1, top + h - 1},
                        std::pair{desktop.w / 2, desktop.h / 2}})
        EXPECT_EQ(screen.pixel(x, y), 0xFF0000u) << x << "," << y;
    // Bars are probed only where there are any: with left at 0 the picture touches the edge and
    // left - 1 would be outside the frame. Pixels next to the picture must be black, so a picture
    // one pixel too wide fails.
    if (left > 0) {
        EXPECT_EQ(screen.pixel(left - 1, desktop.h / 2), 0u);
        EXPECT_EQ(screen.pixel(left + w, desktop.h / 2), 0u);
    }
    if (top > 0) {
        EXPECT_EQ(screen.pixel(desktop.w / 2, top - 1), 0u);
        EXPECT_EQ(screen.pixel(desktop.w / 2, top + h), 0u);
    }
}

// The shapes are 4:3, 2:1 and 2:3. On a 4:3 desktop the first fills the screen, the second leaves
// bars above and below and the third leaves them at the sides, so both branches get used.
INSTANTIATE_TEST_SUITE_P(Sizes, FullScreenScaling,
                         ::testing::Values(BackBufferSize{800, 600}, BackBufferSize{800, 400},
                                           BackBufferSize{400, 600}));

using ContextTest = DisplayFixture;

// D3DX_DEFAULT as the depth has to give 5-6-5 pixels, while an explicit 32 is honoured. The second
// createContext releases the first context, so backBuffer is already the new surface when it is
// described.
TEST_F(ContextTest, FullScreenColourDepthDefaultsTo16Bits) {
    ASSERT_EQ(createContext(true, 640, 480, D3DX_DEFAULT), S_OK);
    EXPECT_TRUE(samePixelFormat(describe(backBuffer).ddpfPixelFormat, FORMAT_R5G6B5));
    ASSERT_EQ(createContext(true, 800, 600, 32), S_OK);
    EXPECT_EQ(describe(backBuffer).ddpfPixelFormat.dwRGBBitCount, 32u);
}

// The pointer fetched by createContext is kept throughout, so the surface has to change its size
// in place; code that holds the back buffer need not ask for it again.
TEST_F(ContextTest, WindowedBackBufferFollowsTheClientArea) {
    ASSERT_EQ(createContext(false), S_OK);
    DDSURFACEDESC2 desc = describe(backBuffer);
    EXPECT_EQ(desc.dwWidth, 320u);
    EXPECT_EQ(desc.dwHeight, 240u);
    SDL_SetWindowSize(sdlWindowOf(window), 400, 300);
    // The resize may arrive some time after the call, so events are pumped and frames presented
    // until the new width shows. After 50 rounds of 10 ms, about half a second, the loop gives up
    // and the checks below fail instead of hanging.
    for (int i = 0; i < 50 && describe(backBuffer).dwWidth != 400; ++i) {
        SDL_PumpEvents();
        SDL_Delay(10);
        ASSERT_EQ(context->UpdateFrame(0), S_OK);
    }
    desc = describe(backBuffer);
    EXPECT_EQ(desc.dwWidth, 400u);
    EXPECT_EQ(desc.dwHeight, 300u);
    // Pixel (399, 299) is the last one of the new size, so the clear and the capture must both
    // cover the enlarged area.
    clearTo(device, 0xFF00FF00);
    EXPECT_EQ(presentFrame("windowed_resized").pixel(399, 299), 0x00FF00u);
}

// Walks through loss and recovery. The cooperative level reports the state of the display, IsLost
// that of the surface, and the two recover at different moments.
TEST_F(ContextTest, LostDisplayFailsUntilBackAndRestored) {
    ASSERT_EQ(createContext(true), S_OK);
    std::vector<int> hooked;
    // The hook notes the number of each present, which shows later that the failed UpdateFrame
    // calls presented nothing.
    display_testing::onPresent([&](int present) { hooked.push_back(present); });
    EXPECT_EQ(directDraw->TestCooperativeLevel(), DD_OK);
    // While the display is away, restoring fails with the display's own error, whereas drawing,
    // presenting and GetDC report the lost surface.
    display_testing::setDisplayLost(true);
    EXPECT_EQ(directDraw->TestCooperativeLevel(), DDERR_NOEXCLUSIVEMODE);
    EXPECT_EQ(context->UpdateFrame(0), DDERR_SURFACELOST);
    EXPECT_EQ(context->RestoreSurfaces(), DDERR_NOEXCLUSIVEMODE);
    EXPECT_EQ(backBuffer->IsLost(), DDERR_SURFACELOST);
    EXPECT_EQ(device->BeginScene(), DDERR_SURFACELOST);
    HDC dc = nullptr;
    EXPECT_EQ(backBuffer->GetDC(&dc), DDERR_SURFACELOST);

    // The display coming back is only the first half: callers must wait for TestCooperativeLevel
    // to succeed and then call RestoreSurfaces.
    display_testing::setDisplayLost(false);
    EXPECT_EQ(directDraw->TestCooperativeLevel(), DD_OK);
    // The surfaces stay lost until restored.
    EXPECT_EQ(context->UpdateFrame(0), DDERR_SURFACELOST);
    EXPECT_EQ(context->RestoreSurfaces(), DD_OK);
    EXPECT_EQ(backBuffer->IsLost(), DD_OK);
    EXPECT_EQ(device->BeginScene(), D3D_OK);
    EXPECT_EQ(device->EndScene(), D3D_OK);
    EXPECT_TRUE(hooked.empty());
    EXPECT_EQ(context->UpdateFrame(0), S_OK);
    // Just the one successful UpdateFrame reached the hook, with the same number that presentCount
    // gives.
    EXPECT_EQ(hooked, std::vector<int>{display_testing::presentCount()});
    // The hook refers to the local vector, so it must be taken off before the vector goes out of
    // scope.
    display_testing::onPresent(nullptr);
}

// Unlike a lost display, a changed mode cannot be restored: RestoreSurfaces keeps failing with
// DDERR_WRONGMODE, and only releasing the context and making another, as createContext does,
// brings presenting back.
TEST_F(ContextTest, DesktopModeChangeNeedsANewContext) {
    ASSERT_EQ(createContext(true), S_OK);
    display_testing::changeDesktopMode();
    EXPECT_EQ(directDraw->TestCooperativeLevel(), DDERR_WRONGMODE);
    EXPECT_EQ(context->UpdateFrame(0), DDERR_SURFACELOST);
    EXPECT_EQ(context->RestoreSurfaces(), DDERR_WRONGMODE);
    ASSERT_EQ(createContext(true), S_OK);
    EXPECT_EQ(directDraw->TestCooperativeLevel(), DD_OK);
    EXPECT_EQ(context->UpdateFrame(0), S_OK);
}

// First a failure that depends on the size, then three sets of circumstances in which no context
// can be made. Failures are HRESULTs below zero; the exact code is left open.
TEST_F(ContextTest, CreationFailsWhereItCannotBeMade) {
    // Only 800 by 600 is refused, so the smaller size tried next shows that a failed creation does
    // not spoil a later one.
    display_testing::failContextCreation(
        [](DWORD, DWORD width, DWORD height) { return width == 800 && height == 600; });
    EXPECT_LT(createContext(true, 800, 600), 0);
    EXPECT_EQ(context, nullptr);
    EXPECT_EQ(createContext(true, 640, 480, D3DX_DEFAULT), S_OK);
    releaseContext();

    // These calls bypass createContext, which always passes the fixture's window. They ask for
    // 8-bit colour in full screen, then for a context without a window, and last for an ordinary
    // one after D3DXUninitialize. A single check at the end covers the pointer for all three.
    ID3DXContext* made = nullptr;
    EXPECT_LT(D3DXCreateContextEx(D3DX_DEFAULT, D3DX_CONTEXT_FULLSCREEN, window, nullptr, 8, 0,
                                  D3DX_DEFAULT, 0, 1, 640, 480, D3DX_DEFAULT, &made),
              0);
    EXPECT_LT(D3DXCreateContextEx(D3DX_DEFAULT, 0, nullptr, nullptr, D3DX_DEFAULT, 0, D3DX_DEFAULT,
                                  0, 1, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, &made),
              0);
    D3DXUninitialize();
    EXPECT_LT(D3DXCreateContextEx(D3DX_DEFAULT, 0, window, nullptr, D3DX_DEFAULT, 0, D3DX_DEFAULT,
                                  0, 1, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, &made),
              0);
    EXPECT_EQ(made, nullptr);
}

// COM counting at work: GetRenderTarget and GetDDInterface return the very objects the fixture
// holds, each with a further reference that the test has to release.
TEST_F(ContextTest, InterfacesOutliveTheContextThatHandedThemOut) {
    ASSERT_EQ(createContext(false), S_OK);
    IDirectDrawSurface7* target = nullptr;
    ASSERT_EQ(device->GetRenderTarget(&target), D3D_OK);
    EXPECT_EQ(target, backBuffer);
    void* fromSurface = nullptr;
    ASSERT_EQ(backBuffer->GetDDInterface(&fromSurface), DD_OK);
    EXPECT_EQ(fromSurface, directDraw);
    context->Release();
    // Cleared by hand because releaseContext would otherwise release the context a second time in
    // TearDown. The device, DirectDraw and back buffer pointers stay, as their references are
    // still the fixture's.
    context = nullptr;
    D3DDEVICEDESC7 caps{};
    EXPECT_EQ(device->GetCaps(&caps), D3D_OK);
    EXPECT_EQ(describe(target).dwWidth, 320u);
    static_cast<IDirectDraw7*>(fromSurface)->Release();
    target->Release();
}

// A refused BeginScene must leave the open scene as it was: one EndScene closes it, and the next
// finds none.
TEST_F(ContextTest, SceneBracketsDoNotNest) {
    ASSERT_EQ(createContext(false), S_OK);
    EXPECT_EQ(device->EndScene(), D3DERR_SCENE_NOT_IN_SCENE);
    EXPECT_EQ(device->BeginScene(), D3D_OK);
    EXPECT_EQ(device->BeginScene(), D3DERR_SCENE_IN_SCENE);
    EXPECT_EQ(device->EndScene(), D3D_OK);
    EXPECT_EQ(device->EndScene(), D3DERR_SCENE_NOT_IN_SCENE);
}

// The accounting is exact to the byte: a 64 by 32 texture at 4 bytes a pixel takes 8192 bytes from
// the free figure, leaves the total alone and gives them back on release.
TEST_F(ContextTest, FreeTextureMemoryLeavesOutTheTexturesHeld) {
    ASSERT_EQ(createContext(false), S_OK);
    DDSCAPS2 caps = {DDSCAPS_TEXTURE, 0, 0, 0};
    DWORD total = 0, free = 0;
    ASSERT_EQ(directDraw->GetAvailableVidMem(&caps, &total, &free), DD_OK);
    EXPECT_GT(total, 1u << 20);
    DDSURFACEDESC2 request = textureRequest(64, 32, FORMAT_A8R8G8B8);
    IDirectDrawSurface7* texture = nullptr;
    ASSERT_EQ(directDraw->CreateSurface(&request, &texture, nullptr), DD_OK);
    DWORD totalWith = 0, freeWith = 0;
    directDraw->GetAvailableVidMem(&caps, &totalWith, &freeWith);
    EXPECT_EQ(totalWith, total);
    EXPECT_EQ(freeWith, free - 64 * 32 * 4);
    texture->Release();
    directDraw->GetAvailableVidMem(&caps, &totalWith, &freeWith);
    EXPECT_EQ(freeWith, free);
}

// The picker of bitmap textures: the first 16-bit RGB format without alpha.
HRESULT CALLBACK firstPlain16Bit(DDPIXELFORMAT* format, LPVOID into) {
    // The format is recorded before it is judged, so the one that stops the enumeration is the
    // last element. A four-character code marks formats without plain RGB masks, and 16-bit
    // formats with alpha are passed over.
    auto* seen = static_cast<std::vector<DDPIXELFORMAT>*>(into);
    seen->push_back(*format);
    bool plain = !(format->dwFlags &
                   (DDPF_LUMINANCE | DDPF_BUMPLUMINANCE | DDPF_BUMPDUDV | DDPF_ALPHAPIXELS)) &&
                 format->dwFourCC == 0 && format->dwRGBBitCount == 16;
    return plain ? D3DENUMRET_CANCEL : D3DENUMRET_OK;
}

// As the picker stops at the first plain 16-bit format, anything offered behind it would never be
// seen. The formats with alpha, luminance or compression therefore have to come first, which is
// why they are searched for in what was seen up to the stop.
TEST_F(ContextTest, OfferedFormatsPutPlain16BitRgbBehindTheOthers) {
    ASSERT_EQ(createContext(false), S_OK);
    std::vector<DDPIXELFORMAT> seen;
    // Cancelling from the callback is a normal end, so the enumeration still returns D3D_OK.
    ASSERT_EQ(device->EnumTextureFormats(firstPlain16Bit, &seen), D3D_OK);
    ASSERT_GT(seen.size(), 1u);
    EXPECT_TRUE(samePixelFormat(seen.back(), FORMAT_R5G6B5));
    auto any = [&](auto test) { return std::any_of(seen.begin(), seen.end(), test); };
    EXPECT_TRUE(any([](auto& f) { return samePixelFormat(f, FORMAT_A8R8G8B8); }));
    EXPECT_TRUE(any([](auto& f) { return samePixelFormat(f, FORMAT_X8R8G8B8); }));
    EXPECT_TRUE(any([](auto& f) { return f.dwFlags & DDPF_LUMINANCE; }));
    EXPECT_TRUE(any([](auto& f) { return f.dwFlags & DDPF_FOURCC; }));
    EXPECT_TRUE(any([](auto& f) { return f.dwRGBBitCount == 16 && f.dwRGBAlphaBitMask; }));

    // Neither of these is 16-bit, so nothing stops the enumeration and both are seen. The context
    // is already there, so the new list has to take effect on a live device.
    display_testing::setTextureFormats({FORMAT_A8R8G8B8, FORMAT_X8R8G8B8});
    seen.clear();
    device->EnumTextureFormats(firstPlain16Bit, &seen);
    EXPECT_EQ(seen.size(), 2u);
    // A format the device does not offer cannot be had.
    DDSURFACEDESC2 request = textureRequest(16, 16, FORMAT_R5G6B5);
    IDirectDrawSurface7* texture = nullptr;
    EXPECT_EQ(directDraw->CreateSurface(&request, &texture, nullptr), DDERR_INVALIDPIXELFORMAT);
    EXPECT_EQ(texture, nullptr);
}

// The capability bits the device is to report, the texture size asked for, and whether creating it
// should succeed.
struct SizeCase {
    DWORD textureCaps;
    DWORD width;
    DWORD height;
    bool made;
};

class TextureSizes : public DisplayFixture, public ::testing::WithParamInterface<SizeCase> {};

// The capabilities are set before the context is made. The mask in the check lets the device
// report further bits of its own.
TEST_P(TextureSizes, DeviceCapabilitiesDecideWhichSizesCanBeMade) {
    SizeCase c = GetParam();
    display_testing::setTextureCaps(c.textureCaps);
    ASSERT_EQ(createContext(false), S_OK);
    D3DDEVICEDESC7 caps{};
    ASSERT_EQ(device->GetCaps(&caps), D3D_OK);
    EXPECT_EQ(caps.deviceGUID, IID_IDirect3DHALDevice);
    EXPECT_EQ(caps.dpcTriCaps.dwTextureCaps & c.textureCaps, c.textureCaps);
    DDSURFACEDESC2 request = textureRequest(c.width, c.height, FORMAT_R5G6B5);
    IDirectDrawSurface7* texture = nullptr;
    EXPECT_EQ(SUCCEEDED(directDraw->CreateSurface(&request, &texture, nullptr)), c.made);
    // A refused request must leave the pointer null as well as return a failure.
    EXPECT_EQ(texture != nullptr, c.made);
    if (texture) {
        // Two bytes a pixel and no padding at the end of a row: a width of 100 gives a pitch of
        // 200.
        DDSURFACEDESC2 desc = describe(texture);
        EXPECT_EQ(desc.dwWidth, c.width);
        EXPECT_EQ(desc.lPitch, LONG(c.width * 2));
        texture->Release();
    }
}

// Without restrictions only empty or huge sizes fail. The power-of-two rule refuses 100 by 60 but
// takes 128 by 64; the square rule refuses 128 by 64 although both sides are powers of two, and
// takes 100 by 100 although neither is.
INSTANTIATE_TEST_SUITE_P(Caps, TextureSizes,
                         ::testing::Values(SizeCase{0, 100, 60, true}, SizeCase{0, 0, 60, false},
                                           SizeCase{0, 100000, 60, false},
                                           SizeCase{0, 60, 100000, false},
                                           SizeCase{D3DPTEXTURECAPS_POW2, 100, 60, false},
                                           SizeCase{D3DPTEXTURECAPS_POW2, 128, 64, true},
                                           SizeCase{D3DPTEXTURECAPS_SQUAREONLY, 128, 64, false},
                                           SizeCase{D3DPTEXTURECAPS_SQUAREONLY, 100, 100, true}));

// A lock and a DC exclude each other, and neither can be taken twice. Each is also given back once
// too often, to pin down the error that brings.
TEST_F(ContextTest, TextureIsBusyWhileLockedOrItsDcIsOut) {
    ASSERT_EQ(createContext(false), S_OK);
    DDSURFACEDESC2 request = textureRequest(8, 8, FORMAT_R5G6B5);
    IDirectDrawSurface7* texture = nullptr;
    ASSERT_EQ(directDraw->CreateSurface(&request, &texture, nullptr), DD_OK);
    DDSURFACEDESC2 locked{};
    locked.dwSize = sizeof locked;
    HDC dc = nullptr;
    ASSERT_EQ(texture->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr), DD_OK);
    // 0xF800 is full red in 5-6-5. Read through the DC further down, it must have become opaque
    // 32-bit red, with the five bits widened to 0xFF.
    static_cast<uint16_t*>(locked.lpSurface)[0] = 0xF800;
    EXPECT_EQ(texture->GetDC(&dc), DDERR_SURFACEBUSY);
    EXPECT_EQ(texture->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr), DDERR_SURFACEBUSY);
    EXPECT_EQ(texture->Unlock(nullptr), DD_OK);
    EXPECT_EQ(texture->Unlock(nullptr), DDERR_NOTLOCKED);
    ASSERT_EQ(texture->GetDC(&dc), DD_OK);
    // The DC holds the pixels as 32-bit colours.
    EXPECT_EQ(contextOf(dc)->target()->pixels[0], 0xFFFF0000u);
    EXPECT_EQ(texture->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr), DDERR_SURFACEBUSY);
    EXPECT_EQ(texture->ReleaseDC(dc), DD_OK);
    EXPECT_EQ(texture->ReleaseDC(dc), DDERR_INVALIDPARAMS);
    texture->Release();
}

} // namespace
