// Paints a texture face by face from a mesh's texture coordinates: each face's shader sees the
// point of the face it colours, so what it draws lands on that face the right way up.
#pragma once

#include "image.h"
#include "mesh_layouts.h"

#include <functional>
#include <vector>

// A point of a face. s runs to the right and t upwards as the face is seen from outside, in
// world units from the lower left of the face's extent (width by height); x, y, z is the point
// in the model's frame.
struct FacePoint {
    float s, t;
    float width, height;
    float x, y, z;
};

using FaceShader = std::function<Rgba(const FacePoint&)>;

struct Face {
    const LayoutMesh* mesh;
    std::vector<int> triangles; // all in one plane, wound clockwise seen from outside
    FaceShader shader;
    // The direction that shows as "up" on the face; for level faces, where the world's up is
    // no help, the tank's forward direction.
    float upX = 0, upY = 1, upZ = 0;
    // Where the part sits in the model, so that patterns continue from part to part.
    float offsetX = 0, offsetY = 0, offsetZ = 0;
};

// First extends every face a little beyond its edges (for linear filtering), then paints every
// face exactly.
void paintFaces(Image& image, const std::vector<Face>& faces);
