/*
 * Draws a menu in two passes over the back buffer: Direct3D sprites for the panel and the focus
 * bar, then GDI text on top. drawMenuScreen works out the first shown row once and hands it to
 * both passes, so the bar and the lit text meet. The layout's constants place everything, and
 * rowUnder in the front end relies on the same scrolling. Notices use the text pass alone.
 */
#include "menu/menu_drawing.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app/display_device.h"
#include "game/game_world.h"
#include "game/match_scene.h"
#include "menu/menu_layout.h"
#include "platform/d3dx.h"
#include "platform/gdi.h"

namespace {

// The gauge picture: its dark plate below the bars, and the lower half of the bars.
constexpr int GAUGE_SLOT = 11;
constexpr RECT PLATE = {4, 106, 92, 124};
constexpr RECT BAR = {2, 68, 94, 92};
constexpr float SPRITE_DEPTH = 0.005f;

// Covers the rectangle with copies of the source part, each scaled to the rectangle's height
// (or the source's, when `tileHeight` is 0) and the last ones cut to fit.
void tile(IDirect3DDevice7* device, IDirectDrawSurface7* texture, RECT source, int left, int top,
          int right, int bottom, float alpha, int tileHeight) {
    const int sourceWidth = source.right - source.left;
    const int sourceHeight = source.bottom - source.top;
    // The height sets the scale for both directions. PLATE is 88 by 18, so at a height of 54 it is
    // enlarged three times and the copies stand 264 pixels apart.
    const float scale = float(tileHeight) / float(sourceHeight);
    for (int y = top; y < bottom; y += tileHeight) {
        for (int x = left; x < right; x += int(sourceWidth * scale)) {
            RECT part = source;
            int width = std::min(right - x, int(sourceWidth * scale));
            int height = std::min(bottom - y, tileHeight);
            // The last copy is cut in source pixels, and at least one is kept so that the part is
            // never empty. At scale 3, five pixels left over take one source column.
            part.right = part.left + std::max(1, int(width / scale));
            part.bottom = part.top + std::max(1, int(height / scale));
            // The sprite is placed by its centre, hence half the scaled size added to the corner.
            D3DXVECTOR3 centre = {x + (part.right - part.left) * scale / 2,
                                  y + (part.bottom - part.top) * scale / 2, SPRITE_DEPTH};
            D3DXDrawSpriteSimple(texture, device, &centre, alpha, scale, 0, nullptr, &part);
        }
    }
}

// focusRow counts from the first shown row, not from the start of the list; -1 draws no bar.
// Without the gauge picture the panel is left out, and the texts are still written.
void drawPanel(IDirect3DDevice7* device, int focusRow) {
    IDirectDrawSurface7* gauge = gameWorld.textures[GAUGE_SLOT];
    if (!gauge || FAILED(device->BeginScene()))
        return;
    // Without the depth test the panel covers the arena whatever stands there, and without
    // lighting it keeps the picture's own colours.
    device->SetRenderState(D3DRENDERSTATE_ZENABLE, FALSE);
    device->SetRenderState(D3DRENDERSTATE_LIGHTING, FALSE);
    device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // Point filtering keeps the enlarged pixels sharp and does not blend in the picture's
    // neighbouring parts.
    device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTFN_POINT);
    device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTFG_POINT);
    tile(device, gauge, PLATE, PANEL_LEFT, PANEL_TOP, PANEL_RIGHT, PANEL_BOTTOM, 0.88f, 54);
    // The title's rule and the panel's rim: thin bars of the gauge's colours.
    tile(device, gauge, BAR, PANEL_LEFT, PANEL_TOP, PANEL_RIGHT, PANEL_TOP + 3, 0.9f, 3);
    tile(device, gauge, BAR, PANEL_LEFT, PANEL_BOTTOM - 3, PANEL_RIGHT, PANEL_BOTTOM, 0.9f, 3);
    tile(device, gauge, BAR, PANEL_LEFT + 12, FIRST_ROW_Y - 8, PANEL_RIGHT - 12, FIRST_ROW_Y - 6,
         0.7f, 2);
    if (focusRow >= 0) {
        int top = FIRST_ROW_Y + focusRow * ROW_HEIGHT;
        tile(device, gauge, BAR, PANEL_LEFT + 8, top, PANEL_RIGHT - 8, top + ROW_HEIGHT - 2, 0.7f,
             ROW_HEIGHT - 2);
    }
    // These are fixed values, not the ones found on entry; a caller that needs others must set
    // them again.
    device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, FALSE);
    device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTFN_LINEAR);
    device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTFG_LINEAR);
    device->SetRenderState(D3DRENDERSTATE_LIGHTING, TRUE);
    device->SetRenderState(D3DRENDERSTATE_ZENABLE, TRUE);
    device->EndScene();
}

// The minus asks for the height of the characters, not of the whole cell; width 0 leaves the width
// to GDI. The caller deletes the font.
HFONT menuFont(int height, int width) {
    return CreateFontA(-height, width, 0, 0, FW_MEDIUM, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_TT_PRECIS, CLIP_TT_ALWAYS, PROOF_QUALITY, FF_DECORATIVE | DEFAULT_PITCH,
                       "matisse ITC");
}

void write(HDC dc, const std::string& text, int x, int y, COLORREF colour) {
    SetTextColor(dc, colour);
    TextOutA(dc, x, y, text.c_str(), static_cast<int>(text.size()));
}

