#include "input/pad_seats.h"

namespace {

// The order in which pads take the tanks.
constexpr int SEAT_ORDER[PLAYER_COUNT] = {1, 0};

int chosen[PLAYER_COUNT] = {PAD_ANY, PAD_ANY};

bool validPlayer(int player) {
    return player >= 0 && player < PLAYER_COUNT;
}

// The pad is some tank's own.
bool chosenByAny(int pad) {
    for (int player = 0; player < PLAYER_COUNT; ++player)
        if (chosen[player] == pad)
            return true;
    return false;
}

// The pad may drive the player as the choices stand.
bool mayDrive(int pad, int player) {
    return chosen[player] == pad || (chosen[player] == PAD_ANY && !chosenByAny(pad));
}

} // namespace

void choosePad(int player, int pad) {
    if (validPlayer(player) && pad >= PAD_NONE && pad < XUSER_MAX_COUNT)
        chosen[player] = pad;
}

int chosenPad(int player) {
    return validPlayer(player) ? chosen[player] : PAD_ANY;
}

void PadSeats::update(const bool connected[XUSER_MAX_COUNT]) {
    for (int pad = 0; pad < XUSER_MAX_COUNT; ++pad)
        if (!connected[pad] || (players[pad] >= 0 && !mayDrive(pad, players[pad])))
            players[pad] = -1;
    // A tank's own pad takes its seat from any other pad that holds it.
    for (int player = 0; player < PLAYER_COUNT; ++player) {
        int own = chosen[player];
        if (own < 0 || !connected[own] || players[own] == player)
            continue;
        for (int& seated : players)
            if (seated == player)
                seated = -1;
        players[own] = player;
    }
    for (int pad = 0; pad < XUSER_MAX_COUNT; ++pad) {
        if (!connected[pad] || players[pad] >= 0)
            continue;
        for (int player : SEAT_ORDER) {
            if (padOf(player) < 0 && mayDrive(pad, player)) {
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
