// The program's own resources: icons and accelerator tables compiled into it as data. The
// entry hands them to the layer before WinMain runs; they are then found through the module
// handle, as a Windows program finds its resource section.
#pragma once

#include <span>

#include "platform/win32.h"

// An icon of up to 16 colours: one character per pixel, rows top-down, each a hexadecimal
// index into the palette ('0'..'9', 'a'..'f') or '.' for a transparent pixel.
struct IconResource {
    WORD id;
    int width;
    int height;
    std::span<const DWORD> palette; // 0x00RRGGBB
    std::span<const char* const> rows;
};

struct AcceleratorResource {
    WORD id;
    std::span<const ACCEL> entries;
};

struct ModuleResources {
    std::span<const IconResource* const> icons;
    std::span<const AcceleratorResource* const> accelerators;
};

// The resources of the module GetModuleHandleA(NULL) names; null takes them away again.
void setModuleResources(const ModuleResources* resources);
