// Small draws that share their states are held back and drawn together: whatever comes between
// two of them must see the first one drawn as it was, with the matrices, texture pixels and
// back buffer of its own moment.
#include "platform/pixel_format.h"
#include "tests/platform/display_fixture.h"

namespace {

// Kept without alpha, the form in which frame pixels are compared; the clear in SetUp adds
// 0xFF000000. Its full blue has to survive under the added red squares, which shows that they were
// blended and not copied.
constexpr uint32_t BACKGROUND = 0x0000FF;

// Row-vector layout, as Direct3D has it: the offsets stand in the fourth row, and zero offsets
// give the identity.
D3DMATRIX translation(float x, float y, float z) {
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1;
    m._41 = x;
    m._42 = y;
    m._43 = z;
    return m;
}

// SetUp opens a scene that stays open until the test calls finish, so whatever a test does between
// its draws happens inside that one scene.
class HeldDrawsTest : public DisplayFixture {
  protected:
    void SetUp() override {
        DisplayFixture::SetUp();
        ASSERT_EQ(createContext(false), S_OK);
        // With all three matrices at identity, world units are clip coordinates, so worldSquare's
        // corners can be read straight on the [-1, 1] screen.
        D3DMATRIX identity = translation(0, 0, 0);
        for (auto type :
             {D3DTRANSFORMSTATE_PROJECTION, D3DTRANSFORMSTATE_VIEW, D3DTRANSFORMSTATE_WORLD})
            device->SetTransform(type, &identity);
        device->SetRenderState(D3DRENDERSTATE_LIGHTING, FALSE);
        device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000 | BACKGROUND, 1,
                      0);
        ASSERT_EQ(device->BeginScene(), D3D_OK);
    }

    void TearDown() override {
        // Unbinding and releasing come before the base TearDown because they still use the device
        // and its surfaces.
        device->SetTexture(0, nullptr);
        for (IDirectDrawSurface7* texture : textures_)
            texture->Release();
        DisplayFixture::TearDown();
    }

    const display_testing::Frame& finish(const std::string& name) {
        // An EXPECT, because a failed ASSERT returns without a value and cannot stand in a
        // function that has to return one.
        EXPECT_EQ(device->EndScene(), D3D_OK);
        return presentFrame(name);
    }

    // A one-texel texture of the colour; released by the fixture unless given up.
    IDirectDrawSurface7* texture(uint32_t argb) {
        DDSURFACEDESC2 desc{};
        desc.dwSize = sizeof desc;
        desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
        desc.dwWidth = desc.dwHeight = 1;
        // One 32-bit ARGB value per texel, so fill can store the colour as it is.
        desc.ddpfPixelFormat = FORMAT_A8R8G8B8;
        desc.ddsCaps.dwCaps = DDSCAPS_TEXTURE;
        IDirectDrawSurface7* made = nullptr;
        EXPECT_EQ(directDraw->CreateSurface(&desc, &made, nullptr), DD_OK);
        if (made) {
            fill(made, argb);
            textures_.push_back(made);
        }
        return made;
    }

