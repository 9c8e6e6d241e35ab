/*
 * Builds vertex and triangle tables for six parts, some as literal lists and some from loops that
 * make rings, fans and mirrored copies. Triangles name vertices by absolute index, so adding or
 * reordering vertices means renumbering the triangles that follow. One position appears several
 * times where the faces meeting there take different texture coordinates. The order of a
 * triangle's corners fixes the side it faces, which is why each mirrored copy swaps two of them.
 */
#include "mesh_layouts.h"

#include <cmath>
#include <utility>

// Vertices 0 to 7 are the octagonal foot at y = 0, 8 to 11 the square roof at y = 1.5 and 12 the
// roof's centre. The first twelve triangles are the sloping walls, the last four the roof; the
// foot stays open. In the texture the walls fold outwards around the roof: tu grows with z and tv
// with x, so the roof takes tu 0.125 to 0.25 and tv 0.25 to 0.5. For corners a, b, c, the product
// (b - a) x (c - a) points out of the shape.
LayoutMesh turretLayout() {
    return {{{-1, 0, -2, 0, 0.25f},
             {1, 0, -2, 0, 0.5f},
             {2, 0, -1, 0.125f, 0.75f},
             {2, 0, 1, 0.25f, 0.75f},
             {1, 0, 2, 0.375f, 0.5f},
             {-1, 0, 2, 0.375f, 0.25f},
             {-2, 0, 1, 0.25f, 0},
             {-2, 0, -1, 0.125f, 0},
             {-1, 1.5f, -1, 0.125f, 0.25f},
             {1, 1.5f, -1, 0.125f, 0.5f},
             {1, 1.5f, 1, 0.25f, 0.5f},
             {-1, 1.5f, 1, 0.25f, 0.25f},
             {0, 1.5f, 0, 0.1875f, 0.375f}},
            {{0, 8, 9},
             {0, 9, 1},
             {1, 9, 2},
             {2, 9, 10},
             {2, 10, 3},
             {3, 10, 4},
             {4, 10, 11},
             {4, 11, 5},
             {5, 11, 6},
             {6, 11, 8},
             {6, 8, 7},
             {7, 8, 0},
             {12, 9, 8},
             {12, 10, 9},
             {12, 11, 10},
             {12, 8, 11}}};
}

namespace {

// Appends six vertices in a circle around the x axis, starting at the top (y = radius).
void addRing(LayoutMesh& mesh, float x, float radius, float tu, float tvTop, float tvBottom) {
    const int count = 6;
    for (int i = 0; i < count; ++i) {
        double angle = i * (6.283185308 / count);
        // Height as a share of the diameter, 1 at the top and 0 at the bottom. Both flanks get the
        // same tv at the same height, so the ring closes without a duplicate vertex. With tv from
        // 0.765625 to 0.796875, the vertex at 60 degrees has t = 0.75 and tv = 0.7734375.
        float t = static_cast<float>((std::cos(angle) + 1) / 2);
        mesh.vertices.push_back({x, radius * static_cast<float>(std::cos(angle)),
                                 radius * static_cast<float>(std::sin(angle)), tu,
                                 tvTop * t + tvBottom * (1 - t)});
    }
}

} // namespace

LayoutMesh barrelLayout() {
    LayoutMesh mesh;
    // This has to be vertex 0, because the rings are then expected at indices 1 to 6 and 7 to 12.
    mesh.vertices.push_back({5, 0, 0, 0.3125f, 0.78125f});
    addRing(mesh, 0, 0.2f, 0, 0.765625f, 0.796875f);
    addRing(mesh, 6, 0.2f, 0.25f, 0.765625f, 0.796875f);
    const int count = 6, a = 1, b = 7;
    for (int i = 0; i < count; ++i) {
        // The last side joins vertex 5 of a ring back to vertex 0.
        int next = (i + 1) % count;
        mesh.triangles.push_back({a + i, a + next, b + i});
        mesh.triangles.push_back({a + next, b + next, b + i});
    }
    // The end at x = 6 closes on vertex 0 at x = 5, which makes it a hollow cone one unit deep.
    // The end at x = 0 stays open.
    for (int i = 0; i < count; ++i) {
        mesh.triangles.push_back({b + i, b + (i + 1) % count, 0});
    }
    return mesh;
}

