// What the device draws, checked on the captured back buffer: the game's matrix and culling
// conventions, lighting, depth, shading, blending, pre-transformed sprites and lines, and
// textures filled through GDI.
#include <memory>

#include "platform/gdi.h"
#include "platform/gdi_object_registry.h"
#include "platform/pixel_format.h"
#include "tests/platform/display_fixture.h"

namespace {

// The device reads these as raw memory laid out by MESH_FVF, so the order and types of the fields
// must match it: position, normal, then one pair of texture coordinates, 32 bytes in all.
struct MeshVertex {
    float x, y, z, nx, ny, nz, tu, tv;
};
constexpr DWORD MESH_FVF = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;

// Without alpha, as frame pixels are compared as 0xRRGGBB; SetUp adds the opaque alpha for Clear.
// Blue is easy to tell from the mostly red, green and white shapes.
constexpr uint32_t BACKGROUND = 0x0000FF;

// With row vectors this gives x' = 3x, y' = 4y, z' = z - 1 and w' = z, so depth is (z - 1) / z: 0
// at z = 1, 0.5 at z = 2. On the 320 by 240 window both axes come to 480 / z pixels a unit, so a
// point lands at x = 160 + 480x / z and y = 120 - 480y / z.
D3DMATRIX gameProjection() {
    D3DMATRIX m{};
    m._11 = 3;
    m._22 = 4;
    m._33 = 1;
    m._34 = 1;
    m._43 = -1;
    return m;
}

// Vectors are rows multiplied from the left, so the offset sits in the fourth row. With three
// zeros this is the identity.
D3DMATRIX translation(float x, float y, float z) {
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1;
    m._41 = x;
    m._42 = y;
    m._43 = z;
    return m;
}

// For vertices that go through the matrices but carry their own colour; tests using it switch
// lighting off.
D3DLVERTEX coloured(float x, float y, float z, D3DCOLOR color) {
    return {x, y, z, 0, color, 0, 0, 0};
}

// Already in pixels: with a reciprocal w of 1 these vertices bypass the matrices and lighting, and
// z goes straight to the depth buffer.
D3DTLVERTEX screenVertex(float x, float y, float z, D3DCOLOR color) {
    return {x, y, z, 1, color, 0, 0, 0};
}

class DrawingTest : public DisplayFixture {
  protected:
    // Runs after the base class has made the window. The world is left at the identity, so a test
    // that does not move it places its vertices directly by their distance from the camera.
    void SetUp() override {
        DisplayFixture::SetUp();
        ASSERT_EQ(createContext(false), S_OK);
        D3DMATRIX projection = gameProjection();
        D3DMATRIX identity = translation(0, 0, 0);
        device->SetTransform(D3DTRANSFORMSTATE_PROJECTION, &projection);
        device->SetTransform(D3DTRANSFORMSTATE_VIEW, &identity);
        device->SetTransform(D3DTRANSFORMSTATE_WORLD, &identity);
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000 | BACKGROUND, 1,
                      0);
        // The scene stays open for the test body to draw in, and finish() closes it. A test has to
        // draw before calling finish() and read pixels after it.
        ASSERT_EQ(device->BeginScene(), D3D_OK);
    }

    const display_testing::Frame& finish(const std::string& name) {
        EXPECT_EQ(device->EndScene(), D3D_OK);
        return presentFrame(name);
    }