    // Writes the first texel and no other, which is the whole of a one-texel texture. A failed
    // lock ends this helper but not the test that called it.
    static void fill(IDirectDrawSurface7* surface, uint32_t argb) {
        DDSURFACEDESC2 desc{};
        desc.dwSize = sizeof desc;
        ASSERT_EQ(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
        *static_cast<uint32_t*>(desc.lpSurface) = argb;
        surface->Unlock(nullptr);
    }

    // A square of back-buffer pixels from (left, top), side 20.
    void screenSquare(float left, float top, D3DCOLOR colour) {
        // These vertices are already in screen space, so the matrices do not move them. With left
        // = 10 the square covers pixels 10 to 29.
        D3DTLVERTEX quad[4] = {{left, top, 0.5f, 1, colour, 0, 0, 0},
                               {left + 20, top, 0.5f, 1, colour, 0, 1, 0},
                               {left + 20, top + 20, 0.5f, 1, colour, 0, 1, 1},
                               {left, top + 20, 0.5f, 1, colour, 0, 0, 1}};
        ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLEFAN, D3DFVF_TLVERTEX, quad, 4, 0), D3D_OK);
    }

    void screenSquare(float left, float top, D3DCOLOR colour, D3DCOLOR specular) {
        D3DTLVERTEX quad[4] = {{left, top, 0.5f, 1, colour, specular, 0, 0},
                               {left + 20, top, 0.5f, 1, colour, specular, 1, 0},
                               {left + 20, top + 20, 0.5f, 1, colour, specular, 1, 1},
                               {left, top + 20, 0.5f, 1, colour, specular, 0, 1}};
        ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLEFAN, D3DFVF_TLVERTEX, quad, 4, 0), D3D_OK);
    }

    // The same square in world units around the origin, placed by the world matrix.
    void worldSquare(D3DCOLOR colour) {
        // Half a side of 0.1 makes the square 32 by 24 pixels on a 320 by 240 back buffer.
        D3DLVERTEX quad[4] = {{-0.1f, 0.1f, 0.5f, 0, colour, 0, 0, 0},
                              {0.1f, 0.1f, 0.5f, 0, colour, 0, 1, 0},
                              {0.1f, -0.1f, 0.5f, 0, colour, 0, 1, 1},
                              {-0.1f, -0.1f, 0.5f, 0, colour, 0, 0, 1}};
        ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLEFAN, D3DFVF_LVERTEX, quad, 4, 0), D3D_OK);
    }

    // Each entry stands for one reference that TearDown releases; a test that releases a texture
    // itself must take it out first.
    std::vector<IDirectDrawSurface7*> textures_;
};

TEST_F(HeldDrawsTest, ParticlePatternDrawsEverySquareInOrder) {
    device->SetTexture(0, nullptr);
    // As the particles do: five states set, one draw, three set back, for each square.
    for (int i = 0; i < 3; ++i) {
        device->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, FALSE);
        device->SetRenderState(D3DRENDERSTATE_LIGHTING, FALSE);
        device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
        device->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE);
        // Full source alpha and a destination factor of one make each square add 0x40 of red. They
        // start at x = 10, 15 and 20 and are 20 wide, so pixel 12 lies in one square, 17 in two,
        // 25 in three and 32 in the last two.
        screenSquare(float(10 + 5 * i), 10, 0xFF400000);
        // The square may still be held when these states change. Drawn with blending off, it would
        // replace the blue background and show 0x400000.
        device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, FALSE);
        device->SetRenderState(D3DRENDERSTATE_LIGHTING, TRUE);
        device->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, TRUE);
    }
    // Then a draw of other states covers part of them.
    screenSquare(35, 10, 0xFF00FF00);
    const auto& frame = finish("held_particles");
    EXPECT_EQ(frame.pixel(12, 20), 0x4000FFu);
    EXPECT_EQ(frame.pixel(17, 20), 0x8000FFu);
    EXPECT_EQ(frame.pixel(25, 20), 0xC000FFu);
    EXPECT_EQ(frame.pixel(32, 20), 0x8000FFu);
    // Inside both the third red square and the green one. In the wrong order the red would be
    // added on top and give 0x40FF00.
    EXPECT_EQ(frame.pixel(37, 20), 0x00FF00u);
}

// With specular on, each square adds its own specular colour, whether its neighbours in the
// held run have one or not; black ones add nothing.
TEST_F(HeldDrawsTest, EachSquareAddsItsOwnSpecularColour) {
    device->SetTexture(0, nullptr);
    device->SetRenderState(D3DRENDERSTATE_SPECULARENABLE, TRUE);
    struct Square {
        D3DCOLOR specular;
        uint32_t shown;
    };
    // The first and third differ in the alpha byte of a black specular colour, which must not
    // show. In the second, 0x400000 plus 0x002000 gives 0x402000.
    const Square squares[] = {{0xFF000000, 0x400000},
                              {0xFF002000, 0x402000},
                              {0x00000000, 0x400000},
                              {0xFF000030, 0x400030}};
    for (size_t i = 0; i < std::size(squares); ++i)
        screenSquare(float(10 + 30 * i), 10, 0xFF400000, squares[i].specular);
    const auto& frame = finish("held_specular");
    for (size_t i = 0; i < std::size(squares); ++i)
        EXPECT_EQ(frame.pixel(int(20 + 30 * i), 20), squares[i].shown) << "square " << i;
}