// Grows in stages that later indices rely on: 12 vertices and 8 triangles for one fender, doubled
// to 24 and 16 by its underside, doubled again to 48 and 32 by the other fender, then 16 vertices
// and 10 triangles for the body. Vertices 8 and 11 repeat the positions of 5 and 7 with another
// tu, since the upright sheet at z = -1 unfolds to a different place than the sloping ends.
LayoutMesh hullLayout() {
    LayoutMesh mesh{{{3, 0, -2.5f, 0.53125f, 0.875f},
                     {3, 0, -1, 0.4375f, 0.875f},
                     {-3, 0, -1, 0.4375f, 0.125f},
                     {-3, 0, -2.5f, 0.53125f, 0.125f},
                     {3.7f, -0.7f, -2.5f, 0.53125f, 1},
                     {3.7f, -0.7f, -1, 0.4375f, 1},
                     {-3.7f, -0.7f, -2.5f, 0.53125f, 0},
                     {-3.7f, -0.7f, -1, 0.4375f, 0},
                     {3.7f, -0.7f, -1, 0.375f, 1},
                     {3, 0, -1, 0.4375f, 0.875f},
                     {-3, 0, -1, 0.4375f, 0.125f},
                     {-3.7f, -0.7f, -1, 0.375f, 0}},
                    {{0, 2, 1},
                     {0, 3, 2},
                     {0, 1, 4},
                     {1, 5, 4},
                     {2, 3, 6},
                     {2, 6, 7},
                     {8, 9, 10},
                     {8, 10, 11}}};
    // The fender's underside: the same sheet mirrored in the texture about tu = 0.53125.
    for (int k = 0; k < 12; ++k) {
        LayoutVertex v = mesh.vertices[k];
        // 1.0625 is twice 0.53125, so the outer edge keeps its tu while 0.4375 becomes 0.625.
        v.tu = 1.0625f - v.tu;
        mesh.vertices.push_back(v);
    }
    for (int k = 0; k < 8; ++k) {
        auto t = mesh.triangles[k];
        // Swapping two corners turns the copy to face the other way; without it both sheets would
        // face the same side.
        mesh.triangles.push_back({t[0] + 12, t[2] + 12, t[1] + 12});
    }
    // The other fender: both sides of the first reflected across the hull's centre line.
    for (int k = 0; k < 24; ++k) {
        LayoutVertex v = mesh.vertices[k];
        v.z = -v.z;
        mesh.vertices.push_back(v);
    }
    for (int k = 0; k < 16; ++k) {
        auto t = mesh.triangles[k];
        // A reflection reverses the winding, so two corners are swapped to restore it.
        mesh.triangles.push_back({t[0] + 24, t[2] + 24, t[1] + 24});
    }
    // Four pairs run from the lower front edge over the nose and along the top, two form the rear
    // plate and two the underside. The sides at z = 1.01 lie just past the fenders' inner edges at
    // z = 1, so the parts overlap slightly.
    const LayoutVertex body[] = {{2.5f, -0.7f, -1.01f, 0.6875f, 0.75f},
                                 {2.5f, -0.7f, 1.01f, 0.8125f, 0.75f},
                                 {2.85f, -0.35f, -1.01f, 0.6875f, 0.6875f},
                                 {2.85f, -0.35f, 1.01f, 0.8125f, 0.6875f},
                                 {2.5f, 0, -1.01f, 0.6875f, 0.625f},
                                 {2.5f, 0, 1.01f, 0.8125f, 0.625f},
                                 {-2.5f, 0, -1.01f, 0.6875f, 0},
                                 {-2.5f, 0, 1.01f, 0.8125f, 0},
                                 {-2.5f, 0, -1.01f, 0.9375f, 0},
                                 {-2.5f, 0, 1.01f, 0.8125f, 0},
                                 {-2.5f, -0.7f, -1.01f, 0.9375f, 0.125f},
                                 {-2.5f, -0.7f, 1.01f, 0.8125f, 0.125f},
                                 {-2.5f, -0.7f, -1.01f, 0.9375f, 0.125f},
                                 {-2.5f, -0.7f, 1.01f, 0.8125f, 0.125f},
                                 {2.5f, -0.7f, -1.01f, 0.9375f, 0.75f},
                                 {2.5f, -0.7f, 1.01f, 0.8125f, 0.75f}};
    mesh.vertices.insert(mesh.vertices.end(), std::begin(body), std::end(body));
    // These indices count from 48, the number of vertices the two fenders take up.
    const std::array<int, 3> bodyTriangles[] = {
        {49, 48, 50}, {49, 50, 51}, {51, 50, 52}, {51, 52, 53}, {53, 52, 54},
        {53, 54, 55}, {57, 56, 58}, {57, 58, 59}, {61, 60, 62}, {61, 62, 63}};
    mesh.triangles.insert(mesh.triangles.end(), std::begin(bodyTriangles), std::end(bodyTriangles));
    return mesh;
}

