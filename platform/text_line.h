// Inside the layer: one line of text rendered into a picture, as TextOutA draws it.
#pragma once

#include <memory>
#include <string>

#include "platform/font_face.h"
#include "platform/gdi.h"

// The line in the text colour with the glyph coverage in alpha; opaque: over the white
// background filling the line's cell. Null when the face cannot render the text.
std::unique_ptr<GdiBitmap> renderTextLine(const FontFace& face, const std::string& utf8,
                                          COLORREF color, bool opaque);
