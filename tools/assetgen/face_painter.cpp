/*
 * Paints a mesh's faces into its texture. For a face, prepare builds right and up axes in its
 * plane and stores at the triangle corners both the texture position and the values the shader
 * needs: s, t and the model point. The triangle painters hand those values back for the points
 * they colour, and the wrapped shader turns them into a FacePoint. Texture coordinates are scaled
 * by the image's width in both directions, so the image has to be square.
 */
#include "face_painter.h"

#include "paint.h"

#include <algorithm>
#include <cmath>

namespace {

struct Vec3 {
    float x, y, z;
};

Vec3 operator-(Vec3 a, Vec3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec3 operator*(Vec3 a, float k) {
    return {a.x * k, a.y * k, a.z * k};
}
float dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
Vec3 normalised(Vec3 a) {
    return a * (1 / std::sqrt(dot(a, a)));
}

Vec3 position(const LayoutVertex& v) {
    return {v.x, v.y, v.z};
}

// The face's corners as the painter needs them, with the shader that reads them back.
struct PreparedFace {
    std::vector<std::array<Corner, 3>> triangles;
    AttributeShader shader;
};

PreparedFace prepare(const Face& face, int size) {
    const LayoutMesh& mesh = *face.mesh;
    // The first triangle stands for the whole face, so the list must not be empty and its
    // triangles must share one plane.
    auto first = mesh.triangles[face.triangles.front()];
    Vec3 a = position(mesh.vertices[first[0]]), b = position(mesh.vertices[first[1]]),
         c = position(mesh.vertices[first[2]]);
    // Clockwise seen from the front in a left-handed frame: this cross product faces outwards.
    Vec3 normal = normalised(cross(b - a, c - a));
    Vec3 hint{face.upX, face.upY, face.upZ};
    // Removes the part of the hint that points along the normal, leaving a direction within the
    // face. A hint parallel to the normal would leave a zero vector, which cannot be normalised.
    Vec3 up = normalised(hint - normal * dot(hint, normal));
    // With the normal (0, 0, -1) and up (0, 1, 0) this gives (1, 0, 0), which is to the right for
    // a viewer in front of the face.
    Vec3 right = cross(normal, up);

    // The extent is taken over the face's whole triangle list, so its triangles share one origin
    // and a pattern runs on across their common edge.
    float sMin = 1e9f, sMax = -1e9f, tMin = 1e9f, tMax = -1e9f;
    for (int index : face.triangles) {
        for (int corner : mesh.triangles[index]) {
            Vec3 p = position(mesh.vertices[corner]);
            sMin = std::min(sMin, dot(p, right)), sMax = std::max(sMax, dot(p, right));
            tMin = std::min(tMin, dot(p, up)), tMax = std::max(tMax, dot(p, up));
        }
    }
    PreparedFace prepared;
    for (int index : face.triangles) {
        std::array<Corner, 3> corners;
        for (int k = 0; k < 3; ++k) {
            const LayoutVertex& v = mesh.vertices[mesh.triangles[index][k]];
            Vec3 p = position(v);
            corners[k] = {v.tu * size,
                          v.tv * size,
                          {{dot(p, right) - sMin, dot(p, up) - tMin, v.x + face.offsetX,
                            v.y + face.offsetY, v.z + face.offsetZ}}};
        }
        prepared.triangles.push_back(corners);
    }
    float width = sMax - sMin, height = tMax - tMin;
    FaceShader shader = face.shader;
    prepared.shader = [shader, width, height](const Attributes& at) {
        return shader({at.v[0], at.v[1], width, height, at.v[2], at.v[3], at.v[4]});
    };
    return prepared;
}

} // namespace

void paintFaces(Image& image, const std::vector<Face>& faces) {
    std::vector<PreparedFace> prepared;
    for (const Face& face : faces) {
        prepared.push_back(prepare(face, image.width()));
    }
    // The bleeding has to finish for the whole list before the exact pass starts; otherwise a
    // later face's margin could overwrite a neighbour already painted.
    for (const PreparedFace& face : prepared) {
        for (const auto& t : face.triangles) {
            bleedTriangle(image, t[0], t[1], t[2], face.shader, 1.5f);
        }
    }
    for (const PreparedFace& face : prepared) {
        for (const auto& t : face.triangles) {
            paintTriangle(image, t[0], t[1], t[2], face.shader);
        }
    }
}
