// One tank drawn on the OpenGL device with the game's projection and light, seen from above:
// it must be closed (no face culled wrongly, no hole) and lit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "game/match_rules.h"
#include "platform/d3dx.h"
#include "platform/testing_display.h"
#include "platform/win32.h"
#include "tank/tank.h"

namespace {

constexpr int WIDTH = 400;
constexpr int HEIGHT = 300;
constexpr D3DCOLOR BACKGROUND = 0xFF0000FF;
constexpr uint32_t BACKGROUND_RGB = 0x0000FF;

LRESULT CALLBACK windowProc(HWND, UINT, WPARAM, LPARAM) {
    return 0;
}

// The view of a camera at eye looking down by 60 degrees toward +z (x to the right).
D3DMATRIX viewDownAt60(D3DVECTOR eye) {
    const float c = 0.5f, s = 0.8660254f;
    D3DVECTOR x = {1, 0, 0}, y = {0, c, s}, z = {0, -s, c};
    auto dot = [&eye](D3DVECTOR a) { return a.x * eye.x + a.y * eye.y + a.z * eye.z; };
    return matrixFromValues(x.x, y.x, z.x, 0, x.y, y.y, z.y, 0, x.z, y.z, z.z, 0, -dot(x), -dot(y),
                            -dot(z), 1);
}

class TankPicture : public testing::Test {
  protected:
    void SetUp() override {
        setenv("DUEL_REFRESH_HZ", "0", 1);
        StepTime = 0;
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = windowProc;
        windowClass.lpszClassName = "Tank picture";
        RegisterClassA(&windowClass);
        window = CreateWindowExA(0, "Tank picture", "Tank picture", WS_OVERLAPPEDWINDOW, 0, 0,
                                 WIDTH, HEIGHT, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        ShowWindow(window, SW_SHOWNORMAL);
        ASSERT_EQ(D3DXInitialize(), S_OK);
        ASSERT_EQ(D3DXCreateContextEx(D3DX_DEFAULT, 0, window, window, D3DX_DEFAULT, D3DX_DEFAULT,
                                      D3DX_DEFAULT, D3DX_DEFAULT, 1, D3DX_DEFAULT, D3DX_DEFAULT,
                                      D3DX_DEFAULT, &context),
                  S_OK);
        device = context->GetD3DDevice();
        ASSERT_NE(device, nullptr);
        display_testing::captureFrames(true);
        makeTexture();
        setUpScene();
        tank.setPose(0, 0, 0, 0, 0, -35);
        tank.rebuildLocal();
        tank.rebuildWorld();
        tank.update(0);
        tank.texture = texture;
    }

    void TearDown() override {
        display_testing::reset();
        if (texture)
            texture->Release();
        if (device)
            device->Release();
        if (context)
            context->Release();
        D3DXUninitialize();
        if (window)
            DestroyWindow(window);
    }

    // A plain light grey texture, so that the lighting alone shades the faces.
    void makeTexture() {
        IDirectDraw7* directDraw = context->GetDD();
        ASSERT_NE(directDraw, nullptr);
        DDSURFACEDESC2 desc = {};
        desc.dwSize = sizeof desc;
        desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
        desc.dwWidth = desc.dwHeight = 64;
        desc.ddpfPixelFormat = {sizeof(DDPIXELFORMAT),
                                DDPF_RGB | DDPF_ALPHAPIXELS,
                                0,
                                32,
                                0x00FF0000,
                                0x0000FF00,
                                0x000000FF,
                                0xFF000000};
        desc.ddsCaps.dwCaps = DDSCAPS_TEXTURE;
        HRESULT made = directDraw->CreateSurface(&desc, &texture, nullptr);
        directDraw->Release();
        ASSERT_EQ(made, DD_OK);
        DDSURFACEDESC2 locked = {};
        locked.dwSize = sizeof locked;
        ASSERT_EQ(texture->Lock(nullptr, &locked, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr), DD_OK);
        for (DWORD y = 0; y < 64; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.lpSurface) +
                                                    y * locked.lPitch);
            std::fill(row, row + 64, 0xFFC8C8C8u);
        }
        texture->Unlock(nullptr);
    }

