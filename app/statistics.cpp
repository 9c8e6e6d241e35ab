#include "app/statistics.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "app/app_state.h"
#include "app/display_device.h"
#include "app/screenshot.h"
#include "game/match_rules.h"
#include "game/overlay_layout.h"
#include "input/match_step.h"
#include "input/rounds.h"
#include "net/match/network_driver.h"
#include "platform/gdi.h"
#include "platform/win32.h"
#include "playfield/smoke_puff.h"
#include "resources/translation.h"

namespace {

// The back buffer's layout of the frame being written.
OverlayLayout layout;
bool statisticsShown = true;

struct TextLine {
    const char* text;
    COLORREF colour;
    int x;
    int y;
};

void writeLine(HDC dc, const TextLine& line) {
    SetTextColor(dc, line.colour);
    POINT at = layout.place(line.x, line.y);
    TextOutA(dc, at.x, at.y, line.text, static_cast<int>(std::strlen(line.text)));
}

void writeNumberLine(HDC dc, const char* label, long value, const char* unit, COLORREF colour,
                     int x, int y) {
    char text[96];
    std::snprintf(text, sizeof text, "%s%ld%s", label, value, unit);
    writeLine(dc, {text, colour, x, y});
}

// A notice: yellow, then red one pixel lower and to the right.
void writeNotice(HDC dc, const char* text, int x, int y) {
    writeLine(dc, {text, RGB(240, 240, 0), x - 1, y - 1});
    writeLine(dc, {text, RGB(240, 0, 0), x, y});
}

void writeHeadline(HDC dc) {
    HFONT headline = CreateFontA(-layout.size(30), layout.size(25), 0, 0, FW_MEDIUM, FALSE, FALSE,
                                 FALSE, DEFAULT_CHARSET, OUT_TT_PRECIS, CLIP_TT_ALWAYS,
                                 PROOF_QUALITY, FF_DECORATIVE | DEFAULT_PITCH, "matisse ITC");
    HGDIOBJ kept = SelectObject(dc, headline);
    writeLine(dc, {"Zorb\xedn", RGB(0, 240, 0), 115, 55});
    if (alive2 == 0)
        writeNotice(dc, tr("Mrtvej"), 20, 500);
    if (alive1 == 0)
        writeNotice(dc, tr("Mrtvej"), 580, 500);
    SelectObject(dc, kept);
    DeleteObject(headline);
}

// From the second round on, each player's wins at the bottom, smaller than the notices and
// beside the gauges: tank 2's on the left, tank 1's on the right.
void writeScores(HDC dc) {
    if (roundScore.round < 2)
        return;
    HFONT small = CreateFontA(-layout.size(18), layout.size(12), 0, 0, FW_MEDIUM, FALSE, FALSE,
                              FALSE, DEFAULT_CHARSET, OUT_TT_PRECIS, CLIP_TT_ALWAYS, PROOF_QUALITY,
                              FF_DECORATIVE | DEFAULT_PITCH, "matisse ITC");
    HGDIOBJ kept = SelectObject(dc, small);
    const int columns[PLAYER_COUNT] = {555, 170};
    for (int player = 0; player < PLAYER_COUNT; ++player) {
        char text[32];
        std::snprintf(text, sizeof text, tr("V\xfdhry: %d"),
                      static_cast<int>(roundScore.wins[player]));
        writeLine(dc, {text, RGB(0, 128, 0), columns[player] - 1, 569});
        writeLine(dc, {text, RGB(0, 240, 0), columns[player], 570});
    }
    SelectObject(dc, kept);
    DeleteObject(small);
}

// Once a player has won the match: the winner and the score in the middle, in the headline's
// letters, and how to start the next match.
void writeMatchEnd(HDC dc) {
    int winner = matchWinner();
    if (winner < 0)
        return;
    HFONT headline =
        CreateFontA(-30, 25, 0, 0, FW_MEDIUM, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_TT_PRECIS,
                    CLIP_TT_ALWAYS, PROOF_QUALITY, FF_DECORATIVE | DEFAULT_PITCH, "matisse ITC");
    HGDIOBJ kept = SelectObject(dc, headline);
    char text[64];
    writeNotice(dc, tr("Konec z\xe1pasu"), 228, 220);
    std::snprintf(text, sizeof text, tr("Z\xe1pas vyhr\xe1l tank %d"), winner + 1);
    writeNotice(dc, text, 140, 270);
    std::snprintf(text, sizeof text, "%d : %d", static_cast<int>(roundScore.wins[winner]),
                  static_cast<int>(roundScore.wins[1 - winner]));
    writeNotice(dc, text, 340, 320);
    SelectObject(dc, kept);
    DeleteObject(headline);
    writeLine(dc, {tr("Enter nebo Start: nov\xfd z\xe1pas"), RGB(0, 240, 0), 300, 370});
}

// The match driver's notice (a replay's speed, its end, the network's state), yellow over red
// like the others; each of its lines under the one before, so a long notice stays on screen.
void writeDriverNotice(HDC dc) {
    constexpr int LINE_HEIGHT = 16;
    MatchDriver* driver = matchDriver();
    const char* notice = driver ? driver->notice() : nullptr;
    for (int y = 20; notice; y += LINE_HEIGHT) {
        const char* end = std::strchr(notice, '\n');
        writeNotice(dc, end ? std::string(notice, end).c_str() : notice, 400, y);
        notice = end ? end + 1 : nullptr;
    }
}

// The screenshot's notice for a while after it was saved, low in the middle.
void writeScreenshotNotice(HDC dc) {
    if (const char* text = screenshotNotice())
        writeNotice(dc, text, 240, 560);
}

// During a network match, under the statistics: the round trip and the steps simulated again
// in the last second.
void writeNetworkLines(HDC dc) {
    const auto* network = dynamic_cast<const NetworkDriver*>(matchDriver());
    if (!network || !network->playing())
        return;
    writeNumberLine(dc, tr("Odezva:"), static_cast<long>(network->roundTripMs()), " ms",
                    RGB(0, 240, 0), 65, 165);
    writeNumberLine(dc, tr("Kroky znovu za vte\xf8inu:"),
                    static_cast<long>(network->stepsAgainLastSecond()), "", RGB(0, 128, 0), 65,
                    180);
    writeNumberLine(dc,
                    tr("Zpo\x9e"
                       "d\xec"
                       "n\xed vstupu: "),
                    static_cast<long>(network->inputDelay()),
                    network->inputDelayChosen() ? " (auto)" : "", RGB(0, 128, 0), 65, 195);
    if (network->watchers() > 0)
        writeNumberLine(dc, tr("Div\xe1k\xf9:"), static_cast<long>(network->watchers()), "",
                        RGB(0, 128, 0), 65, 210);
}

// The frames, sprites, texture memory and network figures in the top-left corner.
HRESULT writeStatisticsLines(HDC dc) {
    writeNumberLine(dc, tr("Sn\xedmk\xf9 za vte\xf8inu:"), FramesPerSecond, "", RGB(0, 240, 0), 65,
                    105);
    writeNumberLine(dc, tr("Sprajtek:"), puffCount, "", RGB(0, 128, 0), 65, 120);

    DDSCAPS2 caps = {DDSCAPS_TEXTURE, 0, 0, 0};
    DWORD total = 0;
    DWORD free = 0;
    HRESULT memory = displayDirectDraw()->GetAvailableVidMem(&caps, &total, &free);
    if (FAILED(memory))
        return memory;
    writeNumberLine(dc, tr("Pam\xec\x9d pro textury-celkem:"), total / 1000, "KB", RGB(240, 240, 0),
                    65, 135);
    writeNumberLine(dc, tr("Pam\xec\x9d pro textury-voln\xe1:"), free / 1000, "KB",
                    RGB(128, 128, 0), 65, 150);
    writeNetworkLines(dc);
    return S_OK;
}

HRESULT present() {
    HRESULT result = displayContext()->UpdateFrame(0);
    if (result != DDERR_SURFACELOST && result != DDERR_SURFACEBUSY)
        return result;
    HRESULT level = displayDirectDraw()->TestCooperativeLevel();
    if (SUCCEEDED(level))
        return restoreSurfaces();
    if (level == DDERR_WRONGMODE)
        return deviceStart(mainWindow);
    return level;
}

} // namespace

