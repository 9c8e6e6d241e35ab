// Distances to simple shapes (negative inside) and what they make of a pixel.
#pragma once

// Distance from (x, y) to the segment from (ax, ay) to (bx, by).
float segmentDistance(float x, float y, float ax, float ay, float bx, float by);
// Signed distance to a box centred on (cx, cy) with half sizes hx, hy and rounded corners.
float boxDistance(float x, float y, float cx, float cy, float hx, float hy, float radius = 0);
// Signed distance to a circle.
float circleDistance(float x, float y, float cx, float cy, float radius);
// 1 inside, 0 outside, a soft edge of the given width around distance 0.
float inside(float distance, float edge = 0);

// Distance in glyph units to the strokes of a line of text. Glyphs are 4 units wide and 6 tall,
// with y up from the baseline at y = 0 and the first glyph's left side at x = 0; each glyph
// advances 6 units. Characters without strokes (space and unknown ones) leave a gap.
float textDistance(const char* text, float x, float y);
// Width of a line of text in glyph units.
float textWidth(const char* text);