    // A texture of the given pixels (0xAARRGGBB, rows top-down) in the given format.
    IDirectDrawSurface7* makeTexture(int width, int height, const std::vector<uint32_t>& argb,
                                     const DDPIXELFORMAT& format = FORMAT_A8R8G8B8) {
        // One description serves twice: first as the request, then for Lock to fill in with the
        // address and pitch of the pixels. The caller owns the texture returned and must release
        // it.
        DDSURFACEDESC2 desc{};
        desc.dwSize = sizeof desc;
        desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
        desc.dwWidth = DWORD(width);
        desc.dwHeight = DWORD(height);
        desc.ddpfPixelFormat = format;
        desc.ddsCaps.dwCaps = DDSCAPS_TEXTURE;
        IDirectDrawSurface7* texture = nullptr;
        EXPECT_EQ(directDraw->CreateSurface(&desc, &texture, nullptr), DD_OK);
        if (!texture)
            return nullptr;
        EXPECT_EQ(texture->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
        // Rows are placed by lPitch, not by width, because a surface may pad its rows. argb must
        // hold width times height pixels.
        for (int y = 0; y < height; ++y)
            rowFromArgb(format, &argb[size_t(y) * width],
                        static_cast<uint8_t*>(desc.lpSurface) + size_t(y) * desc.lPitch,
                        uint32_t(width));
        EXPECT_EQ(texture->Unlock(nullptr), DD_OK);
        return texture;
    }

    // The corners run clockwise from the top left, the winding that survives culling here, and the
    // fan makes two triangles of them.
    void drawScreenQuad(float left, float top, float right, float bottom, float z, D3DCOLOR color) {
        D3DTLVERTEX quad[4] = {
            screenVertex(left, top, z, color), screenVertex(right, top, z, color),
            screenVertex(right, bottom, z, color), screenVertex(left, bottom, z, color)};
        ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLEFAN, D3DFVF_TLVERTEX, quad, 4, 0), D3D_OK);
    }
};

// Both triangles are moved to z = 5, where a unit is 96 pixels: x = -0.8 lands at about 83 and x =
// 0.8 at about 237, the two columns probed. Only the winding differs between them, so the
// background at the right one shows that culling, not lighting, removed it.
TEST_F(DrawingTest, LitTexturedMeshShowsItsClockwiseFacesOnly) {
    D3DMATERIAL7 material{};
    material.diffuse = material.ambient = {1, 1, 1, 1};
    device->SetMaterial(&material);
    D3DLIGHT7 light{};
    light.dltType = D3DLIGHT_DIRECTIONAL;
    light.dcvDiffuse = {1, 0, 0, 1};
    // The rays travel along +z and the normals point along -z, so the faces meet the light head on
    // and get all of it.
    light.dvDirection = {0, 0, 1};
    device->SetLight(0, &light);
    device->LightEnable(0, TRUE);
    // 0x55 is 85, a third of 255. On red it adds to the full light and is clamped at 1; on green
    // it is all there is, and the yellow texture takes blue away.
    device->SetRenderState(D3DRENDERSTATE_AMBIENT, 0xFF555555);
    IDirectDrawSurface7* yellow = makeTexture(2, 2, std::vector<uint32_t>(4, 0xFFFFFF00));
    device->SetTexture(0, yellow);
    D3DMATRIX world = translation(0, 0, 5);
    device->SetTransform(D3DTRANSFORMSTATE_WORLD, &world);
    // Left: clockwise on screen; right: the mirror image, counter-clockwise.
    MeshVertex vertices[6] = {{-0.8f, 0.6f, 0, 0, 0, -1, 0, 0},  {-0.2f, -0.6f, 0, 0, 0, -1, 1, 1},
                              {-1.4f, -0.6f, 0, 0, 0, -1, 0, 1}, {0.8f, 0.6f, 0, 0, 0, -1, 0, 0},
                              {0.2f, -0.6f, 0, 0, 0, -1, 1, 1},  {1.4f, -0.6f, 0, 0, 0, -1, 0, 1}};
    WORD indices[6] = {0, 1, 2, 3, 4, 5};
    ASSERT_EQ(
        device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, MESH_FVF, vertices, 6, indices, 6, 0),
        D3D_OK);
    const auto& frame = finish("lit_mesh");
    // Red light plus a third of white ambient, times the yellow texture.
    EXPECT_TRUE(colorNear(frame.pixel(83, 139), 0xFF5500, 6));
    EXPECT_EQ(frame.pixel(237, 139), BACKGROUND);
    // The device holds a reference to a texture that is set, so the stage is emptied before the
    // test gives up its own.
    device->SetTexture(0, nullptr);
    yellow->Release();
}

