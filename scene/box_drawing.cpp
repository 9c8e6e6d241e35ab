#include "scene/box_drawing.h"

void finishObjectRender(SceneObject&, IDirect3DDevice7*) {}
