// The end of the common object drawing: the collision box in the box-drawing program,
// nothing in the game. box_drawing.cpp is compiled once for each of the two programs.
#pragma once

#include "platform/d3d.h"

class SceneObject;

void finishObjectRender(SceneObject& object, IDirect3DDevice7* device);
