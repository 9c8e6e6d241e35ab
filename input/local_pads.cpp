/*
 * Connects the game pads to the local step input: a single static device passes the composition's
 * calls on to its PadSource. It takes part in the steps between startLocalPads and stopLocalPads.
 */
#include "input/local_pads.h"

#include "game/match_scene.h"
#include "input/local_input.h"
#include "input/pad_source.h"
#include "input/rounds.h"
#include "platform/win32.h"
#include "playfield/gauge.h"
#include "tank/tank.h"

namespace {

// A tank without a health bar counts as having 0 health.
TankView viewOf(const Tank& tank) {
    return {tank.healthBar ? tank.healthBar->value : 0, tank.tankState == TANK_WRECKED};
}

// Before each step the pads feel what the last step did to their tanks, then are read.
class LocalPads : public LocalDevice {
  public:
    void readForStep() override {
        const TankView tanks[PLAYER_COUNT] = {viewOf(tank1), viewOf(tank2)};
        // One time reading serves both calls, so they agree on the moment.
        DWORD now = timeGetTime();
        source.watchTanks(tanks, now);
        source.poll(roundCanEnd(), now);
    }
    uint8_t actions(int player) override { return source.actions(player); }
    bool pauseHeld() override { return source.pauseHeld(); }
    bool roundRequested() override { return source.takeRoundRequest(); }
    void stop() { source.stopRumbles(); }

  private:
    PadSource source;
};

LocalPads pads;

} // namespace

void startLocalPads() {
    addLocalDevice(&pads);
}

void stopLocalPads() {
    // Once removed, the pads are not called by later steps, so the rumble is stopped here.
    pads.stop();
    removeLocalDevice(&pads);
}
