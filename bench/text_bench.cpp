// The statistics text's share of a frame: the headline font asked for anew, and one line
// drawn onto the back buffer (rendered once, then taken from the layer's caches).
#include <cstring>

#include "app/display_device.h"
#include "bench/samples.h"
#include "platform/gdi.h"

namespace {

constexpr const char* LINE = "Sn\xedmk\xf9 za vte\xf8inu:40";

HFONT headlineFont() {
    return CreateFontA(-30, 25, 0, 0, FW_MEDIUM, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_TT_PRECIS, CLIP_TT_ALWAYS, PROOF_QUALITY, FF_DECORATIVE | DEFAULT_PITCH,
                       "matisse ITC");
}

void headlineFontAnew(benchmark::State& state) {
    for (auto _ : state)
        DeleteObject(headlineFont());
}

void cachedTextLine(benchmark::State& state) {
    HDC dc = nullptr;
    if (FAILED(displayBackBuffer()->GetDC(&dc))) {
        state.SkipWithError("no device context");
        return;
    }
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 240, 0));
    for (auto _ : state)
        TextOutA(dc, 65, 105, LINE, int(std::strlen(LINE)));
    displayBackBuffer()->ReleaseDC(dc);
}

BENCHMARK(headlineFontAnew)->Name("Text/headline_font_anew")->Unit(benchmark::kMicrosecond);
BENCHMARK(cachedTextLine)->Name("Text/cached_line")->Unit(benchmark::kMicrosecond);

} // namespace
