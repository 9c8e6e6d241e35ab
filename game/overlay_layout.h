// Where the overlay's texts and sprites go in a picture of any size. They are laid out for the
// 800 by 600 picture; in a window whose picture follows its size, the control panel in the
// top-left corner keeps its shape with everything written on it, scaled by the smaller of the
// picture's two ratios to 800 by 600, and a text elsewhere (a notice, the score) keeps its
// place relative to the picture, at the panel's scale.
#pragma once

#include "platform/ddraw.h"
#include "platform/win32_types.h"

struct OverlayLayout {
    float ratioX = 1;
    float ratioY = 1;
    float scale = 1;

    static OverlayLayout forPicture(int width, int height);
    // The layout for the surface's size; as laid out when the size cannot be told.
    static OverlayLayout forSurface(IDirectDrawSurface7* surface);

    bool asLaidOut() const { return ratioX == 1 && ratioY == 1; }
    // A point laid out at (x, y): on the panel when it lies there, else in the picture.
    POINT place(int x, int y) const;
    // A length on the panel (a sprite's side, a font's height).
    int size(int pixels) const;
};
