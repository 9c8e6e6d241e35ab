/*
 * Clips the segment against the crate's box in the box's own axes, one axis after the other. Both
 * passes narrow the same range of t, which starts as the whole segment, 0 to 1; the crate is met
 * if some of that range is left.
 */
#include "bot/line_of_fire.h"

#include <algorithm>

namespace {

// Narrows [enter, leave] to where p + d t lies within [-h, h] along one axis.
bool clipSlab(float p, float d, float h, float& enter, float& leave) {
    // Parallel to this pair of faces: dividing by d would blow up, so the start alone decides.
    if (std::abs(d) < 1e-7f)
        return p >= -h && p <= h;
    float t1 = (-h - p) / d;
    float t2 = (h - p) / d;
    if (t1 > t2)
        std::swap(t1, t2);
    enter = std::max(enter, t1);
    leave = std::min(leave, t2);
    return enter <= leave;
}

} // namespace

bool segmentMeetsCrate(Vec2 a, Vec2 b, const CrateSight& crate, float margin) {
    const float h = crate.half + margin;
    if (h <= 0)
        return false;
    const Vec2 start = a - crate.centre;
    const Vec2 delta = b - a;
    float enter = 0;
    float leave = 1;
    return clipSlab(dot(start, crate.axisX), dot(delta, crate.axisX), h, enter, leave) &&
           clipSlab(dot(start, crate.axisZ), dot(delta, crate.axisZ), h, enter, leave);
}

int crateBetween(const BotView& view, Vec2 a, Vec2 b, float margin) {
    for (int i = 0; i < view.crateCount; ++i)
        if (segmentMeetsCrate(a, b, view.crates[i], margin))
            return i;
    return -1;
}
