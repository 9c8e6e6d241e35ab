/*
 * Hands loaded settings to the modules that act on them, ending with each player's keys and pad.
 * The recordings and joined settings are not passed on here.
 */
#include "app/display_mode.h"
#include "app/settings.h"
#include "app/statistics.h"
#include "input/key_bindings.h"
#include "input/pad_seats.h"
#include "input/rounds.h"
#include "platform/d3dx.h"
#include "sound/master_volume.h"

void applySettings(const Settings& settings) {
    setFullScreenMode(settings.fullScreen);
    // A stored rate of 0 stands for auto and becomes D3DX_DEFAULT.
    setRefreshRate(settings.refreshRate ? settings.refreshRate : D3DX_DEFAULT);
    useLanguage(settings.language);
    setMatchLength(settings.matchRounds);
    setMasterVolume(settings.volume);
    showStatistics(settings.statistics);
    setNetworkSettings(settings.network);
    for (int player = 0; player < PLAYER_COUNT; ++player) {
        for (int index = 0; index < ACTIONS_PER_PLAYER; ++index)
            bindKey(player, index, settings.keys[player][index]);
        choosePad(player, settings.pads[player]);
    }
}
