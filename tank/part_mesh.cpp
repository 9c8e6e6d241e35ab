#include "tank/part_mesh.h"

#include <cstdlib>

bool allocatePartMesh(SceneObject& part, uint32_t vertexCount, uint32_t indexCount) {
    auto* vertices = static_cast<MeshVertex*>(malloc(vertexCount * sizeof(MeshVertex)));
    auto* indices = static_cast<uint16_t*>(malloc(indexCount * sizeof(uint16_t)));
    if (vertices == nullptr || indices == nullptr) {
        free(vertices);
        free(indices);
        return false;
    }
    part.vertices = vertices;
    part.indices = indices;
    part.vertexCount = vertexCount;
    part.indexCount = indexCount;
    return true;
}

void freePartMesh(SceneObject& part) {
    free(part.vertices);
    free(part.indices);
    part.vertices = nullptr;
    part.indices = nullptr;
    part.vertexCount = 0;
    part.indexCount = 0;
}

void copyPartVertices(MeshVertex* out, const PartVertex* rows, int count) {
    for (int i = 0; i < count; ++i) {
        out[i] = makeVertex(rows[i].position, rows[i].normal, rows[i].tu, rows[i].tv);
    }
}
