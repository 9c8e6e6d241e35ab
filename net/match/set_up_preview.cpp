/*
 * Shows a match's first step again and again without moving the match on, provided the caller runs
 * keepOrRestoreSetUp() before each showFirstStepSilently(), which leaves soundGate empty.
 */
#include "net/match/set_up_preview.h"

#include "game/game_world.h"
#include "input/match_step.h"
#include "net/match/match_rollback_game.h"

bool keepOrRestoreSetUp(MatchState& setUp, bool& kept) {
    if (kept) {
        restoreMatchState(setUp);
        return false;
    }
    saveMatchState(setUp);
    kept = true;
    return true;
}

void showFirstStepSilently(IDirect3DDevice7* device) {
    soundGate = [](int) { return false; };
    StepInput first;
    first.clock = NETWORK_STEP_MS;
    advanceMatch(device, first);
    soundGate = nullptr;
}
