/*
 * Moves text between the game and SDL's clipboard, each direction starting SDL's video part first.
 */
#include "platform/clipboard.h"

#include <SDL.h>

#include "platform/cp1250.h"
#include "platform/win32_internal.h"

bool setClipboardText(const char* text) {
    if (!startSdl(SDL_INIT_VIDEO))
        return false;
    return SDL_SetClipboardText(utf8FromCp1250(text).c_str()) == 0;
}

std::string clipboardText() {
    if (!startSdl(SDL_INIT_VIDEO) || !SDL_HasClipboardText())
        return {};
    char* utf8 = SDL_GetClipboardText();
    std::string text;
    // UTF-8 bytes from 0x80 up fail one test, whether char is signed or not.
    for (const char* c = utf8; c && *c; ++c)
        if (*c >= 0x20 && *c < 0x7f)
            text += *c;
    SDL_free(utf8);
    return text;
}
