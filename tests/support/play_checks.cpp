/*
 * Measures what a play showed and sounded like, so that tests can assert on numbers. The picture
 * checks walk a region clipped to the frame and put each pixel to a colour test, then count, bound
 * or average those that pass. The sound checks work on recorded samples: loudness takes the level
 * of a time span, and findSound slides the loudest part of a sound file along the recording.
 * Regions are half-open, with right and bottom just outside.
 */
#include "tests/support/play_checks.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace play {

namespace {

// The game's projection: x scaled by 3, y by 4, depth divided out.
constexpr double PROJECTION_X = 3;
constexpr double PROJECTION_Y = 4;

// The part of a sound that is matched: its loudest stretch of this many samples.
constexpr size_t MATCH_LENGTH = 8192;

// A region wholly outside the frame comes back with left beyond right or top beyond bottom. Loops
// over it do nothing, but an area must be clamped at 0, as fractionOf does.
Region clip(const display_testing::Frame& frame, Region region) {
    return {std::max(region.left, 0), std::max(region.top, 0), std::min(region.right, frame.width),
            std::min(region.bottom, frame.height)};
}

template <typename Visit>
void forEachPixel(const display_testing::Frame& frame, Region region, Visit visit) {
    Region r = clip(frame, region);
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            visit(x, y, rgbAt(frame, x, y));
}

std::vector<float> monoOf(const testing_sound::RecordedOutput& audio) {
    if (audio.channels < 2)
        return audio.samples;
    // Samples are interleaved, so one mono sample is the mean of one sample from each channel; an
    // incomplete last group is dropped.
    std::vector<float> mono(audio.samples.size() / audio.channels);
    for (size_t i = 0; i < mono.size(); ++i) {
        float sum = 0;
        for (unsigned c = 0; c < audio.channels; ++c)
            sum += audio.samples[i * audio.channels + c];
        mono[i] = sum / audio.channels;
    }
    return mono;
}

// Keeps a running energy over the last length samples. With length 3 at i = 4, sample 4 enters and
// sample 1 leaves, so the window is 2 to 4 and starts at 2. The earliest of equally loud stretches
// wins, and a sound shorter than length gives 0.
size_t loudestStretch(const std::vector<float>& sound, size_t length) {
    double energy = 0, best = -1;
    size_t bestStart = 0;
    for (size_t i = 0; i < sound.size(); ++i) {
        energy += double(sound[i]) * sound[i];
        if (i >= length)
            energy -= double(sound[i - length]) * sound[i - length];
        if (i + 1 >= length && energy > best) {
            best = energy;
            bestStart = i + 1 - length;
        }
    }
    return bestStart;
}

float dot(const float* a, const float* b, size_t n) {
    float s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    size_t i = 0;
    // Four independent sums can be worked on side by side, which matters because findSound calls
    // this for nearly each offset of a recording. For n = 10 two rounds cover 0 to 7, and the tail
    // adds 8 and 9 to s0.
    for (; i + 4 <= n; i += 4) {
        s0 += a[i] * b[i];
        s1 += a[i + 1] * b[i + 1];
        s2 += a[i + 2] * b[i + 2];
        s3 += a[i + 3] * b[i + 3];
    }
    for (; i < n; ++i)
        s0 += a[i] * b[i];
    return s0 + s1 + s2 + s3;
}

} // namespace

Rgb rgbAt(const display_testing::Frame& frame, int x, int y) {
    uint32_t p = frame.pixel(x, y);
    return {int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF)};
}

Region around(int x, int y, int halfWidth, int halfHeight) {
    // The added 1 takes in the far edge of a half-open region: around(10, 10, 2, 2) spans 8 up to
    // 13, which is 5 by 5 pixels with (10, 10) in the middle.
    return {x - halfWidth, y - halfHeight, x + halfWidth + 1, y + halfHeight + 1};
}

ColourTest near(Rgb colour, int tolerance) {
    return [=](Rgb p) {
        return std::abs(p.r - colour.r) <= tolerance && std::abs(p.g - colour.g) <= tolerance &&
               std::abs(p.b - colour.b) <= tolerance;
    };
}

