#include "platform/font_lookup.h"

#include "platform/gdi.h"

#include <cstdlib>
#include <fontconfig/fontconfig.h>
#include <memory>
#include <sys/stat.h>
#include <vector>

namespace {

using Pattern = std::unique_ptr<FcPattern, void (*)(FcPattern*)>;

// fontconfig from the first lookup to the end of the program, then shut down so that the
// configuration it read is freed.
struct FontconfigSession {
    bool started = FcInit();
    ~FontconfigSession() {
        if (started)
            FcFini();
    }
};

bool startFontconfig() {
    static FontconfigSession session;
    return session.started;
}

// fontconfig's generic families standing in for each GDI family, most fitting first.
std::vector<const char*> genericFamilies(unsigned pitchAndFamily) {
    if ((pitchAndFamily & 0x0F) == FIXED_PITCH)
        return {"monospace"};
    switch (pitchAndFamily & 0xF0) {
    case FF_DECORATIVE:
        return {"fantasy", "cursive", "sans-serif"};
    case FF_SCRIPT:
        return {"cursive", "sans-serif"};
    case FF_ROMAN:
        return {"serif"};
    case FF_MODERN:
        return {"monospace"};
    default:
        return {"sans-serif"};
    }
}

Pattern bestMatch(const char* family, int weight, bool italic) {
    Pattern pattern(FcPatternCreate(), FcPatternDestroy);
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, FcWeightFromOpenType(weight ? weight : 400));
    FcPatternAddInteger(pattern.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result;
    return Pattern(FcFontMatch(nullptr, pattern.get(), &result), FcPatternDestroy);
}

std::string firstFamily(const FcPattern* font) {
    FcChar8* family = nullptr;
    if (FcPatternGetString(font, FC_FAMILY, 0, &family) != FcResultMatch)
        return {};
    return reinterpret_cast<const char*>(family);
}

bool hasFamily(const FcPattern* font, const char* name) {
    FcChar8* family = nullptr;
    for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &family) == FcResultMatch; ++i)
        if (FcStrCmpIgnoreCase(family, reinterpret_cast<const FcChar8*>(name)) == 0)
            return true;
    return false;
}

// Texts come in code page 1250: a substitute face must have the Czech letters (a generic
// family may stand for symbols only, such as a dingbats face).
bool hasCzechLetters(const FcPattern* font) {
    FcLangSet* languages = nullptr;
    return FcPatternGetLangSet(font, FC_LANG, 0, &languages) == FcResultMatch &&
           FcLangSetHasLang(languages, reinterpret_cast<const FcChar8*>("cs")) !=
               FcLangDifferentLang;
}

bool describe(const FcPattern* font, FontFile& out) {
    FcChar8* path = nullptr;
    if (FcPatternGetString(font, FC_FILE, 0, &path) != FcResultMatch)
        return false;
    int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(font, FC_INDEX, 0, &index);
    FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(font, FC_SLANT, 0, &slant);
    out.path = reinterpret_cast<const char*>(path);
    out.index = index;
    out.family = firstFamily(font);
    out.bold = weight >= FC_WEIGHT_DEMIBOLD;
    out.italic = slant != FC_SLANT_ROMAN;
    return true;
}

bool isRegularFile(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// The sans face the program's own packages install (DejaVu), for when fontconfig finds no
// face at all (an empty or broken configuration): looked for in the XDG data directories.
bool findInstalledSans(int weight, FontFile& out) {
    const char* dataDirectories = std::getenv("XDG_DATA_DIRS");
    std::string directories = dataDirectories && *dataDirectories
                                  ? std::string(dataDirectories) + ":/usr/share"
                                  : "/usr/local/share:/usr/share";
    const char* const names[] = {"DejaVuSans-Bold.ttf", "DejaVuSans.ttf"};
    for (int face = weight >= FW_BOLD - 100 ? 0 : 1; face < 2; ++face) {
        for (size_t start = 0; start <= directories.size();) {
            size_t end = directories.find(':', start);
            if (end == std::string::npos)
                end = directories.size();
            std::string directory = directories.substr(start, end - start);
            start = end + 1;
            if (directory.empty())
                continue;
            std::string path = directory + "/fonts/truetype/dejavu/" + names[face];
            if (isRegularFile(path)) {
                out = {path, 0, "DejaVu Sans", face == 0, false};
                return true;
            }
        }
    }
    return false;
}

bool findThroughFontconfig(const char* faceName, int weight, bool italic, unsigned pitchAndFamily,
                           FontFile& out) {
    if (!startFontconfig())
        return false;
    if (faceName && *faceName) {
        Pattern named = bestMatch(faceName, weight, italic);
        if (named && hasFamily(named.get(), faceName))
            return describe(named.get(), out);
    }
    // A generic family counts only when it has a face of its own, not the catch-all one
    // fontconfig gives to any family it does not know.
    Pattern catchAll = bestMatch("sans-serif", weight, italic);
    std::string catchAllFamily = catchAll ? firstFamily(catchAll.get()) : std::string();
    for (const char* generic : genericFamilies(pitchAndFamily)) {
        Pattern font = bestMatch(generic, weight, italic);
        if (font && firstFamily(font.get()) != catchAllFamily && hasCzechLetters(font.get()))
            return describe(font.get(), out);
    }
    return catchAll && describe(catchAll.get(), out);
}

} // namespace

bool findFontFile(const char* faceName, int weight, bool italic, unsigned pitchAndFamily,
                  FontFile& out) {
    return findThroughFontconfig(faceName, weight, italic, pitchAndFamily, out) ||
           findInstalledSans(weight, out);
}