void showStatistics(bool shown) {
    statisticsShown = shown;
}

HRESULT drawStatistics() {
    if (!displayRenderTarget() || displayReleased() == 1)
        return E_FAIL;
    HDC dc = nullptr;
    if (SUCCEEDED(displayBackBuffer()->GetDC(&dc))) {
        SetBkMode(dc, TRANSPARENT);
        layout = OverlayLayout::forSurface(displayBackBuffer());
        // The system font's 16-pixel cell, at the layout's scale, for the lines written in it.
        HFONT text = layout.asLaidOut()
                         ? nullptr
                         : CreateFontA(layout.size(16), 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE,
                                       DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                       DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS, "System");
        HGDIOBJ kept = text ? SelectObject(dc, text) : nullptr;
        auto release = [&] {
            if (text) {
                SelectObject(dc, kept);
                DeleteObject(text);
            }
            displayBackBuffer()->ReleaseDC(dc);
        };
        writeHeadline(dc);
        writeScores(dc);
        writeMatchEnd(dc);
        writeDriverNotice(dc);
        if (MatchDriver* driver = matchDriver())
            driver->drawOverlay(dc);
        writeScreenshotNotice(dc);
        HRESULT lines = statisticsShown ? writeStatisticsLines(dc) : S_OK;
        release();
        if (FAILED(lines))
            return lines;
    }
    return present();
}
