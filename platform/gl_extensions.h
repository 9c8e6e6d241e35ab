// Inside the layer: what the current OpenGL context offers.
#pragma once

// Whether the current context lists the named extension. Needs a current context.
bool hasExtension(const char* name);
