// Inside the layer: choosing a font file for a GDI font request through fontconfig.
#pragma once

#include <string>

struct FontFile {
    std::string path;
    int index = 0;
    std::string family;
    bool bold = false;   // the face itself is bold, so no emboldening is needed
    bool italic = false; // the face itself is slanted
};

// The face named faceName when it is installed; otherwise, as GDI substitutes, a face of
// the family asked for in pitchAndFamily (decorative, script, roman, swiss, modern), and
// failing that a sans face. When fontconfig finds none at all, the DejaVu Sans file the
// program's packages install. False only when there is none either.
bool findFontFile(const char* faceName, int weight, bool italic, unsigned pitchAndFamily,
                  FontFile& out);
