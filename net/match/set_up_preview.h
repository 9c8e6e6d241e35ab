// Before a network match the arena shows as its first step would show it, silent, and the
// state goes back to the set-up's each time, so that the match starts from that.
#pragma once

#include "input/match_state.h"
#include "platform/d3d.h"

// Keeps the set-up state the first time (and answers true then), else puts it back.
bool keepOrRestoreSetUp(MatchState& setUp, bool& kept);
// The arena as the match's first step shows it, without a sound.
void showFirstStepSilently(IDirect3DDevice7* device);
