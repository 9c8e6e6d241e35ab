// CreateFontA: faces found through fontconfig, opened with SDL_ttf, cached by their
// parameters (the game asks for the same font every frame).
#include "platform/font_face.h"
#include "platform/font_lookup.h"
#include "platform/gdi.h"
#include "platform/gdi_object_registry.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

namespace {

constexpr int DEFAULT_CELL_HEIGHT = 16;
constexpr int MAX_PIXEL_HEIGHT = 1024;
constexpr double MAX_STRETCH = 16.0;

// Owns the opened faces. Entries are not removed before the cache itself is destroyed, so the
// plain FontFace pointers handed out stay good until then.
struct FaceCache {
    std::map<FontRequest, std::unique_ptr<FontFace>> faces;
    bool startedTtf = false;

    ~FaceCache() {
        // The faces close their fonts in their destructors, which must happen before TTF_Quit;
        // left to member destruction, they would close after it.
        faces.clear();
        if (startedTtf)
            TTF_Quit();
    }

    bool startTtf() {
        if (TTF_WasInit())
            return true;
        // Remembers that the library was started here, so that the destructor does not shut down
        // one that other code started.
        startedTtf = TTF_Init() == 0;
        return startedTtf;
    }
};

FaceCache& faceCache() {
    static FaceCache cache;
    return cache;
}

// Sizes the face so its cell (ascent plus descent) is at most height pixels, as GDI reads
// a positive height.
void fitCellHeight(TTF_Font* font, int height) {
    // A first guess by proportion, which needs the font already open at size height: if 20 pixels
    // of em give a cell of 24, the guess is 400 / 24 = 16. The loops below correct it, since cell
    // heights do not scale exactly.
    int size = std::max(1, height * height / std::max(1, TTF_FontHeight(font)));
    TTF_SetFontSize(font, size);
    while (size > 1 && TTF_FontHeight(font) > height)
        TTF_SetFontSize(font, --size);
    // Tries one size more until the cell is too tall, which leaves the font one step too large;
    // the call after the loop sets the last size that fitted. Size 1 is the floor even if its cell
    // is taller than height.
    while (true) {
        TTF_SetFontSize(font, size + 1);
        if (TTF_FontHeight(font) > height)
            break;
        ++size;
    }
    TTF_SetFontSize(font, size);
}

// The average width of the face's characters: the advances of the lowercase letters and the
// space weighted by how often they occur in text.
double averageCharWidth(TTF_Font* font) {
    // In order a to z, then the space at index 26.
    static const int weights[27] = {64, 14, 27, 35, 100, 20, 14, 42, 63, 3, 6,  35, 20, 56,
                                    56, 17, 4,  49, 56,  71, 31, 10, 18, 3, 18, 2,  166};
    double sum = 0, total = 0;
    for (int i = 0; i < 27; ++i) {
        int advance = 0;
        uint32_t ch = i < 26 ? uint32_t('a' + i) : uint32_t(' ');
        // A character without metrics is left out of both sums, so it does not pull the average
        // down. If none has metrics the result is 0, and openFace then leaves the stretch alone.
        if (TTF_GlyphMetrics32(font, ch, nullptr, nullptr, nullptr, nullptr, &advance) == 0) {
            sum += double(advance) * weights[i];
            total += weights[i];
        }
    }
    return total > 0 ? sum / total : 0;
}

std::unique_ptr<FontFace> openFace(int height, int width, int weight, bool italic, bool underline,
                                   bool strikeOut, unsigned pitchAndFamily, const char* faceName) {
    FontFile file;
    if (!faceCache().startTtf() || !findFontFile(faceName, weight, italic, pitchAndFamily, file))
        return nullptr;
    // Widened before std::abs, because the lowest int has no positive counterpart.
    int64_t pixels = height == 0 ? DEFAULT_CELL_HEIGHT : std::abs(int64_t(height));
    pixels = std::min<int64_t>(pixels, MAX_PIXEL_HEIGHT);
    // A negative height is the character height, which is the face's em size.
    TTF_Font* font = TTF_OpenFontIndex(file.path.c_str(), int(pixels), file.index);
    if (!font)
        return nullptr;
    auto face = std::make_unique<FontFace>();
    face->font = font;
    face->family = file.family;
    face->path = file.path;
    if (height >= 0)
        fitCellHeight(font, int(pixels));
    int style = TTF_STYLE_NORMAL;
    // Weights from 600 up count as bold. The style is added only to a face that is not bold
    // itself, which would otherwise be thickened twice; italic works the same way below.
    if (weight >= FW_BOLD - 100 && !file.bold)
        style |= TTF_STYLE_BOLD;
    if (italic && !file.italic)
        style |= TTF_STYLE_ITALIC;
    if (underline)
        style |= TTF_STYLE_UNDERLINE;
    if (strikeOut)
        style |= TTF_STYLE_STRIKETHROUGH;
    TTF_SetFontStyle(font, style);
    // Measured after the size and style are set, since both can change the advances.
    double natural = averageCharWidth(font);
    // The width asked for is an average character width: 12 against a natural 8 gives a stretch of
    // 1.5.
    if (width > 0 && natural > 0)
        face->stretch = std::clamp(width / natural, 1.0 / MAX_STRETCH, MAX_STRETCH);
    return face;
}

// Each parameter is part of the key, even those openFace does not take, such as charSet and
// quality; requests differing only there open separate faces. A null name and an empty one share a
// key.
const FontFace* cachedFace(int height, int width, int escapement, int orientation, int weight,
                           DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet,
                           DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                           DWORD pitchAndFamily, LPCSTR faceName) {
    FontRequest request{height,         width,
                        escapement,     orientation,
                        weight,         italic,
                        underline,      strikeOut,
                        charSet,        outPrecision,
                        clipPrecision,  quality,
                        pitchAndFamily, faceName ? faceName : ""};
    auto& faces = faceCache().faces;
    auto found = faces.find(request);
    if (found == faces.end()) {
        std::unique_ptr<FontFace> face =
            openFace(height, width, weight, italic, underline, strikeOut, pitchAndFamily, faceName);
        // Kept with the face so that scaledFontFace can ask for the same font at another size.
        if (face)
            face->request = request;
        // A null face is stored too, so a request that failed is not searched for again.
        found = faces.emplace(std::move(request), std::move(face)).first;
    }
    return found->second.get();
}

} // namespace