int countPixels(const display_testing::Frame& frame, Region region, const ColourTest& test) {
    int count = 0;
    forEachPixel(frame, region, [&](int, int, Rgb p) { count += test(p) ? 1 : 0; });
    return count;
}

double fractionOf(const display_testing::Frame& frame, Region region, const ColourTest& test) {
    Region r = clip(frame, region);
    // The area is that of the clipped region, so parts outside the frame do not lower the
    // fraction. An empty region gives 0 instead of a division by zero.
    int area = std::max(0, r.right - r.left) * std::max(0, r.bottom - r.top);
    return area ? double(countPixels(frame, r, test)) / area : 0;
}

int countChanged(const display_testing::Frame& a, const display_testing::Frame& b, Region region,
                 int tolerance) {
    // Frames of different sizes cannot be compared; -1 keeps that apart from 0 changed pixels.
    if (a.width != b.width || a.height != b.height)
        return -1;
    int count = 0;
    forEachPixel(a, region, [&](int x, int y, Rgb p) {
        Rgb q = rgbAt(b, x, y);
        if (std::abs(p.r - q.r) > tolerance || std::abs(p.g - q.g) > tolerance ||
            std::abs(p.b - q.b) > tolerance)
            ++count;
    });
    return count;
}

Region boundsOf(const display_testing::Frame& frame, Region region, const ColourTest& test) {
    // Starts inside out so that the first passing pixel sets all four edges. If none passes it
    // stays that way, and right not greater than left tells the caller so.
    Region bounds = {region.right, region.bottom, region.left, region.top};
    forEachPixel(frame, region, [&](int x, int y, Rgb p) {
        if (!test(p))
            return;
        bounds.left = std::min(bounds.left, x);
        bounds.top = std::min(bounds.top, y);
        bounds.right = std::max(bounds.right, x + 1);
        bounds.bottom = std::max(bounds.bottom, y + 1);
    });
    return bounds;
}

bool centroidOf(const display_testing::Frame& frame, Region region, const ColourTest& test,
                double* x, double* y) {
    double sumX = 0, sumY = 0;
    int count = 0;
    forEachPixel(frame, region, [&](int px, int py, Rgb p) {
        if (!test(p))
            return;
        sumX += px;
        sumY += py;
        ++count;
    });
    // x and y are left untouched when nothing passes, so the result must be checked before they
    // are used.
    if (!count)
        return false;
    *x = sumX / count;
    *y = sumY / count;
    return true;
}

bool densestWindow(const display_testing::Frame& frame, Region region, int width, int height,
                   const ColourTest& test, double* x, double* y) {
    Region r = clip(frame, region);
    int w = r.right - r.left, h = r.bottom - r.top;
    if (w < width || h < height)
        return false;
    // Summed-area table of the passing pixels.
    std::vector<int> sums(size_t(w + 1) * (h + 1), 0);
    // at(c, r) holds the number of passing pixels in the first c columns and r rows. The extra row
    // and column of zeros spare the edges a special case.
    auto at = [&](int column, int row) -> int& { return sums[size_t(row) * (w + 1) + column]; };
    for (int row = 0; row < h; ++row)
        for (int column = 0; column < w; ++column)
            at(column + 1, row + 1) = at(column, row + 1) + at(column + 1, row) - at(column, row) +
                                      (test(rgbAt(frame, r.left + column, r.top + row)) ? 1 : 0);
    int best = 0;
    for (int row = 0; row + height <= h; ++row)
        for (int column = 0; column + width <= w; ++column) {
            // Any window's count takes four lookups, whatever its size. For a 2 by 2 window at
            // column 3, row 1 it is at(5, 3) - at(3, 3) - at(5, 1) + at(3, 1).
            int count = at(column + width, row + height) - at(column, row + height) -
                        at(column + width, row) + at(column, row);
            // Only a higher count replaces the best, so among equals the topmost and then the
            // leftmost window stays. The result is its centre in frame coordinates: left 100,
            // column 4 and width 10 give x = 109.
            if (count > best) {
                best = count;
                *x = r.left + column + width * 0.5;
                *y = r.top + row + height * 0.5;
            }
        }
    return best > 0;
}

