// Inside the layer: the description a surface reports from GetSurfaceDesc and Lock.
#pragma once

#include "platform/ddraw.h"

// Fills desc for a surface of this size, format and capabilities, keeping the caller's dwSize;
// the pitch is one row of the format.
void describeSurface(DDSURFACEDESC2& desc, DWORD width, DWORD height, const DDPIXELFORMAT& format,
                     DWORD caps, DWORD caps2);
