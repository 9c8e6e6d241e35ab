// COM start and stop: a count of initialisations on the calling thread.
#include "platform/dsound.h"

namespace {
thread_local unsigned comInitialisations = 0;
}

HRESULT WINAPI CoInitialize(LPVOID reserved) {
    if (reserved)
        return E_INVALIDARG;
    return comInitialisations++ == 0 ? S_OK : S_FALSE;
}

void WINAPI CoUninitialize() {
    if (comInitialisations > 0)
        --comInitialisations;
}