FontFace::~FontFace() {
    if (font)
        TTF_CloseFont(font);
}

// Each call makes a new font object, while equal requests share one face. The face belongs to the
// cache and outlasts the handle.
HFONT WINAPI CreateFontA(int height, int width, int escapement, int orientation, int weight,
                         DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet,
                         DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                         DWORD pitchAndFamily, LPCSTR faceName) {
    const FontFace* face =
        cachedFace(height, width, escapement, orientation, weight, italic, underline, strikeOut,
                   charSet, outPrecision, clipPrecision, quality, pitchAndFamily, faceName);
    if (!face)
        return nullptr;
    auto font = std::make_unique<GdiFont>();
    font->face = face;
    return static_cast<HFONT>(adoptGdiObject(std::move(font)));
}

// The stock system font gives null, being a plain GdiObject and not a GdiFont.
const FontFace* fontFaceOf(HGDIOBJ font) {
    const GdiFont* live = liveGdiObjectOf<GdiFont>(font);
    return live ? live->face : nullptr;
}

const FontFace* defaultFontFace() {
    return cachedFace(DEFAULT_CELL_HEIGHT, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET,
                      OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                      VARIABLE_PITCH | FF_SWISS, "DejaVu Sans");
}

const FontFace* scaledFontFace(const FontFace& face, double scale) {
    const FontRequest& r = face.request;
    auto scaled = [scale](int value) { return int(std::lround(value * scale)); };
    // A height of 0 is replaced first, as scaling would leave it 0 and select the default size
    // again: at scale 2 it becomes 32. The sign survives scaling, so -12 at 1.5 gives -18, still a
    // character height.
    int height = r.height == 0 ? DEFAULT_CELL_HEIGHT : r.height;
    return cachedFace(scaled(height), scaled(r.width), r.escapement, r.orientation, r.weight,
                      r.italic, r.underline, r.strikeOut, r.charSet, r.outPrecision,
                      r.clipPrecision, r.quality, r.pitchAndFamily,
                      r.faceName.empty() ? nullptr : r.faceName.c_str());
}
