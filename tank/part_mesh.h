// Mesh arrays of the parts that are generated rather than copied from one table: allocated
// empty with malloc by the part's constructor (freed by its destructor through freeMesh).
#pragma once

#include "playfield/mesh_arrays.h"

// Allocates both arrays and sets the counts; without memory the object is left with an empty
// mesh and false is returned.
bool allocateMesh(SceneObject& part, uint32_t vertexCount, uint32_t indexCount);
// Writes count table rows into out through makeVertex.
void copyRows(MeshVertex* out, const MeshRow* rows, int count);