// Yellow, then red one pixel lower and to the right, as the game's notices are.
void writeLit(HDC dc, const std::string& text, int x, int y) {
    write(dc, text, x - 1, y - 1, RGB(240, 240, 0));
    // Written second, so that the red covers the yellow and leaves only its edge showing.
    write(dc, text, x, y, RGB(240, 0, 0));
}

COLORREF rowColour(const MenuItem& item) {
    // Asked before the kind, so a disabled label is grey too.
    if (!item.enabled)
        return RGB(120, 120, 120);
    return item.kind == ItemKind::Label ? RGB(0, 150, 0) : RGB(0, 240, 0);
}

void writeRows(HDC dc, const MenuScreen& screen, int focus, int first, bool waiting,
               const char* waitingText) {
    const int count = static_cast<int>(screen.items.size());
    for (int shown = 0; shown < VISIBLE_ROWS && first + shown < count; ++shown) {
        const int index = first + shown;
        const MenuItem& item = screen.items[index];
        const int y = FIRST_ROW_Y + shown * ROW_HEIGHT + (ROW_HEIGHT - ITEM_FONT_HEIGHT) / 2 - 1;
        // The value is asked for at each drawing, so a changed setting shows at once; a row
        // without a value function has none.
        std::string value = item.value ? item.value() : std::string();
        if (waiting && index == focus)
            value = waitingText;
        // A focused row that cannot be chosen stays grey instead of being lit.
        if (index == focus && item.enabled) {
            writeLit(dc, item.text, TEXT_LEFT, y);
            if (!value.empty())
                writeLit(dc, value, VALUE_LEFT, y);
        } else {
            write(dc, item.text, TEXT_LEFT, y, rowColour(item));
            if (!value.empty())
                write(dc, value, VALUE_LEFT, y, rowColour(item));
        }
    }
    // The marks at the right edge appear only while rows are hidden above or below.
    if (first > 0)
        write(dc, "\x5e", PANEL_RIGHT - 22, FIRST_ROW_Y - 4, RGB(0, 240, 0));
    if (first + VISIBLE_ROWS < count)
        write(dc, "v", PANEL_RIGHT - 22, FIRST_ROW_Y + VISIBLE_ROWS * ROW_HEIGHT - 14,
              RGB(0, 240, 0));
}

// The note cut into lines at spaces, each at most this long; a word longer than a line is cut.
constexpr size_t NOTE_LINE = 40;
constexpr int NOTE_LINE_HEIGHT = 22;

std::vector<std::string> noteLines(const std::string& note) {
    std::vector<std::string> lines;
    std::string rest = note;
    while (rest.size() > NOTE_LINE) {
        // The search starts at position 40, one past a full line, so a line of exactly 40
        // characters may end at the space after it. With the last space at 35 the line takes 35
        // characters and the rest begins at 36. A space at 0 would give an empty line, so the text
        // is cut at 40 instead.
        size_t space = rest.rfind(' ', NOTE_LINE);
        size_t cut = space == std::string::npos || space == 0 ? NOTE_LINE : space;
        lines.push_back(rest.substr(0, cut));
        rest = rest.substr(cut + (cut == space ? 1 : 0));
    }
    lines.push_back(rest);
    return lines;
}

// Lends the back buffer's device context to the body and gives it back afterwards; if there is
// none, the body does not run. The body must leave by returning, or the context is not released.
template <class Body> void withDc(Body body) {
    IDirectDrawSurface7* backBuffer = displayBackBuffer();
    HDC dc = nullptr;
    if (!backBuffer || FAILED(backBuffer->GetDC(&dc)))
        return;
    SetBkMode(dc, TRANSPARENT);
    body(dc);
    backBuffer->ReleaseDC(dc);
}

} // namespace

void drawMenuScreen(IDirect3DDevice7* device, const MenuScreen& screen, int focus, bool waiting,
                    const char* waitingText) {
    const int count = static_cast<int>(screen.items.size());
    const int first = firstShownRow(focus, count);
    // Before the texts, which would otherwise lie under the panel.
    drawPanel(device, focus >= 0 ? focus - first : -1);
    withDc([&](HDC dc) {
        HFONT title = menuFont(28, 0);
        HGDIOBJ kept = SelectObject(dc, title);
        write(dc, screen.title, TEXT_LEFT + 1, TITLE_Y + 1, RGB(0, 90, 0));
        write(dc, screen.title, TEXT_LEFT, TITLE_Y, RGB(0, 240, 0));
        HFONT items = menuFont(ITEM_FONT_HEIGHT, 0);
        SelectObject(dc, items);
        writeRows(dc, screen, focus, first, waiting, waitingText);
        if (!screen.note.empty()) {
            // A long note grows upwards from the foot of the panel.
            std::vector<std::string> lines = noteLines(screen.note);
            // The last line stands at NOTE_Y: three lines go 44, 22 and 0 pixels above it.
            for (size_t i = 0; i < lines.size(); ++i)
                writeLit(dc, lines[i], TEXT_LEFT,
                         NOTE_Y - int(lines.size() - 1 - i) * NOTE_LINE_HEIGHT);
        }
        // The first font goes back before the deletions, since GDI does not delete a font that is
        // still selected.
        SelectObject(dc, kept);
        DeleteObject(items);
        DeleteObject(title);
    });
}

void drawMenuNotice(const char* text) {
    withDc([&](HDC dc) {
        HFONT font = menuFont(ITEM_FONT_HEIGHT, 0);
        HGDIOBJ kept = SelectObject(dc, font);
        writeLit(dc, text, 372, 44);
        SelectObject(dc, kept);
        DeleteObject(font);
    });
}
