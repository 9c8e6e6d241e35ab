// Inside the layer: the faces behind GDI fonts. A face is opened once per set of font
// parameters and kept for the life of the program; each font handle only points at one.
#pragma once

#include <compare>
#include <string>

#include <SDL_ttf.h>

#include "platform/gdi_object.h"

// The parameters a face was opened for, as CreateFontA takes them; the key of the face cache.
struct FontRequest {
    int height = 0, width = 0, escapement = 0, orientation = 0, weight = 0;
    DWORD italic = 0, underline = 0, strikeOut = 0, charSet = 0, outPrecision = 0,
          clipPrecision = 0, quality = 0, pitchAndFamily = 0;
    std::string faceName;
    auto operator<=>(const FontRequest&) const = default;
};

struct FontFace {
    TTF_Font* font = nullptr;
    FontRequest request;
    // Horizontal scale of the rendered glyphs: the width asked for over the face's own.
    double stretch = 1.0;
    std::string family;
    std::string path;

    FontFace() = default;
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;
    ~FontFace();
};

struct GdiFont : GdiObject {
    const FontFace* face = nullptr;
};

// The face of a live font handle, or null.
const FontFace* fontFaceOf(HGDIOBJ font);
// The font a device context has until another is selected: a bold sans face with cells
// 16 pixels tall, as GDI's system font.
const FontFace* defaultFontFace();
// The same face with its cell and width scaled, for text shown enlarged; null when it cannot
// be opened.
const FontFace* scaledFontFace(const FontFace& face, double scale);
