// Inside the layer: every GDI object handed out as a handle is held here, so a handle can be
// told from a stale or foreign one before it is used or deleted.
#pragma once

#include <memory>

#include "platform/gdi_object.h"

// Takes ownership of object and returns its handle.
HGDIOBJ adoptGdiObject(std::unique_ptr<GdiObject> object);
// The live object behind handle, or null.
GdiObject* liveGdiObject(HGDIOBJ handle);
// Deletes the object behind handle; false when it is not a live object.
bool deleteGdiObject(HGDIOBJ handle);

template <class T> T* liveGdiObjectOf(HGDIOBJ handle) {
    return dynamic_cast<T*>(liveGdiObject(handle));
}
