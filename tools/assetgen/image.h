// A picture in memory: straight-alpha colours in [0, 1], rows from the top.
#pragma once

#include <vector>

struct Rgba {
    float r = 0, g = 0, b = 0, a = 1;
};

// Colour from 8-bit channel values.
Rgba rgb(int r, int g, int b, int a = 255);
Rgba mix(Rgba from, Rgba to, float t);
Rgba scaled(Rgba c, float factor);
Rgba withAlpha(Rgba c, float a);
// top composited over bottom.
Rgba over(Rgba top, Rgba bottom);
float clamp01(float v);
float smoothstep(float edge0, float edge1, float v);

class Image {
  public:
    Image(int width, int height, Rgba fill = {});

    int width() const { return width_; }
    int height() const { return height_; }
    Rgba& at(int x, int y) { return pixels_[y * width_ + x]; }
    const Rgba& at(int x, int y) const { return pixels_[y * width_ + x]; }
    // A copy of the part from (x, y) of the given size.
    Image crop(int x, int y, int width, int height) const;

  private:
    int width_;
    int height_;
    std::vector<Rgba> pixels_;
};
