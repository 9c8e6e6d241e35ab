// Mesh arrays of the tank's parts: allocated with malloc by the part's constructor, freed by its
// destructor with free.
#pragma once

#include "scene/scene_object.h"

// One vertex as written in the part tables.
struct PartVertex {
    D3DVECTOR position;
    D3DVECTOR normal;
    float tu, tv;
};

// Allocates both arrays and sets the counts; on failure leaves the object without a mesh and
// returns false.
bool allocatePartMesh(SceneObject& part, uint32_t vertexCount, uint32_t indexCount);
void freePartMesh(SceneObject& part);
// Writes count table rows into out through makeVertex.
void copyPartVertices(MeshVertex* out, const PartVertex* rows, int count);
