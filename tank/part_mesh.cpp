/*
 * Gives a part its vertex and index arrays, both or neither, and expands table rows into vertices.
 */
#include "tank/part_mesh.h"

#include <cstdlib>

bool allocateMesh(SceneObject& part, uint32_t vertexCount, uint32_t indexCount) {
    auto* vertices = static_cast<MeshVertex*>(std::malloc(vertexCount * sizeof(MeshVertex)));
    auto* indices = static_cast<uint16_t*>(std::malloc(indexCount * sizeof(uint16_t)));
    if (vertices == nullptr || indices == nullptr) {
        // Either one may have succeeded; free ignores a null pointer, so both are released without
        // asking which.
        std::free(vertices);
        std::free(indices);
        return false;
    }
    part.vertices = vertices;
    part.indices = indices;
    part.vertexCount = vertexCount;
    part.indexCount = indexCount;
    return true;
}

void copyRows(MeshVertex* out, const MeshRow* rows, int count) {
    for (int i = 0; i < count; ++i) {
        out[i] = makeVertex(rows[i].position, rows[i].normal, rows[i].tu, rows[i].tv);
    }
}
