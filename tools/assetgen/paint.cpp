/*
 * Runs colour functions over rectangles and triangles and composites the results into an image.
 * paintArea and paintTriangle average a grid of samples in each pixel, which softens edges, while
 * bleedTriangle takes one sample and also fills a margin around the triangle. Triangles pass their
 * shader five attributes blended from the corners by barycentric weights. All three draw over what
 * the image already holds, so the order of calls decides what ends up on top.
 */
#include "paint.h"

#include <algorithm>
#include <cmath>

void paintArea(Image& image, int x0, int y0, int x1, int y1, const PixelShader& shader,
               int samples) {
    // Clips the rectangle to the image, because at() checks no bounds.
    x0 = std::max(x0, 0), y0 = std::max(y0, 0);
    x1 = std::min(x1, image.width()), y1 = std::min(y1, image.height());
    float weight = 1.0f / (samples * samples);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < samples; ++sy) {
                for (int sx = 0; sx < samples; ++sx) {
                    Rgba c = shader(x + (sx + 0.5f) / samples, y + (sy + 0.5f) / samples);
                    // Colours are summed weighted by alpha, so transparent samples do not tint the
                    // pixel. One opaque red sample and three clear ones give pure red at alpha
                    // 0.25, not a darkened red.
                    r += c.r * c.a, g += c.g * c.a, b += c.b * c.a, a += c.a;
                }
            }
            // Nothing visible here: the pixel stays as it was and the division by a is avoided.
            if (a <= 0) {
                continue;
            }
            Rgba average{r / a, g / a, b / a, a * weight};
            image.at(x, y) = over(average, image.at(x, y));
        }
    }
}

namespace {

// The triangle's barycentric frame: weights of a, b and c at a point.
struct Barycentric {
    // area is twice the triangle's signed area, its sign given by the winding. The weights divide
    // by it, so callers must turn away a zero area first.
    float ax, ay, bx, by, cx, cy, area;

    Barycentric(const Corner& a, const Corner& b, const Corner& c)
        : ax(a.x), ay(a.y), bx(b.x), by(b.y), cx(c.x), cy(c.y),
          area((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) {}

    void weights(float x, float y, float w[3]) const {
        // The signed area of the triangle formed by the point, b and c, as a share of the whole: 1
        // at a, 0 on the edge bc. The signs cancel, so inside weights are positive for either
        // winding.
        w[0] = ((bx - x) * (cy - y) - (by - y) * (cx - x)) / area;
        w[1] = ((cx - x) * (ay - y) - (cy - y) * (ax - x)) / area;
        w[2] = 1 - w[0] - w[1];
    }

    // Distance outside the triangle in pixels (0 or less inside).
    float outside(float x, float y) const {
        float w[3];
        weights(x, y, w);
        // Edge i lies opposite corner i, to match the order of the weights.
        float edges[3] = {std::hypot(cx - bx, cy - by), std::hypot(ax - cx, ay - cy),
                          std::hypot(bx - ax, by - ay)};
        float distance = -1e9f;
        for (int i = 0; i < 3; ++i) {
            // Weight i over the height above the opposite edge gives the signed distance.
            float height = std::fabs(area) / edges[i];
            // The largest of the three distances decides. With a height of 20 pixels, a weight of
            // -0.1 means 2 pixels beyond that edge. Distances are to the edges' lines, so a margin
            // keeps its sharp corners instead of rounding them.
            distance = std::max(distance, -w[i] * height);
        }
        return distance;
    }
};

// Outside the triangle some weights are negative, and the attributes carry on at the same slope.
Attributes interpolate(const Corner& a, const Corner& b, const Corner& c, const float w[3]) {
    Attributes result;
    for (int i = 0; i < 5; ++i) {
        result.v[i] =
            w[0] * a.attributes.v[i] + w[1] * b.attributes.v[i] + w[2] * c.attributes.v[i];
    }
    return result;
}

struct Bounds {
    int x0, y0, x1, y1;
};

// The pixel box around the triangle, widened by margin and clipped to the image, with x1 and y1
// exclusive. Corners between x = 3.2 and 7.5 give columns 3 to 7. A triangle wholly off the image
// gives an empty range, so the callers' loops do nothing.
Bounds bounds(const Image& image, const Corner& a, const Corner& b, const Corner& c, float margin) {
    auto low = [&](float p, float q, float r) {
        return static_cast<int>(std::floor(std::min({p, q, r}) - margin));
    };
    auto high = [&](float p, float q, float r) {
        return static_cast<int>(std::ceil(std::max({p, q, r}) + margin));
    };
    return {std::max(low(a.x, b.x, c.x), 0), std::max(low(a.y, b.y, c.y), 0),
            std::min(high(a.x, b.x, c.x), image.width()),
            std::min(high(a.y, b.y, c.y), image.height())};
}

} // namespace

void paintTriangle(Image& image, const Corner& a, const Corner& b, const Corner& c,
                   const AttributeShader& shader, int samples) {
    Barycentric frame(a, b, c);
    if (frame.area == 0) {
        return;
    }
    Bounds box = bounds(image, a, b, c, 0);
    float weight = 1.0f / (samples * samples);
    for (int y = box.y0; y < box.y1; ++y) {
        for (int x = box.x0; x < box.x1; ++x) {
            float r = 0, g = 0, bl = 0, alpha = 0;
            for (int sy = 0; sy < samples; ++sy) {
                for (int sx = 0; sx < samples; ++sx) {
                    float w[3];
                    frame.weights(x + (sx + 0.5f) / samples, y + (sy + 0.5f) / samples, w);
                    // A sample exactly on an edge has a weight of 0 and still counts as inside.
                    if (w[0] < 0 || w[1] < 0 || w[2] < 0) {
                        continue;
                    }
                    Rgba colour = shader(interpolate(a, b, c, w));
                    r += colour.r * colour.a, g += colour.g * colour.a, bl += colour.b * colour.a;
                    alpha += colour.a;
                }
            }
            if (alpha <= 0) {
                continue;
            }
            // The alpha also carries coverage: with an opaque shader and 8 of 16 samples inside,
            // the pixel is covered by half.
            image.at(x, y) =
                over({r / alpha, g / alpha, bl / alpha, alpha * weight}, image.at(x, y));
        }
    }
}

// Fills the triangle and a border of margin pixels, so that texture filtering near an edge finds
// matching colour. The border can cover neighbours painted earlier, so bleeding belongs before the
// painting that must stay on top.
void bleedTriangle(Image& image, const Corner& a, const Corner& b, const Corner& c,
                   const AttributeShader& shader, float margin) {
    Barycentric frame(a, b, c);
    if (frame.area == 0) {
        return;
    }
    Bounds box = bounds(image, a, b, c, margin);
    for (int y = box.y0; y < box.y1; ++y) {
        for (int x = box.x0; x < box.x1; ++x) {
            float px = x + 0.5f, py = y + 0.5f;
            if (frame.outside(px, py) > margin) {
                continue;
            }
            float w[3];
            frame.weights(px, py, w);
            // In the border the shader receives extrapolated attributes, so it must cope with
            // values somewhat beyond those at the corners.
            image.at(x, y) = over(shader(interpolate(a, b, c, w)), image.at(x, y));
        }
    }
}
