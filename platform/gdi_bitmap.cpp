// Bitmaps: loading BMP files, describing and deleting GDI objects.
#include "platform/decoded_image.h"
#include "platform/gdi.h"
#include "platform/gdi_object_registry.h"

#include <cstring>

namespace {

// The largest BMP file a picture of the largest side could take: 32-bit rows, the largest
// header, bit fields and palette.
constexpr size_t MAX_BMP_FILE =
    size_t(MAX_IMAGE_SIDE) * MAX_IMAGE_SIDE * 4 + 14 + 124 + 16 + 256 * 4;

} // namespace

HANDLE WINAPI LoadImageA(HINSTANCE, LPCSTR name, UINT type, int width, int height, UINT flags) {
    // The program's resources carry no bitmaps: only files can be loaded.
    if (type != IMAGE_BITMAP || !(flags & LR_LOADFROMFILE) || !name)
        return nullptr;
    std::vector<uint8_t> data;
    DecodedImage image;
    if (!readWholeFile(name, data, MAX_BMP_FILE) || !decodeBmp(data.data(), data.size(), image))
        return nullptr;
    if (width > 0 || height > 0)
        image = resizeImage(image, width > 0 ? uint32_t(width) : image.width,
                            height > 0 ? uint32_t(height) : image.height, false);
    auto bitmap = std::make_unique<GdiBitmap>();
    bitmap->width = int(image.width);
    bitmap->height = int(image.height);
    bitmap->pixels = std::move(image.pixels);
    for (uint32_t& pixel : bitmap->pixels)
        pixel |= 0xFF000000u;
    return adoptGdiObject(std::move(bitmap));
}

int WINAPI GetObjectA(HGDIOBJ object, int size, LPVOID out) {
    GdiBitmap* bitmap = liveGdiObjectOf<GdiBitmap>(object);
    if (!bitmap)
        return 0;
    if (!out)
        return int(sizeof(BITMAP));
    if (size < int(sizeof(BITMAP)))
        return 0;
    BITMAP description{};
    description.bmType = 0;
    description.bmWidth = bitmap->width;
    description.bmHeight = bitmap->height;
    description.bmWidthBytes = bitmap->width * 4;
    description.bmPlanes = 1;
    description.bmBitsPixel = 32;
    description.bmBits = bitmap->pixels.data();
    std::memcpy(out, &description, sizeof description);
    return int(sizeof(BITMAP));
}

BOOL WINAPI DeleteObject(HGDIOBJ object) {
    return deleteGdiObject(object) ? TRUE : FALSE;
}