LayoutMesh trackLayout() {
    struct Point {
        float x, y, tu, tv;
    };
    // The side outline, counter-clockwise with x to the right and y up. Being convex, it can be
    // filled by a fan from its first point.
    const Point profile[8] = {
        {2.625f, -0.75f, 0.75f, 0.9375f},         {3.27f, -0.375f, 0.72265625f, 0.90625f},
        {3.27f, 0.375f, 0.72265625f, 0.84375f},   {2.625f, 0.75f, 0.75f, 0.8125f},
        {-2.625f, 0.75f, 0.96875f, 0.8125f},      {-3.27f, 0.375f, 0.99609375f, 0.84375f},
        {-3.27f, -0.375f, 0.99609375f, 0.90625f}, {-2.625f, -0.75f, 0.96875f, 0.9375f}};
    LayoutMesh mesh;
    for (float z : {0.75f, -0.75f}) {
        for (const Point& p : profile) {
            mesh.vertices.push_back({p.x, p.y, z, p.tu, p.tv});
        }
    }
    for (int i = 1; i < 7; ++i) {
        mesh.triangles.push_back({0, i, i + 1});
    }
    // The side at z = -0.75 uses vertices 8 to 15, with the corners swapped so that it faces away
    // from the first.
    for (int i = 1; i < 7; ++i) {
        mesh.triangles.push_back({8, 8 + i + 1, 8 + i});
    }
    // Outline point and tu for each step of the tread. A short segment takes one TREAD_LINK
    // (0.03125) and a long run seven (0.21875), so a link is about 0.75 units long everywhere.
    // Point 4 appears twice because tu starts again there; the jump from 0.328125 to 0.015625 is
    // ten whole links, so the pattern still meets.
    const std::pair<int, float> band[10] = {
        {0, 0.015625f}, {1, 0.046875f}, {2, 0.078125f}, {3, 0.109375f}, {4, 0.328125f},
        {4, 0.015625f}, {5, 0.046875f}, {6, 0.078125f}, {7, 0.109375f}, {0, 0.328125f}};
    for (auto [point, tu] : band) {
        mesh.vertices.push_back({profile[point].x, profile[point].y, 0.75f, tu, 0.875f});
        mesh.vertices.push_back({profile[point].x, profile[point].y, -0.75f, tu, 1});
    }
    // Each number is the first vertex of a pair to be joined to the next pair. 24 is left out
    // because pairs 24 and 26 are the same point on either side of the tu restart, and 34 is the
    // last pair.
    for (int a : {16, 18, 20, 22, 26, 28, 30, 32}) {
        mesh.triangles.push_back({a, a + 1, a + 2});
        mesh.triangles.push_back({a + 1, a + 3, a + 2});
    }
    return mesh;
}

// The texture is a cross-shaped net with the y = 2 face in the middle, and there is no face at y =
// -2. Vertices 8 to 11 repeat the lower corners 0, 6, 1 and 7, which the faces at z = 2 and z = -2
// need at other places of the net.
LayoutMesh crateLayout() {
    return {{{-2, -2, 2, 0, 0.25f},
             {-2, -2, -2, 0, 0.5f},
             {-2, 2, 2, 0.25f, 0.25f},
             {-2, 2, -2, 0.25f, 0.5f},
             {2, 2, 2, 0.5f, 0.25f},
             {2, 2, -2, 0.5f, 0.5f},
             {2, -2, 2, 0.75f, 0.25f},
             {2, -2, -2, 0.75f, 0.5f},
             {-2, -2, 2, 0.25f, 0},
             {2, -2, 2, 0.5f, 0},
             {-2, -2, -2, 0.25f, 0.75f},
             {2, -2, -2, 0.5f, 0.75f}},
            {{0, 3, 1},
             {0, 2, 3},
             {2, 5, 3},
             {2, 4, 5},
             {4, 7, 5},
             {4, 6, 7},
             {8, 9, 4},
             {8, 4, 2},
             {3, 5, 11},
             {3, 11, 10}}};
}

// Only three faces are built: the end at x = 0.5, the top and the side at z = -0.2. Vertices 0 and
// 2 share a position, but the end needs tu = 1 there and the top 0.75.
LayoutMesh gaugeLayout() {
    return {{{0.5f, 0.1f, 0.2f, 1, 0.5f},
             {0.5f, -0.1f, 0.2f, 1, 0.75f},
             {0.5f, 0.1f, 0.2f, 0.75f, 0},
             {-6, 0.1f, 0.2f, 0, 0},
             {0.5f, 0.1f, -0.2f, 0.75f, 0.5f},
             {0.5f, -0.1f, -0.2f, 0.75f, 0.75f},
             {-6, 0.1f, -0.2f, 0, 0.5f},
             {-6, -0.1f, -0.2f, 0, 0.75f}},
            {{0, 1, 5}, {0, 5, 4}, {2, 6, 3}, {2, 4, 6}, {4, 5, 7}, {4, 7, 6}}};
}
