// Stock GDI objects: the black brush windows are cleared with.
#include "platform/gdi_object.h"
#include "platform/win32.h"

namespace {

struct StockBrush : GdiObject {
    explicit StockBrush(DWORD color) : color(color) {}
    DWORD color; // COLORREF: 0x00BBGGRR
};

} // namespace

HGDIOBJ WINAPI GetStockObject(int object) {
    static StockBrush black(0x000000);
    if (object != BLACK_BRUSH)
        return nullptr;
    return toHandle<HGDIOBJ>(&black);
}
