/*
 * Keeps GDI objects alive in one map keyed by the handle made from their address: adopting adds an
 * entry, lookup tests membership, and deleting erases the entry and with it the object.
 */
#include "platform/gdi_object_registry.h"

#include <unordered_map>

namespace {

std::unordered_map<HGDIOBJ, std::unique_ptr<GdiObject>>& liveObjects() {
    static std::unordered_map<HGDIOBJ, std::unique_ptr<GdiObject>> objects;
    return objects;
}

} // namespace

HGDIOBJ adoptGdiObject(std::unique_ptr<GdiObject> object) {
    if (!object)
        return nullptr;
    HGDIOBJ handle = toHandle<HGDIOBJ>(object.get());
    liveObjects()[handle] = std::move(object);
    return handle;
}

GdiObject* liveGdiObject(HGDIOBJ handle) {
    auto found = liveObjects().find(handle);
    return found == liveObjects().end() ? nullptr : found->second.get();
}

bool deleteGdiObject(HGDIOBJ handle) {
    return liveObjects().erase(handle) != 0;
}
