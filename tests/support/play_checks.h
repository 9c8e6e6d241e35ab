// What the play tests look at: colours in regions of a captured frame, changes between frames,
// where a world point lands on the screen, and where a sound file is heard in the recorded audio.
#pragma once

#include <functional>
#include <string>

#include "platform/d3d.h"
#include "platform/testing_display.h"
#include "platform/testing_sound.h"

namespace play {

struct Rgb {
    int r, g, b;
};
Rgb rgbAt(const display_testing::Frame& frame, int x, int y);

// Pixels from (left, top) up to, not including, (right, bottom).
struct Region {
    int left, top, right, bottom;
};
// A region of the given half sizes around a point.
Region around(int x, int y, int halfWidth, int halfHeight);

using ColourTest = std::function<bool(Rgb)>;
// Within `tolerance` of a colour on each channel.
ColourTest near(Rgb colour, int tolerance);

int countPixels(const display_testing::Frame& frame, Region region, const ColourTest& test);
double fractionOf(const display_testing::Frame& frame, Region region, const ColourTest& test);
// Pixels whose channels differ by more than `tolerance` between two frames of the same size.
int countChanged(const display_testing::Frame& a, const display_testing::Frame& b, Region region,
                 int tolerance = 24);

// The bounds of the pixels that pass the test; an empty region (right <= left) when none does.
Region boundsOf(const display_testing::Frame& frame, Region region, const ColourTest& test);
// The mean position of the pixels that pass the test, false when none does.
bool centroidOf(const display_testing::Frame& frame, Region region, const ColourTest& test,
                double* x, double* y);

// The centre of the window of the given size, inside the region, that holds the most pixels
// passing the test; false when no pixel passes.
bool densestWindow(const display_testing::Frame& frame, Region region, int width, int height,
                   const ColourTest& test, double* x, double* y);

// A point through a matrix in the row-vector convention (translation in the fourth row).
D3DVECTOR transformPoint(const D3DMATRIX& m, D3DVECTOR p);

// Back-buffer pixel of a world point under the game's projection and the given view.
struct ScreenPoint {
    double x, y;
};
ScreenPoint screenOf(const D3DMATRIX& view, D3DVECTOR world, int width, int height);

// Root mean square of the recorded samples between two times in seconds.
double loudness(const testing_sound::RecordedOutput& audio, double from, double to);

// Where a sound file plays in the recording: the time in seconds at which the start of the
// sound matches the recording best, and how well (normalised correlation, 1 a perfect match).
struct Heard {
    double at = 0;
    double match = 0;
};
Heard findSound(const testing_sound::RecordedOutput& audio, const std::string& soundFile);

} // namespace play
