// The program module and its resources: icons and accelerator tables.
#include "platform/win32_resources.h"

#include <algorithm>

#include "platform/win32_internal.h"

namespace {

// Answers resource requests from tables the program registers, which must stay alive because only
// their address is kept here. An icon or accelerator handle is the address of its resource in
// those tables. Loading turns an id into such a handle, and using one looks the address up again,
// so a handle from elsewhere, or from tables since replaced, finds nothing. With no tables
// registered, loads give null and accelerators translate nothing.
const ModuleResources* programModule = nullptr;
// The module handle is the address of this byte; nothing is stored in it.
char moduleIdentity;

bool isProgramModule(HINSTANCE instance) {
    return programModule && instance == GetModuleHandleA(nullptr);
}

// A linear search by id; the first entry wins if two share one. Names given as strings are
// refused, since resources here carry only numbers.
template <class Resource>
const Resource* findResource(std::span<const Resource* const> resources, LPCSTR name) {
    if (!IS_INTRESOURCE(name))
        return nullptr;
    WORD id = LOWORD(name);
    auto found = std::find_if(resources.begin(), resources.end(),
                              [id](const Resource* resource) { return resource->id == id; });
    return found == resources.end() ? nullptr : *found;
}

// The resource behind a handle, when the handle is one this module handed out.
template <class Resource>
const Resource* resourceOfHandle(std::span<const Resource* const> resources, const void* handle) {
    // Only addresses are compared and the handle is never dereferenced, so a stale or foreign
    // value simply fails to match.
    auto found = std::find(resources.begin(), resources.end(), handle);
    return found == resources.end() ? nullptr : *found;
}

// Only lower-case letters count: 'c' gives 12, while 'C' and '.' give -1.
int paletteIndexOf(char pixel) {
    if (pixel >= '0' && pixel <= '9')
        return pixel - '0';
    if (pixel >= 'a' && pixel <= 'f')
        return pixel - 'a' + 10;
    return -1;
}

Uint32 argbOf(const IconResource& icon, char pixel) {
    int index = paletteIndexOf(pixel);
    // An index beyond a short palette is drawn as transparent instead of reading past its end.
    if (index < 0 || static_cast<size_t>(index) >= icon.palette.size())
        return 0;
    // Palette entries carry no alpha, so full opacity is put in the top byte: 0x00FF8000 becomes
    // 0xFFFF8000.
    return 0xFF000000u | (icon.palette[index] & 0x00FFFFFFu);
}

// An entry without FVIRTKEY never matches. The modifiers must agree exactly, so an entry for
// Ctrl+S is not chosen while Shift is held too.
bool isKeyDownOf(const ACCEL& entry, const MSG& msg) {
    if (!(entry.fVirt & FVIRTKEY) || entry.key != msg.wParam)
        return false;
    Uint16 mods = currentMessageMods();
    return bool(entry.fVirt & FSHIFT) == bool(mods & KMOD_SHIFT) &&
           bool(entry.fVirt & FCONTROL) == bool(mods & KMOD_CTRL) &&
           bool(entry.fVirt & FALT) == bool(mods & KMOD_ALT);
}

} // namespace

void setModuleResources(const ModuleResources* resources) {
    programModule = resources;
}

HMODULE WINAPI GetModuleHandleA(LPCSTR moduleName) {
    // Only the program itself can be named, by null; a name of any kind gives null.
    return moduleName ? nullptr : reinterpret_cast<HMODULE>(&moduleIdentity);
}

HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR name) {
    if (!isProgramModule(instance))
        return nullptr;
    // An unknown id gives null, which passes through the casts as a null handle. The const is cast
    // away only to fit the handle type; nothing here writes through it.
    const IconResource* icon = findResource(programModule->icons, name);
    return reinterpret_cast<HICON>(const_cast<IconResource*>(icon));
}

HACCEL WINAPI LoadAcceleratorsA(HINSTANCE instance, LPCSTR name) {
    if (!isProgramModule(instance))
        return nullptr;
    const AcceleratorResource* table = findResource(programModule->accelerators, name);
    return reinterpret_cast<HACCEL>(const_cast<AcceleratorResource*>(table));
}

// Returns 1 once a command has been sent, so the caller can tell that the key press is used up.
// The first matching entry wins, and the command is handled before this returns.
int WINAPI TranslateAcceleratorA(HWND window, HACCEL table, MSG* msg) {
    if (!programModule || !msg || msg->message != WM_KEYDOWN || msg->hwnd != window ||
        !findWindow(window))
        return 0;
    const AcceleratorResource* accelerators =
        resourceOfHandle(programModule->accelerators, static_cast<const void*>(table));
    if (!accelerators)
        return 0;
    for (const ACCEL& entry : accelerators->entries) {
        if (isKeyDownOf(entry, *msg)) {
            // The 1 in the high word marks the command as coming from an accelerator; a menu would
            // give 0.
            sendToWindow(window, WM_COMMAND, MAKELONG(entry.cmd, 1), 0);
            return 1;
        }
    }
    return 0;
}

// The caller owns the surface and must free it. Null comes back for an unknown handle, an empty
// size or fewer rows than the height.
SDL_Surface* createIconSurface(HICON handle) {
    if (!programModule)
        return nullptr;
    const IconResource* icon =
        resourceOfHandle(programModule->icons, static_cast<const void*>(handle));
    if (!icon || icon->width <= 0 || icon->height <= 0 ||
        icon->rows.size() < static_cast<size_t>(icon->height))
        return nullptr;
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, icon->width, icon->height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface)
        return nullptr;
    for (int y = 0; y < icon->height; ++y) {
        // Lines are found by pitch, in bytes, because SDL may pad each one beyond width * 4.
        auto* line =
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
        const char* row = icon->rows[y];
        // A null row, or one shorter than the width, is filled up with transparent pixels; once
        // its end is seen, no later character is read.
        bool ended = !row;
        for (int x = 0; x < icon->width; ++x) {
            ended = ended || row[x] == '\0';
            line[x] = ended ? 0 : argbOf(*icon, row[x]);
        }
    }
    return surface;
}
