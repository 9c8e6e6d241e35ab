#include "menu/title_driver.h"

#include "game/game_world.h"

namespace {

constexpr float FIRST_STEP_MS = 25;

} // namespace

// Each frame the state as set up, and one silent step from it so that the scene is placed.
HRESULT TitleDriver::runFrame(IDirect3DDevice7* device) {
    if (kept) {
        restoreMatchState(setUp);
    } else {
        saveMatchState(setUp);
        kept = true;
    }
    soundGate = [](int) { return false; };
    StepInput first;
    first.clock = FIRST_STEP_MS;
    HRESULT result = advanceMatch(device, first);
    soundGate = nullptr;
    return result;
}
