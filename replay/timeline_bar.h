// The replay's timeline at the foot of the picture: a track as long as the replay, the played
// part bright, a mark for each round start (yellow, tall), wreck (red, tall) and hit (red,
// short), and the position (green). Picture coordinates of the 800 by 600 picture.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gdi.h"
#include "replay/replay_marks.h"

namespace timeline {

constexpr int LEFT = 40;
constexpr int RIGHT = 760; // one past the last column
// Low enough to leave the scores above it alone.
constexpr int TOP = 586; // the tallest marks
constexpr int TRACK_TOP = 593;
constexpr int TRACK_BOTTOM = 597;
constexpr int BOTTOM = 599;
// Where a click takes the replay: the bar and a few pixels around it.
constexpr int CLICK_TOP = 574;
constexpr int CLICK_MARGIN = 6;

constexpr COLORREF TRACK = RGB(0, 128, 0);
constexpr COLORREF PLAYED = RGB(0, 240, 0);
constexpr COLORREF ROUND_START = RGB(240, 240, 0);
constexpr COLORREF STRIKE = RGB(240, 0, 0); // hits and wrecks
constexpr COLORREF POSITION = RGB(0, 240, 0);

// The column of a position, and the position a column stands for (clamped to the bar).
int columnOf(uint32_t step, uint32_t length);
uint32_t stepAt(int x, uint32_t length);
// Whether a point of the picture is on the bar for a click.
bool onBar(int x, int y);

void draw(HDC dc, uint32_t position, uint32_t length, const std::vector<ReplayMark>& marks);

} // namespace timeline
