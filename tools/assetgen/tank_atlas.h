// The tank texture: one 256 by 256 picture whose regions the tank parts' texture coordinates
// address (turret, barrel, hull and fenders, track sides and the tread band).
#pragma once

#include "image.h"

#include <cstdint>

struct Livery {
    Rgba base;       // the main paint
    Rgba camouflage; // the blotches over it
    Rgba marking;    // the turret number and the recognition stripes
    const char* number;
    uint32_t seed;
};

Livery firstTankLivery();
Livery secondTankLivery();

Image paintTankAtlas(const Livery& livery);
// The same tank burnt out.
Image wreckTankAtlas(const Image& atlas, uint32_t seed);

// The tread band's rectangle in the atlas, in pixels. Its pattern repeats every link.
const int TREAD_LEFT = 0, TREAD_RIGHT = 96, TREAD_TOP = 224, TREAD_BOTTOM = 256;
const int TREAD_LINK_PIXELS = 8;