// Draws one triangle with the plain view and one with the camera turned. If lights moved with the
// view, both would come out white; in world space the second is lit by the ambient light alone.
TEST_F(DrawingTest, LightsStayInWorldSpaceWhenTheViewTurns) {
    D3DMATERIAL7 material{};
    material.diffuse = material.ambient = {1, 1, 1, 1};
    device->SetMaterial(&material);
    D3DLIGHT7 light{};
    light.dltType = D3DLIGHT_DIRECTIONAL;
    light.dcvDiffuse = {1, 1, 1, 1};
    light.dvDirection = {0, 0, 1};
    device->SetLight(0, &light);
    device->LightEnable(0, TRUE);
    device->SetRenderState(D3DRENDERSTATE_AMBIENT, 0xFF555555);
    device->SetTexture(0, nullptr);
    // Both triangles are clockwise as seen on screen, so culling drops neither and only the light
    // tells them apart.
    MeshVertex left[3] = {{-0.8f, 0.6f, 0, 0, 0, -1, 0, 0},
                          {-0.2f, -0.6f, 0, 0, 0, -1, 0, 0},
                          {-1.4f, -0.6f, 0, 0, 0, -1, 0, 0}};
    MeshVertex right[3] = {{0.8f, 0.6f, 0, 0, 0, -1, 0, 0},
                           {1.4f, -0.6f, 0, 0, 0, -1, 0, 0},
                           {0.2f, -0.6f, 0, 0, 0, -1, 0, 0}};
    WORD indices[3] = {0, 1, 2};
    // Facing the camera and the light's oncoming rays.
    D3DMATRIX world = translation(0, 0, 5);
    device->SetTransform(D3DTRANSFORMSTATE_WORLD, &world);
    device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, MESH_FVF, left, 3, indices, 3, 0);
    // The camera turned round to look along -z, the triangle moved in front of it: it faces
    // the camera still, but now has its back to the light.
    D3DMATRIX turn{};
    // Half a turn about the y axis, which negates x and z. The vertex (0.8, 0.6, 0) goes to (-0.8,
    // 0.6, -5) in the world and back to (0.8, 0.6, 5) in the view, while its normal becomes +z in
    // the world, the direction in which the rays travel.
    turn._11 = turn._33 = -1;
    turn._22 = turn._44 = 1;
    D3DMATRIX turned = translation(0, 0, -5);
    turned._11 = turned._33 = -1;
    device->SetTransform(D3DTRANSFORMSTATE_VIEW, &turn);
    device->SetTransform(D3DTRANSFORMSTATE_WORLD, &turned);
    device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, MESH_FVF, right, 3, indices, 3, 0);
    const auto& frame = finish("world_space_light");
    // White light and a third of ambient clamp to full white on the left, and 0x55 in each channel
    // remains on the right.
    EXPECT_TRUE(colorNear(frame.pixel(83, 139), 0xFFFFFF, 2));
    EXPECT_TRUE(colorNear(frame.pixel(237, 139), 0x555555, 2));
}

// The three quads lie at depths below 0, at 0.5 and at 0.9. They are centred on the same point and
// go from the nearest to the farthest, so drawing order alone would give the wrong colour at the
// centre.
TEST_F(DrawingTest, DepthIsZOverWWithTheNearPlaneAtOne) {
    // The vertices have colours but no normals, so lighting must be off for the colours to be used
    // as they are.
    device->SetRenderState(D3DRENDERSTATE_LIGHTING, FALSE);
    device->SetTexture(0, nullptr);
    auto drawQuad = [&](float half, float z, D3DCOLOR color) {
        D3DLVERTEX quad[4] = {coloured(-half, half, z, color), coloured(half, half, z, color),
                              coloured(half, -half, z, color), coloured(-half, -half, z, color)};
        ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLEFAN, D3DFVF_LVERTEX, quad, 4, 0), D3D_OK);
    };
    drawQuad(0.1f, 0.75f, 0xFF00FF00); // nearer than the near plane: clipped
    drawQuad(0.3f, 2, 0xFFFF0000);
    drawQuad(3, 10, 0xFFFFFFFF); // behind the red one, drawn after it
    // The red quad reaches 0.3 * 480 / 2 = 72 pixels from the centre and the white one 3 * 480 /
    // 10 = 144. The pixel 100 to the right is thus white, while the centre stays red only if green
    // was clipped and white failed the depth test.
    const auto& frame = finish("depth");
    EXPECT_EQ(frame.pixel(160, 120), 0xFF0000u);
    EXPECT_EQ(frame.pixel(160 + 100, 120), 0xFFFFFFu);
}

