// Inside the layer: the OpenGL entry points (compatibility profile, 3.2 or later).
#pragma once

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