    // The game's material, light, states and projection.
    void setUpScene() {
        D3DMATERIAL7 material = {};
        material.diffuse = {1, 1, 1, 1};
        material.ambient = {1, 1, 1, 1};
        material.specular = {0.1f, 0.1f, 0.1f, 0.1f};
        material.power = 10;
        device->SetMaterial(&material);
        D3DLIGHT7 light = {};
        light.dltType = D3DLIGHT_DIRECTIONAL;
        light.dcvDiffuse = {1, 1, 1, 1};
        light.dcvSpecular = {1, 1, 1, 0};
        light.dvPosition = {0, 2, -4};
        light.dvDirection = {0, -0.7f, 0.7f};
        light.dvRange = 20;
        light.dvAttenuation1 = 0.1f;
        D3DMATRIX view = viewDownAt60({0, 1.5f + 0.8660254f * 22, -0.5f * 22});
        device->SetTransform(D3DTRANSFORMSTATE_VIEW, &view);
        device->SetLight(0, &light);
        device->LightEnable(0, TRUE);
        device->SetRenderState(D3DRENDERSTATE_SPECULARENABLE, TRUE);
        device->SetRenderState(D3DRENDERSTATE_LIGHTING, TRUE);
        device->SetRenderState(D3DRENDERSTATE_AMBIENT, 0xFF555555);
        device->SetRenderState(D3DRENDERSTATE_ZENABLE, TRUE);
        device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        D3DMATRIX projection = {};
        projection._11 = 3;
        projection._22 = 4;
        projection._33 = 1;
        projection._34 = 1;
        projection._43 = -1;
        device->SetTransform(D3DTRANSFORMSTATE_PROJECTION, &projection);
    }

    display_testing::Frame draw() {
        device->BeginScene();
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, BACKGROUND, 1, 0);
        tank.render(device);
        device->EndScene();
        EXPECT_EQ(context->UpdateFrame(0), S_OK);
        return display_testing::lastFrame();
    }

    HWND window = nullptr;
    ID3DXContext* context = nullptr;
    IDirect3DDevice7* device = nullptr;
    IDirectDrawSurface7* texture = nullptr;
    Tank tank;
};

int grey(uint32_t rgb) {
    return static_cast<int>((rgb >> 8) & 0xFF);
}

// Drawn once as the game draws (counter-clockwise triangles culled) and once with nothing
// culled, keeping the first of equally deep triangles (the front copy of a double-sided sheet):
// a face wound the wrong way shows as a hole or as the inside in the first picture only. The
// faces toward the light are lit, the others shaded by the ambient light alone.
TEST_F(TankPicture, IsClosedAndLit) {
    display_testing::Frame culled = draw();
    ASSERT_GT(culled.width, 0);
    display_testing::savePng(culled, "tank_picture.png");
    device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRENDERSTATE_ZFUNC, D3DCMP_LESS);
    display_testing::Frame unculled = draw();
    display_testing::savePng(unculled, "tank_picture_unculled.png");

    int tankPixels = 0, differing = 0, brightest = 0, darkest = 255;
    std::string firstDifference;
    int left = culled.width, right = -1, top = culled.height, bottom = -1;
    for (int y = 0; y < culled.height; ++y) {
        for (int x = 0; x < culled.width; ++x) {
            uint32_t a = culled.pixel(x, y);
            uint32_t b = unculled.pixel(x, y);
            if (a != b && differing++ == 0)
                firstDifference = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
            if (a == BACKGROUND_RGB)
                continue;
            ++tankPixels;
            brightest = std::max(brightest, grey(a));
            darkest = std::min(darkest, grey(a));
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    EXPECT_GT(tankPixels, culled.width * culled.height / 20);
    // The whole tank is in the picture.
    EXPECT_GT(left, 0);
    EXPECT_LT(right, culled.width - 1);
    EXPECT_GT(top, 0);
    EXPECT_LT(bottom, culled.height - 1);
    // Only stray pixels where two parts touch at equal depth (the turret on the deck) may
    // differ; one triangle wound the wrong way costs far more.
    EXPECT_LE(differing, 8) << "first at " << firstDifference;
    // Faces toward the light are lit well above the ambient level of the faces turned away.
    EXPECT_GT(brightest, 0xB0);
    EXPECT_LT(darkest, 0x60);
    EXPECT_GT(darkest, 0x20);
}

} // namespace
