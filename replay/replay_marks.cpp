/*
 * Finds the nearest mark strictly after or before a position by a plain scan, which needs the
 * marks in ascending step order.
 */
#include "replay/replay_marks.h"

uint32_t nextMark(const std::vector<ReplayMark>& marks, uint32_t position) {
    for (const ReplayMark& mark : marks)
        if (mark.step > position)
            return mark.step;
    return position;
}

uint32_t previousMark(const std::vector<ReplayMark>& marks, uint32_t position) {
    for (auto mark = marks.rbegin(); mark != marks.rend(); ++mark)
        if (mark->step < position)
            return mark->step;
    return position;
}