// The same triangle is drawn in both modes with a different colour at each corner. The apex comes
// first and is red, so flat shading has to give red even beside the green and blue corners.
TEST_F(DrawingTest, FlatShadingTakesTheFirstVertexColour) {
    device->SetRenderState(D3DRENDERSTATE_LIGHTING, FALSE);
    device->SetTexture(0, nullptr);
    D3DMATRIX world = translation(0, 0, 5);
    device->SetTransform(D3DTRANSFORMSTATE_WORLD, &world);
    auto drawTriangle = [&](float dx) {
        D3DLVERTEX triangle[3] = {coloured(dx, 0.6f, 0, 0xFFFF0000),
                                  coloured(dx + 0.6f, -0.6f, 0, 0xFF00FF00),
                                  coloured(dx - 0.6f, -0.6f, 0, 0xFF0000FF)};
        ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_LVERTEX, triangle, 3, 0),
                  D3D_OK);
    };
    device->SetRenderState(D3DRENDERSTATE_SHADEMODE, D3DSHADE_FLAT);
    drawTriangle(-0.8f);
    device->SetRenderState(D3DRENDERSTATE_SHADEMODE, D3DSHADE_GOURAUD);
    drawTriangle(0.8f);
    // The smooth triangle has its green corner at about (294, 178). The probe at (285, 172) lies
    // close enough for about nine tenths of that green, well above 0xC0.
    const auto& frame = finish("flat_shading");
    // Near each corner of the flat triangle (x from 26 to 140, y from 62 to 178): red.
    for (auto [x, y] : {std::pair{83, 70}, std::pair{130, 172}, std::pair{36, 172}})
        EXPECT_EQ(frame.pixel(x, y), 0xFF0000u) << x << "," << y;
    // The smooth one shades towards green at its lower right corner.
    EXPECT_GT((frame.pixel(285, 172) >> 8) & 0xFF, 0xC0u);
}

// The quads are half-transparent red, alpha 0x80, over blue. Blending by alpha gives 0x80 red and
// 0x7F of the blue; adding keeps the blue at 0xFF; with blending off the alpha is ignored and full
// red replaces the blue.
TEST_F(DrawingTest, TheThreeBlendSetUpsOverTheBackground) {
    device->SetTexture(0, nullptr);
    struct Case {
        BOOL blend;
        D3DBLEND source, destination;
        uint32_t expected;
    };
    const Case cases[] = {
        {TRUE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 0x80007F},
        {TRUE, D3DBLEND_SRCALPHA, D3DBLEND_ONE, 0x8000FF},
        {FALSE, D3DBLEND_SRCALPHA, D3DBLEND_ONE, 0xFF0000},
    };
    // The states are set before each draw and apply to that draw only, so three squares with a gap
    // between them can share one frame.
    for (int i = 0; i < 3; ++i) {
        device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, cases[i].blend);
        device->SetRenderState(D3DRENDERSTATE_SRCBLEND, cases[i].source);
        device->SetRenderState(D3DRENDERSTATE_DESTBLEND, cases[i].destination);
        drawScreenQuad(float(10 + 50 * i), 10, float(50 + 50 * i), 50, 0.5f, 0x80FF0000);
    }
    const auto& frame = finish("blending");
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(colorNear(frame.pixel(30 + 50 * i, 30), cases[i].expected, 2)) << i;
}

TEST_F(DrawingTest, WithoutDepthTestingLaterDrawsCoverNearerOnes) {
    device->SetTexture(0, nullptr);
    for (int i = 0; i < 2; ++i) {
        device->SetRenderState(D3DRENDERSTATE_ZENABLE, i == 0 ? D3DZB_TRUE : D3DZB_FALSE);
        float left = float(10 + 60 * i);
        drawScreenQuad(left, 10, left + 40, 50, 0.2f, 0xFFFF0000);
        drawScreenQuad(left, 10, left + 40, 50, 0.8f, 0xFFFFFFFF);
    }
    const auto& frame = finish("depth_test_off");
    EXPECT_EQ(frame.pixel(30, 30), 0xFF0000u);
    EXPECT_EQ(frame.pixel(90, 30), 0xFFFFFFu);
}

