/*
 * Paints the crate's texture by computing wood, gaps, nails and the lid's mark point by point. The
 * face painter goes through the mesh's triangles, two to a face, and hands crateSide or crateLid
 * the point in world units from the face's lower left corner. Both take a face to be 4 units wide
 * and high. The faces' seeds lie ten apart and the boards add at most 5, so no two kinds of board
 * start from the same seed.
 */
#include "pictures.h"

#include "face_painter.h"
#include "mesh_layouts.h"
#include "noise.h"
#include "shapes.h"

#include <algorithm>
#include <cmath>

namespace {

const Rgba WOOD = rgb(168, 122, 70);
const Rgba GAP = rgb(46, 30, 16);

// Planed wood; the grain runs along "along" and changes across "across".
Rgba wood(float along, float across, uint32_t seed) {
    // Stretching the noise makes it change about 13 times faster across the board than along it,
    // which gives long fibres.
    float grain = fractal3(along * 0.7f, across * 9, 0, 3, seed);
    float rings = std::sin((across * 23 + grain * 7) * 1.3f) * 0.5f + 0.5f;
    float shade = 0.82f + 0.16f * grain + 0.08f * rings;
    // Knots repeat every 3.1 units along and 1.7 across. The 40 keeps the values positive, since
    // fmod keeps the sign and the brace passes a negative s - t on one side of its middle.
    float knot = circleDistance(std::fmod(along + 40, 3.1f), std::fmod(across + 40, 1.7f), 1.2f,
                                0.5f, 0.08f);
    if (knot < 0) {
        shade *= 0.7f;
    }
    return scaled(WOOD, shade);
}

// Nail heads at the given points.
Rgba nails(Rgba c, float s, float t, std::initializer_list<std::pair<float, float>> at) {
    for (auto [ns, nt] : at) {
        float d = std::hypot(s - ns, t - nt);
        if (d < 0.07f) {
            return d < 0.04f ? rgb(104, 100, 94) : rgb(60, 50, 40);
        }
    }
    return c;
}

// A side: a frame of boards round the edge, horizontal planks and a diagonal brace.
Rgba crateSide(const FacePoint& p, uint32_t seed) {
    const float board = 0.5f, size = 4;
    float s = p.s, t = p.t;
    float edge = std::min({s, size - s, t, size - t});
    if (edge < board) {
        // The nearer edge decides which board a corner point belongs to, so the boards meet in a
        // mitre along the diagonal and the grain follows each board's length.
        bool vertical = std::min(s, size - s) <= std::min(t, size - t);
        Rgba c = vertical ? wood(t, s, seed + 1) : wood(s, t, seed + 2);
        if (edge < 0.04f || std::fabs(edge - board) < 0.03f) {
            c = GAP;
        }
        return nails(c, s, t,
                     {{0.25f, 0.25f},
                      {3.75f, 0.25f},
                      {0.25f, 3.75f},
                      {3.75f, 3.75f},
                      {0.25f, 2.0f},
                      {3.75f, 2.0f}});
    }
    // The brace from lower left to upper right, over the planks.
    float brace = std::fabs((s - t) / std::sqrt(2.0f));
    if (brace < board * 0.5f) {
        Rgba c = wood((s + t) * 0.7f, s - t, seed + 3);
        return std::fabs(brace - board * 0.5f) < 0.03f ? scaled(c, 0.6f) : scaled(c, 1.06f);
    }
    // The 3 units inside the frame hold four planks of 0.75. The whole part of this value is the
    // plank's number, which below shifts the wood pattern so that neighbours differ.
    float plank = (t - board) / 0.75f;
    float inPlank = plank - std::floor(plank);
    if (inPlank < 0.05f) {
        return GAP;
    }
    return scaled(wood(s, t + std::floor(plank) * 3.3f, seed), 0.9f + 0.1f * inPlank);
}

// The lid: planks from back to front between two battens, with a stencilled mark.
Rgba crateLid(const FacePoint& p, uint32_t seed) {
    const float size = 4;
    float s = p.s, t = p.t;
    float edge = std::min({s, size - s, t, size - t});
    if (edge < 0.04f) {
        return GAP;
    }
    for (float batten : {0.7f, 3.3f}) {
        if (std::fabs(t - batten) < 0.3f) {
            Rgba c = wood(s, t, seed + 4);
            c = std::fabs(std::fabs(t - batten) - 0.3f) < 0.03f ? GAP : scaled(c, 1.08f);
            return nails(c, s, t, {{0.4f, batten}, {2.0f, batten}, {3.6f, batten}});
        }
    }
    float plank = s / 0.8f;
    float inPlank = plank - std::floor(plank);
    if (inPlank < 0.04f) {
        return GAP;
    }
    Rgba c = wood(t, s + std::floor(plank) * 2.9f, seed + 5);
    // World units become letter units by dividing by 0.16, and the distance is turned back the
    // same way. Where the noise reaches 0.8 the mark is left out, as if worn.
    float mark = textDistance("X", (s - 2) / 0.16f + 2, (t - 2) / 0.16f + 3) * 0.16f;
    if (mark < 0.14f && noise3(s * 8, t * 8, 0, seed) < 0.8f) {
        c = mix(c, rgb(40, 36, 30), 0.75f);
    }
    return c;
}

} // namespace

Image paintCrate() {
    Image image(256, 256, WOOD);
    LayoutMesh crate = crateLayout();
    auto side = [](uint32_t seed) {
        return [seed](const FacePoint& p) { return crateSide(p, seed); };
    };
    Face lid{&crate, {2, 3}, [](const FacePoint& p) { return crateLid(p, 50); }};
    // The default up direction is at right angles to a level lid and would leave nothing to
    // project onto it, so the lid uses the x axis.
    lid.upX = 1, lid.upY = 0;
    paintFaces(image, {Face{&crate, {0, 1}, side(10)}, lid, Face{&crate, {4, 5}, side(20)},
                       Face{&crate, {6, 7}, side(30)}, Face{&crate, {8, 9}, side(40)}});
    return image;
}
