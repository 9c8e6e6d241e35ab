/*
 * Gives an object its own heap copies of a vertex and index table, and releases them again.
 */
#include "playfield/mesh_arrays.h"

#include <cstdlib>
#include <cstring>

// Arrays the object already holds are overwritten without being freed, so call freeMesh before
// building again.
bool buildMesh(SceneObject& object, const MeshRow* rows, uint32_t vertexCount,
               const uint16_t* indices, uint32_t indexCount) {
    auto* vertices = static_cast<MeshVertex*>(std::malloc(vertexCount * sizeof(MeshVertex)));
    auto* indexArray = static_cast<uint16_t*>(std::malloc(indexCount * sizeof(uint16_t)));
    // Either allocation may fail alone; free ignores null, and the object is touched only once
    // both arrays exist.
    if (vertices == nullptr || indexArray == nullptr) {
        std::free(vertices);
        std::free(indexArray);
        return false;
    }
    for (uint32_t i = 0; i < vertexCount; ++i)
        vertices[i] = makeVertex(rows[i].position, rows[i].normal, rows[i].tu, rows[i].tv);
    std::memcpy(indexArray, indices, indexCount * sizeof(uint16_t));
    object.vertices = vertices;
    object.vertexCount = vertexCount;
    object.indices = indexArray;
    object.indexCount = indexCount;
    return true;
}

void freeMesh(SceneObject& object) {
    std::free(object.vertices);
    std::free(object.indices);
    // Cleared pointers make a second call harmless.
    object.vertices = nullptr;
    object.indices = nullptr;
    object.vertexCount = 0;
    object.indexCount = 0;
}
