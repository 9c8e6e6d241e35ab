// Mesh arrays built from a table and owned by the object's class: malloc in, free out.
#pragma once

#include <cstdint>

#include "scene/scene_object.h"

struct MeshRow {
    D3DVECTOR position;
    D3DVECTOR normal;
    float tu, tv;
};

// Allocates and fills the object's vertex and index arrays. Without memory the object is
// left with an empty mesh and false is returned.
bool buildMesh(SceneObject& object, const MeshRow* rows, uint32_t vertexCount,
               const uint16_t* indices, uint32_t indexCount);
void freeMesh(SceneObject& object);
