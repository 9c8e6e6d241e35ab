/*
 * Works out which rows of a long screen are shown and which item a point hits.
 */
#include "menu/menu_layout.h"

#include <algorithm>

int firstShownRow(int focus, int count) {
    if (count <= VISIBLE_ROWS || focus < 0)
        return 0;
    // Focus 8 of 20 gives 8 - 5 = 3.
    return std::clamp(focus - VISIBLE_ROWS / 2, 0, count - VISIBLE_ROWS);
}

int rowAtPoint(int x, int y, int first, int count) {
    if (x < PANEL_LEFT || x >= PANEL_RIGHT || y < FIRST_ROW_Y)
        return -1;
    int shown = (y - FIRST_ROW_Y) / ROW_HEIGHT;
    if (shown >= VISIBLE_ROWS)
        return -1;
    int item = first + shown;
    return item < count ? item : -1;
}
