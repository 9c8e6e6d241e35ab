// Painting with shaders: every pixel takes the average of its colour at several points inside
// it, so edges come out smooth whatever the shape.
#pragma once

#include "image.h"

#include <functional>

// Colour at a point of the picture, in pixels: x to the right, y down, pixel centres at
// half-integers.
using PixelShader = std::function<Rgba(float x, float y)>;

// Composites the shader over the pixels x0 <= x < x1, y0 <= y < y1, with samples × samples
// points per pixel.
void paintArea(Image& image, int x0, int y0, int x1, int y1, const PixelShader& shader,
               int samples = 4);

// Values carried by a triangle's corners and interpolated across it, as a renderer interpolates
// texture coordinates.
struct Attributes {
    float v[5] = {};
};

struct Corner {
    float x, y;
    Attributes attributes;
};

using AttributeShader = std::function<Rgba(const Attributes&)>;

// Composites the shader over the part of each pixel that the triangle covers.
void paintTriangle(Image& image, const Corner& a, const Corner& b, const Corner& c,
                   const AttributeShader& shader, int samples = 4);

// Sets every pixel whose centre lies within margin pixels of the triangle (inside or out) to the
// shader's colour there, the attributes extrapolated beyond the edges. Painted before the
// triangles themselves, this gives linear filtering at a face's border the face's own colours.
void bleedTriangle(Image& image, const Corner& a, const Corner& b, const Corner& c,
                   const AttributeShader& shader, float margin);
