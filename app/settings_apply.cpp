#include "app/display_mode.h"
#include "app/settings.h"
#include "input/key_bindings.h"
#include "input/pad_seats.h"

void applySettings(const Settings& settings) {
    setFullScreenMode(settings.fullScreen);
    setRefreshRate(settings.refreshRate);
    setNetworkSettings(settings.network);
    for (int player = 0; player < PLAYER_COUNT; ++player) {
        for (int index = 0; index < ACTIONS_PER_PLAYER; ++index)
            bindKey(player, index, settings.keys[player][index]);
        choosePad(player, settings.pads[player]);
    }
}