// Each of the 16 texels has its own colour, red rising with x and green with y up to 180, so a
// shift, flip or swap of axes by even one pixel shows. They are opaque, so blending leaves them
// exact.
TEST_F(DrawingTest, SpriteLandsOnExactPixelsWithPointFiltering) {
    std::vector<uint32_t> texels(16);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            texels[size_t(y) * 4 + x] =
                0xFF000080u | uint32_t(x * 60) << 16 | uint32_t(y * 60) << 8;
    IDirectDrawSurface7* texture = makeTexture(4, 4, texels);
    device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // Point filtering takes a single texel for each pixel; blended neighbours would break the
    // exact comparison below.
    device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTFN_POINT);
    device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTFG_POINT);
    // The sprite is placed by its centre: at scale 1 a 4 by 4 texture around (20, 30) starts at
    // (18, 28).
    D3DXVECTOR3 centre = {20, 30, 0.01f};
    ASSERT_EQ(D3DXDrawSpriteSimple(texture, device, &centre, 1, 1, 0, nullptr, nullptr), S_OK);
    // An empty texture draws nothing.
    D3DXVECTOR3 elsewhere = {100, 100, 0.01f};
    D3DXDrawSpriteSimple(nullptr, device, &elsewhere, 1, 1, 0, nullptr, nullptr);
    const auto& frame = finish("sprite");
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(frame.pixel(18 + x, 28 + y), texels[size_t(y) * 4 + x] & 0xFFFFFF)
                << x << "," << y;
    // The pixels just left of, right of, above and below the sprite, to show that it is no larger
    // than its texture.
    for (auto [x, y] : {std::pair{17, 28}, std::pair{22, 28}, std::pair{18, 27}, std::pair{18, 32}})
        EXPECT_EQ(frame.pixel(x, y), BACKGROUND) << x << "," << y;
    EXPECT_EQ(frame.pixel(100, 100), BACKGROUND);
    device->SetTexture(0, nullptr);
    texture->Release();
}

// Direct3D leaves out the end point of a line, so that joined lines do not draw the shared pixel
// twice. From 10 to 60 that makes 50 pixels, 10 to 59, in one row.
TEST_F(DrawingTest, LineListCoversItsPixelsButTheLast) {
    device->SetTexture(0, nullptr);
    D3DTLVERTEX line[2] = {screenVertex(10, 50, 0.5f, 0xFFFFFFFF),
                           screenVertex(60, 50, 0.5f, 0xFFFFFFFF)};
    ASSERT_EQ(device->DrawPrimitive(D3DPT_LINELIST, D3DFVF_TLVERTEX, line, 2, 0), D3D_OK);
    const auto& frame = finish("line");
    for (int x = 10; x < 60; ++x)
        EXPECT_EQ(frame.pixel(x, 50), 0xFFFFFFu) << x;
    EXPECT_EQ(frame.pixel(60, 50), BACKGROUND);
    EXPECT_EQ(frame.pixel(35, 49), BACKGROUND);
    EXPECT_EQ(frame.pixel(35, 51), BACKGROUND);
}