D3DVECTOR transformPoint(const D3DMATRIX& m, D3DVECTOR p) {
    // The point is a row vector, so the translation stands in the fourth row. The fourth column is
    // ignored, which suits view and world matrices but not a projection.
    return {p.x * m._11 + p.y * m._21 + p.z * m._31 + m._41,
            p.x * m._12 + p.y * m._22 + p.z * m._32 + m._42,
            p.x * m._13 + p.y * m._23 + p.z * m._33 + m._43};
}

ScreenPoint screenOf(const D3DMATRIX& view, D3DVECTOR world, int width, int height) {
    D3DVECTOR p = transformPoint(view, world);
    // Dividing by depth gives -1 to 1 across the picture, with y turned over because rows count
    // downwards. At 800 by 600 a view point (1, 1, 8) lands at x = 400 * 1.375 = 550 and y = 300 *
    // 0.5 = 150. p.z must be positive: 0 divides by zero, and points behind the viewer come out
    // mirrored.
    return {width * 0.5 * (1 + PROJECTION_X * p.x / p.z),
            height * 0.5 * (1 - PROJECTION_Y * p.y / p.z)};
}

double loudness(const testing_sound::RecordedOutput& audio, double from, double to) {
    if (!audio.valid || audio.rate == 0 || audio.channels == 0)
        return 0;
    size_t frames = audio.samples.size() / audio.channels;
    // Times before the start or past the end are cut to the recording, and a span with nothing
    // left counts as silence.
    size_t first = std::min(frames, size_t(std::max(0.0, from) * audio.rate));
    size_t last = std::min(frames, size_t(std::max(0.0, to) * audio.rate));
    if (last <= first)
        return 0;
    double sum = 0;
    for (size_t i = first * audio.channels; i < last * audio.channels; ++i)
        sum += double(audio.samples[i]) * audio.samples[i];
    // The root mean square over the samples of all channels, so the level does not grow with the
    // span or the number of channels.
    return std::sqrt(sum / double((last - first) * audio.channels));
}

Heard findSound(const testing_sound::RecordedOutput& audio, const std::string& soundFile) {
    testing_sound::RecordedOutput source = testing_sound::readRecordedOutput(soundFile);
    Heard heard;
    // At different rates the same sound would have a different number of samples, so the two could
    // not be laid over each other.
    if (!audio.valid || !source.valid || source.rate != audio.rate)
        return heard;
    std::vector<float> sound = monoOf(source);
    std::vector<float> recorded = monoOf(audio);
    size_t length = std::min(MATCH_LENGTH, sound.size());
    if (length == 0 || recorded.size() < length)
        return heard;
    size_t start = loudestStretch(sound, length);
    const float* pattern = sound.data() + start;
    double patternEnergy = dot(pattern, pattern, length);

    double windowEnergy = 0;
    for (size_t i = 0; i < length; ++i)
        windowEnergy += double(recorded[i]) * recorded[i];
    for (size_t offset = 0; offset + length <= recorded.size(); ++offset) {
        if (offset > 0) {
            double leaving = recorded[offset - 1], entering = recorded[offset + length - 1];
            // Updates the energy by the one sample that enters and the one that leaves, instead of
            // summing the whole window at each offset.
            windowEnergy += entering * entering - leaving * leaving;
        }
        // Near silence the divisor would approach zero and make noise look like a match.
        if (windowEnergy > 1e-9) {
            // Dividing by both energies takes volume out of the comparison: an exact copy scores
            // about 1 however loudly it was played. A silent pattern gives a NaN, which fails the
            // comparison below and is never taken as heard.
            double match = dot(recorded.data() + offset, pattern, length) /
                           std::sqrt(windowEnergy * patternEnergy);
            if (match > heard.match) {
                heard.match = match;
                // The pattern begins start samples into its file, so that is taken off to give the
                // time the whole sound began. At 48000 samples a second, offset 50000 and start
                // 2000 give 1.0 s; the time is negative if the sound began before the recording.
                heard.at = (double(offset) - double(start)) / audio.rate;
            }
        }
    }
    return heard;
}

} // namespace play
