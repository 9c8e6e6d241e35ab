#include "input/pad_seats.h"

namespace {

// The order in which pads take the tanks.
constexpr int SEAT_ORDER[PLAYER_COUNT] = {1, 0};

} // namespace

void PadSeats::update(const bool connected[XUSER_MAX_COUNT]) {
    for (int pad = 0; pad < XUSER_MAX_COUNT; ++pad)
        if (!connected[pad])
            players[pad] = -1;
    for (int pad = 0; pad < XUSER_MAX_COUNT; ++pad) {
        if (!connected[pad] || players[pad] >= 0)
            continue;
        for (int player : SEAT_ORDER) {
            if (padOf(player) < 0) {
                players[pad] = player;
                break;
            }
        }
    }
}

int PadSeats::playerOf(int userIndex) const {
    return userIndex >= 0 && userIndex < XUSER_MAX_COUNT ? players[userIndex] : -1;
}

int PadSeats::padOf(int player) const {
    for (int pad = 0; pad < XUSER_MAX_COUNT; ++pad)
        if (players[pad] == player && player >= 0)
            return pad;
    return -1;
}