// A 16 by 16 picture: red, green, blue and white quarters.
HBITMAP quarteredBitmap() {
    // adoptGdiObject takes over the bitmap and returns a handle for it, which the caller has to
    // give to DeleteObject.
    auto bitmap = std::make_unique<GdiBitmap>();
    bitmap->width = bitmap->height = 16;
    bitmap->pixels.resize(256);
    const uint32_t quarters[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    // The quarter is two for the lower half plus one for the right half: (12, 3) gives 1, green,
    // and (3, 12) gives 2, blue.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            bitmap->pixels[size_t(y) * 16 + x] = quarters[(y / 8) * 2 + x / 8];
    return static_cast<HBITMAP>(adoptGdiObject(std::move(bitmap)));
}

// One memory DC feeds both a texture and the back buffer, and the same picture is then looked for
// in both places. Its colours have each channel empty or full, so passing through 5-6-5 does not
// change them.
TEST_F(DrawingTest, TextureFilledThroughGdiShowsItsPicture) {
    HBITMAP bitmap = quarteredBitmap();
    IDirectDrawSurface7* texture = makeTexture(16, 16, std::vector<uint32_t>(256), FORMAT_R5G6B5);
    HDC memory = CreateCompatibleDC(nullptr);
    ASSERT_NE(SelectObject(memory, bitmap), nullptr);
    HDC textureDc = nullptr;
    ASSERT_EQ(texture->GetDC(&textureDc), DD_OK);
    EXPECT_TRUE(BitBlt(textureDc, 0, 0, 16, 16, memory, 0, 0, SRCCOPY));
    // The DC has to be given back before the sprite is drawn, as the texture is busy while it is
    // out.
    EXPECT_EQ(texture->ReleaseDC(textureDc), DD_OK);
    // Straight onto the back buffer too: its DC has no pixels in memory.
    HDC backDc = nullptr;
    ASSERT_EQ(backBuffer->GetDC(&backDc), DD_OK);
    EXPECT_TRUE(BitBlt(backDc, 200, 20, 16, 16, memory, 0, 0, SRCCOPY));
    EXPECT_EQ(backBuffer->ReleaseDC(backDc), DD_OK);
    // The DC goes first, since a bitmap should not be deleted while it is selected into one.
    EXPECT_TRUE(DeleteDC(memory));
    DeleteObject(bitmap);

    device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTFN_POINT);
    device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTFG_POINT);
    D3DXVECTOR3 centre = {100, 100, 0.5f};
    ASSERT_EQ(D3DXDrawSpriteSimple(texture, device, &centre, 1, 1, 0, nullptr, nullptr), S_OK);
    const auto& frame = finish("gdi_texture");
    // 92 stands for the sprite, 16 pixels around (100, 100), and 0 for the copy at (200, 20).
    // Offsets 3 and 12 fall inside the quarters, away from their borders at 8, and the last two
    // probes lie just outside the picture on either side.
    for (int origin : {92, 0}) {
        int x0 = origin ? 92 : 200, y0 = origin ? 92 : 20;
        EXPECT_EQ(frame.pixel(x0 + 3, y0 + 3), 0xFF0000u);
        EXPECT_EQ(frame.pixel(x0 + 12, y0 + 3), 0x00FF00u);
        EXPECT_EQ(frame.pixel(x0 + 3, y0 + 12), 0x0000FFu);
        EXPECT_EQ(frame.pixel(x0 + 12, y0 + 12), 0xFFFFFFu);
        EXPECT_EQ(frame.pixel(x0 - 1, y0), BACKGROUND);
        EXPECT_EQ(frame.pixel(x0 + 16, y0 + 15), BACKGROUND);
    }
    device->SetTexture(0, nullptr);
    texture->Release();
}

TEST_F(DrawingTest, TextLinesLandOnTheBackBufferWhereverDrawn) {
    HDC dc = nullptr;
    ASSERT_EQ(backBuffer->GetDC(&dc), DD_OK);
    // Transparent mode leaves the pixels between the strokes alone, so the background shows
    // through the text.
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 240, 0));
    // The same line twice: the second time it comes from the kept pictures.
    EXPECT_TRUE(TextOutA(dc, 10, 150, "Text", 4));
    EXPECT_TRUE(TextOutA(dc, 10, 200, "Text", 4));
    EXPECT_EQ(backBuffer->ReleaseDC(dc), DD_OK);
    const auto& frame = finish("text");
    // Counts the pixels of exactly the text colour in a box of 70 by 20. Equal counts for both
    // lines show that the repeated one is drawn as fully as the first, without fixing what the
    // letters look like.
    auto greenIn = [&](int top) {
        int count = 0;
        for (int y = top; y < top + 20; ++y)
            for (int x = 10; x < 80; ++x)
                count += frame.pixel(x, y) == 0x00F000;
        return count;
    };
    EXPECT_GT(greenIn(150), 20);
    EXPECT_EQ(greenIn(150), greenIn(200));
    EXPECT_EQ(frame.pixel(9, 160), BACKGROUND);
    EXPECT_EQ(frame.pixel(100, 100), BACKGROUND);
}

} // namespace