TEST_F(HeldDrawsTest, WorldMatrixChangeKeepsEachSquareWhereItWasDrawn) {
    device->SetTexture(0, nullptr);
    for (float x : {-0.5f, 0.5f}) {
        D3DMATRIX world = translation(x, 0, 0);
        // If both squares were drawn with the last matrix, they would land together around x = 240
        // and leave pixel 80 blue.
        device->SetTransform(D3DTRANSFORMSTATE_WORLD, &world);
        worldSquare(0xFFFF0000);
    }
    const auto& frame = finish("held_world_matrix");
    // x = -0.5 and 0.5 of the 320 by 240 back buffer's [-1, 1].
    EXPECT_EQ(frame.pixel(80, 120), 0xFF0000u);
    EXPECT_EQ(frame.pixel(240, 120), 0xFF0000u);
    EXPECT_EQ(frame.pixel(160, 120), BACKGROUND);
}

TEST_F(HeldDrawsTest, TexturePixelsChangedBetweenDrawsShowBothVersions) {
    IDirectDrawSurface7* picture = texture(0xFFFFFFFF);
    device->SetTexture(0, picture);
    screenSquare(10, 10, 0xFFFFFFFF);
    // The surface changes in place while it stays bound, so no SetTexture call separates the two
    // draws.
    fill(picture, 0xFFFF0000);
    screenSquare(40, 10, 0xFFFFFFFF);
    const auto& frame = finish("held_texture_change");
    EXPECT_EQ(frame.pixel(20, 20), 0xFFFFFFu);
    EXPECT_EQ(frame.pixel(50, 20), 0xFF0000u);
}

TEST_F(HeldDrawsTest, TextureReleasedAfterItsDrawStillShowsInIt) {
    IDirectDrawSurface7* green = texture(0xFF00FF00);
    device->SetTexture(0, green);
    screenSquare(10, 10, 0xFFFFFFFF);
    // The new texture goes to the end of textures_, so green is still the first entry, the one
    // erased below.
    device->SetTexture(0, texture(0xFFFF0000));
    textures_.erase(textures_.begin());
    green->Release();
    screenSquare(40, 10, 0xFFFFFFFF);
    const auto& frame = finish("held_texture_release");
    EXPECT_EQ(frame.pixel(20, 20), 0x00FF00u);
    EXPECT_EQ(frame.pixel(50, 20), 0xFF0000u);
}

TEST_F(HeldDrawsTest, ClearAfterADrawClearsIt) {
    device->SetTexture(0, nullptr);
    screenSquare(10, 10, 0xFFFF0000);
    // Ends at x = 25, inside the square that spans 10 to 29: pixel 15 is cleared and pixel 27 is
    // not.
    D3DRECT left = {0, 0, 25, 40};
    device->Clear(1, &left, D3DCLEAR_TARGET, 0xFF00FF00, 1, 0);
    screenSquare(10, 10, 0xFFFF0000);
    screenSquare(40, 10, 0xFFFF0000);
    // A square held past this clear would leave pixel 15 red.
    device->Clear(1, &left, D3DCLEAR_TARGET, 0xFF00FF00, 1, 0);
    const auto& frame = finish("held_clear");
    EXPECT_EQ(frame.pixel(15, 20), 0x00FF00u);
    EXPECT_EQ(frame.pixel(27, 20), 0xFF0000u);
    EXPECT_EQ(frame.pixel(50, 20), 0xFF0000u);
}

TEST_F(HeldDrawsTest, LockedBackBufferHoldsTheDrawsBeforeIt) {
    device->SetTexture(0, nullptr);
    screenSquare(10, 10, 0xFFFF0000);
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof desc;
    // The scene is still open here, so a held square has to reach the back buffer before its
    // memory is handed out.
    ASSERT_EQ(backBuffer->Lock(nullptr, &desc, DDLOCK_READONLY, nullptr), DD_OK);
    std::vector<uint32_t> row(desc.dwWidth);
    // Row 20 crosses the square, which spans rows 10 to 29. Rows lie lPitch bytes apart, which can
    // be more than their pixels take up.
    rowToArgb(desc.ddpfPixelFormat, static_cast<uint8_t*>(desc.lpSurface) + 20 * desc.lPitch,
              row.data(), desc.dwWidth);
    backBuffer->Unlock(nullptr);
    EXPECT_EQ(row[15] & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(row[50] & 0xFFFFFF, BACKGROUND);
    finish("held_lock");
}

} // namespace
