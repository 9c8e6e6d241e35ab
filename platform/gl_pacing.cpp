// The presentation rate: the one asked for, or by default the screen's refresh rate where a
// graphics processor draws (a software renderer keeps 40, what it can hold). Where the rate is
// the screen's own and the driver can wait for the refresh at the swap, the swap paces the
// frames; elsewhere (a software renderer over X has no such wait) the pacer sleeps.
#include "platform/gl_display.h"
#include "platform/render_scale.h"

void GlDisplay::choosePacing(DWORD requestedRate) {
    bool software = isSoftwareRenderer(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    unsigned screenRate = desktopMode_.refresh_rate > 0 ? unsigned(desktopMode_.refresh_rate) : 0;
    unsigned defaultRate = !software && screenRate ? screenRate : FramePacer::DEFAULT_RATE;
    unsigned rate = FramePacer::rateFor(requestedRate, defaultRate);
    bool refreshPaces = !software && rate != 0 && rate == screenRate;
    bool swapWaits = SDL_GL_SetSwapInterval(rate ? 1 : 0) == 0 && refreshPaces;
    pacer_.setRate(rate, swapWaits);
}
