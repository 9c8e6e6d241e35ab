// Textures from DDS files through the kit: the request record, resizing to it, device
// capabilities and files that cannot be read.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/pixel_format.h"
#include "tests/platform/display_fixture.h"

namespace {

void put32(std::vector<uint8_t>& out, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

// An uncompressed 32-bit ARGB DDS file of the given pixels.
std::string writeDds(const std::string& name, uint32_t width, uint32_t height,
                     const std::vector<uint32_t>& argb) {
    // The signature takes 4 bytes and the header 124, so the pixels begin at byte 128; the
    // truncated file below relies on that.
    std::vector<uint8_t> file = {'D', 'D', 'S', ' '};
    put32(file, 124);
    put32(file, 0x1 | 0x2 | 0x4 | 0x1000);
    put32(file, height);
    put32(file, width);
    put32(file, width * 4);
    put32(file, 0);
    put32(file, 0);
    for (int i = 0; i < 11; ++i)
        put32(file, 0);
    // Pixel format block: its own size, flags for RGB with alpha, no four-character code, 32 bits
    // per pixel, then the red, green, blue and alpha masks.
    for (uint32_t value : {32u, 0x41u, 0u, 32u, 0xFF0000u, 0xFF00u, 0xFFu, 0xFF000000u})
        put32(file, value);
    for (uint32_t value : {0x1000u, 0u, 0u, 0u, 0u})
        put32(file, value);
    for (uint32_t pixel : argb)
        put32(file, pixel);
    std::FILE* out = std::fopen(name.c_str(), "wb");
    std::fwrite(file.data(), 1, file.size(), out);
    std::fclose(out);
    return name;
}

// Reads a texture back as 0xAARRGGBB values, converting from the format the surface reports, so
// expected pixels need not follow that format.
std::vector<uint32_t> pixelsOf(IDirectDrawSurface7* texture) {
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof desc;
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_EQ(texture->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_READONLY, nullptr), DD_OK);
    std::vector<uint32_t> argb(size_t(desc.dwWidth) * desc.dwHeight);
    // Rows lie lPitch bytes apart, which can be more than the width takes, while the result is
    // packed without gaps.
    for (DWORD y = 0; y < desc.dwHeight; ++y)
        rowToArgb(desc.ddpfPixelFormat, static_cast<uint8_t*>(desc.lpSurface) + y * desc.lPitch,
                  &argb[size_t(y) * desc.dwWidth], desc.dwWidth);
    texture->Unlock(nullptr);
    return argb;
}

class TextureFromFile : public DisplayFixture {
  protected:
    void SetUp() override {
        DisplayFixture::SetUp();
        ASSERT_EQ(createContext(false), S_OK);
    }

    // Passes the addresses of the fixture's fields, so a call reads the request left by the one
    // before and may write to it.
    HRESULT load(const std::string& name, IDirectDrawSurface7** texture) {
        return D3DXCreateTextureFromFile(device, &flags, &width, &height, &format, nullptr, texture,
                                         &mipMaps, const_cast<LPSTR>(name.c_str()), D3DX_FT_LINEAR);
    }

    // One request record shared by every load, as the world's texture table has it.
    DWORD flags = D3DX_TEXTURE_NOMIPMAP;
    // D3DX_DEFAULT leaves the size to the first file that loads; from then on the record holds
    // real numbers.
    DWORD width = D3DX_DEFAULT;
    DWORD height = D3DX_DEFAULT;
    D3DX_SURFACEFORMAT format = D3DX_SF_A8R8G8B8;
    DWORD mipMaps = 0;
};

TEST_F(TextureFromFile, FirstFileSetsTheRequestLaterOnesAreResizedToIt) {
    const std::vector<uint32_t> picture = {0xFF102030, 0x80405060, 0x00708090, 0xFFA0B0C0,
                                           0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x7FFFFFFF};
    IDirectDrawSurface7* texture = nullptr;
    ASSERT_EQ(load(writeDds("first.dds", 4, 2, picture), &texture), S_OK);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(width, 4u);
    EXPECT_EQ(height, 2u);
    EXPECT_EQ(format, D3DX_SF_A8R8G8B8);
    EXPECT_EQ(flags, D3DX_TEXTURE_NOMIPMAP);
    EXPECT_EQ(pixelsOf(texture), picture);
    texture->Release();

    // The picture is one flat colour, so the result does not depend on how a filter blends 8 by 8
    // pixels into 4 by 2.
    IDirectDrawSurface7* resized = nullptr;
    ASSERT_EQ(load(writeDds("larger.dds", 8, 8, std::vector<uint32_t>(64, 0xFF00FF00)), &resized),
              S_OK);
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof desc;
    resized->GetSurfaceDesc(&desc);
    EXPECT_EQ(desc.dwWidth, 4u);
    EXPECT_EQ(desc.dwHeight, 2u);
    EXPECT_EQ(pixelsOf(resized), std::vector<uint32_t>(8, 0xFF00FF00));
    resized->Release();
}

TEST_F(TextureFromFile, PowerOfTwoDeviceGetsRoundedUpSizes) {
    // SetUp has already made a context, so it is released and made again with the new capabilities
    // in place. Sides then go up to the next power of two: 3 to 4 and 5 to 8.
    releaseContext();
    display_testing::setTextureCaps(D3DPTEXTURECAPS_POW2);
    ASSERT_EQ(createContext(false), S_OK);
    IDirectDrawSurface7* texture = nullptr;
    ASSERT_EQ(load(writeDds("odd.dds", 3, 5, std::vector<uint32_t>(15, 0xFFFFFFFF)), &texture),
              S_OK);
    EXPECT_EQ(width, 4u);
    EXPECT_EQ(height, 8u);
    texture->Release();
}

TEST_F(TextureFromFile, UnreadableFilesGiveNoTexture) {
    std::vector<uint8_t> truncated;
    writeDds("whole.dds", 4, 4, std::vector<uint32_t>(16, 0xFFFFFFFF));
    std::FILE* in = std::fopen("whole.dds", "rb");
    // Keeps the 128 bytes before the pixels and 20 of the 64 pixel bytes, so the header is whole
    // and only the picture is short.
    truncated.resize(128 + 20);
    ASSERT_EQ(std::fread(truncated.data(), 1, truncated.size(), in), truncated.size());
    std::fclose(in);
    std::FILE* out = std::fopen("truncated.dds", "wb");
    std::fwrite(truncated.data(), 1, truncated.size(), out);
    std::fclose(out);
    out = std::fopen("text.dds", "wb");
    std::fputs("not a picture", out);
    std::fclose(out);

    for (const char* name : {"missing.dds", "truncated.dds", "text.dds"}) {
        // A non-null start shows that the failing call itself clears the pointer.
        IDirectDrawSurface7* texture = reinterpret_cast<IDirectDrawSurface7*>(1);
        EXPECT_LT(load(name, &texture), 0) << name;
        EXPECT_EQ(texture, nullptr) << name;
        // A failed load must leave the request at its default, or it would fix the size for files
        // loaded later.
        EXPECT_EQ(width, D3DX_DEFAULT) << name;
    }
}

} // namespace
