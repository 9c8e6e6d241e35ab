/*
 * Maps steps to columns of the bar and back, and paints the bar from those columns. columnOf and
 * stepAt share one scale, with step 0 on LEFT and the full length on RIGHT - 1.
 */
#include "replay/timeline_bar.h"

#include <algorithm>

namespace timeline {

namespace {

constexpr int WIDTH = RIGHT - LEFT;

// The rectangles drawn in one colour; one brush for them all.
void fill(HDC dc, COLORREF colour, const std::vector<RECT>& rects) {
    HBRUSH brush = CreateSolidBrush(colour);
    for (const RECT& rect : rects)
        FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

RECT tick(int x, int width, int top) {
    return {x - width / 2, top, x - width / 2 + width, BOTTOM};
}

} // namespace

int columnOf(uint32_t step, uint32_t length) {
    if (length == 0)
        return LEFT;
    step = std::min(step, length);
    // The product is taken in 64 bits, as a long enough replay would overflow 32. Step 500 of 1000
    // gives 500 * 719 / 1000 = 359, column 399.
    return LEFT + static_cast<int>(uint64_t(step) * (WIDTH - 1) / length);
}

uint32_t stepAt(int x, uint32_t length) {
    int column = std::clamp(x, LEFT, RIGHT - 1) - LEFT;
    // Half the divisor is added to round to the nearest step.
    return static_cast<uint32_t>((uint64_t(column) * length + (WIDTH - 1) / 2) / (WIDTH - 1));
}

bool onBar(int x, int y) {
    return x >= LEFT - CLICK_MARGIN && x < RIGHT + CLICK_MARGIN && y >= CLICK_TOP && y < 600;
}

void draw(HDC dc, uint32_t position, uint32_t length, const std::vector<ReplayMark>& marks) {
    int at = columnOf(position, length);
    fill(dc, TRACK, {{at, TRACK_TOP, RIGHT, TRACK_BOTTOM}});
    fill(dc, PLAYED, {{LEFT, TRACK_TOP, at, TRACK_BOTTOM}});
    std::vector<RECT> rounds, strikes;
    for (const ReplayMark& mark : marks) {
        int x = columnOf(mark.step, length);
        if (mark.kind == MarkKind::RoundStart)
            rounds.push_back(tick(x, 2, TOP));
        else if (mark.kind == MarkKind::Wreck)
            strikes.push_back(tick(x, 3, TOP + 2));
        else
            strikes.push_back(tick(x, 1, TRACK_TOP - 3));
    }
    // Drawn later means on top: round starts cover strikes, and the position covers both.
    fill(dc, STRIKE, strikes);
    fill(dc, ROUND_START, rounds);
    fill(dc, POSITION, {tick(at, 3, TOP - 1)});
}

} // namespace timeline
