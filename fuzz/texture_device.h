// A Direct3D device for the texture loaders that needs no display: the recording device,
// rendering into a surface of a DirectDraw object whose textures live in memory.
#pragma once

#include <cstddef>

#include "tests/support/memory_surface.h"
#include "tests/support/recording_device.h"

class TextureDevice {
  public:
    TextureDevice();
    ~TextureDevice();

    // The texture rules of the next loads, one of four by `choice`: none, powers of two,
    // squares, or both. The DirectDraw object enforces the rules the device reports.
    void chooseRules(size_t choice);
    // Aborts unless every reference the loaders took has been given back.
    void checkReferences() const;

    RecordingDevice device;
    MemoryDirectDraw directDraw;

  private:
    MemorySurface* renderTarget;
};
