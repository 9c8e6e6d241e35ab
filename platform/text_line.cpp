/*
 * Draws a line of text in two passes. SDL_ttf first renders it in white, so the alpha channel
 * alone carries the glyph shapes, and that coverage is widened or narrowed by the face's stretch
 * factor. The second pass turns coverage into the caller's colour, either blended over white or
 * kept as transparency. A failed step in SDL gives a null result and no partial bitmap.
 */
#include "platform/text_line.h"

#include "platform/decoded_image.h"

#include <cmath>

namespace {

// The glyph coverage of the line, stretched as the face asks, in the alpha of white pixels.
bool renderCoverage(const FontFace& face, const std::string& utf8, DecodedImage& out) {
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(face.font, utf8.c_str(), {255, 255, 255, 255});
    if (!rendered)
        return false;
    // Fixes the pixel layout, so that alpha sits in the top byte, where the masks and shifts below
    // look for it.
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(rendered);
    if (!surface)
        return false;
    DecodedImage coverage;
    coverage.width = uint32_t(surface->w);
    coverage.height = uint32_t(surface->h);
    coverage.pixels.resize(size_t(surface->w) * surface->h);
    for (int y = 0; y < surface->h; ++y) {
        // Rows are found by pitch in bytes, because SDL may pad a row beyond its visible pixels.
        const auto* row = reinterpret_cast<const uint32_t*>(
            static_cast<const uint8_t*>(surface->pixels) + size_t(y) * surface->pitch);
        for (int x = 0; x < surface->w; ++x)
            coverage.pixels[size_t(y) * surface->w + x] = (row[x] & 0xFF000000u) | 0xFFFFFFu;
    }
    SDL_FreeSurface(surface);
    if (face.stretch != 1.0) {
        // Rounds to the nearest pixel but keeps at least one: 101 wide at 0.5 gives 51, and 3 wide
        // at 0.1 gives 1, not 0.
        auto width = uint32_t(std::max(1.0, std::round(coverage.width * face.stretch)));
        coverage = resizeImage(coverage, width, coverage.height, true);
    }
    out = std::move(coverage);
    return true;
}

// Adding 127 before dividing rounds to nearest. Ink 0 on paper 255 at alpha 128 gives 32512 / 255
// = 127; alpha 0 returns the paper exactly and 255 the ink.
uint32_t mix(uint32_t ink, uint32_t paper, uint32_t alpha) {
    return (ink * alpha + paper * (255 - alpha) + 127) / 255;
}

} // namespace

std::unique_ptr<GdiBitmap> renderTextLine(const FontFace& face, const std::string& utf8,
                                          COLORREF color, bool opaque) {
    DecodedImage coverage;
    if (!face.font || !renderCoverage(face, utf8, coverage))
        return nullptr;
    uint32_t r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
    auto line = std::make_unique<GdiBitmap>();
    line->width = int(coverage.width);
    line->height = int(coverage.height);
    line->pixels.resize(coverage.pixels.size());
    for (size_t i = 0; i < coverage.pixels.size(); ++i) {
        uint32_t alpha = coverage.pixels[i] >> 24;
        // The transparent form leaves the colour unmultiplied by alpha, so whoever draws it must
        // do the blending.
        if (opaque)
            line->pixels[i] = 0xFF000000u | mix(r, 255, alpha) << 16 | mix(g, 255, alpha) << 8 |
                              mix(b, 255, alpha);
        else
            line->pixels[i] = alpha << 24 | r << 16 | g << 8 | b;
    }
    return line;
}
