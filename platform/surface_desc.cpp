/*
 * Builds a surface description afresh from a size, a pixel format and capability bits; of the
 * caller's old contents only dwSize survives.
 */
#include "platform/surface_desc.h"

#include <cstring>

#include "platform/pixel_format.h"

void describeSurface(DDSURFACEDESC2& desc, DWORD width, DWORD height, const DDPIXELFORMAT& format,
                     DWORD caps, DWORD caps2) {
    DWORD size = desc.dwSize;
    std::memset(&desc, 0, sizeof desc);
    desc.dwSize = size;
    // Only the fields set below are flagged; the surface pointer stays null.
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
    desc.dwWidth = width;
    desc.dwHeight = height;
    desc.lPitch = LONG(rowBytes(format, width));
    desc.ddpfPixelFormat = format;
    desc.ddsCaps.dwCaps = caps;
    desc.ddsCaps.dwCaps2 = caps2;
}
