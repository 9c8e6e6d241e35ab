// The pads as a local input device: each seated pad's actions for its player, Start as a
// toggled pause (a pad player cannot comfortably hold a button for the pause) or, once a tank
// is a wreck, as the request for the next round, and a rumble on the pad of a player whose
// tank is hit (short) or wrecked (long).
#pragma once

#include <cstdint>

#include "input/pad_seats.h"
#include "input/tank_jolt.h"

struct TankView {
    float health = 0;
    bool wrecked = false;
};

class PadSource {
  public:
    // Reads every pad (once before each step). roundCanEnd: a tank is a wreck, so Start asks
    // for the next round instead of toggling the pause. now: milliseconds, for the rumbles.
    void poll(bool roundCanEnd, DWORD now);
    // The tanks as they stand after a step: rumbles for the hits and wrecks of that step.
    void watchTanks(const TankView tanks[PLAYER_COUNT], DWORD now);

    uint8_t actions(int player) const;
    bool pauseHeld() const { return pauseOwner >= 0; }
    // Start was pressed after a wreck since the last call.
    bool takeRoundRequest();
    // Stills every motor still running.
    void stopRumbles();

  private:
    // tapped: Start went down since the last poll, held or let go again already.
    void readStart(int pad, bool roundCanEnd, bool tapped);
    bool startTapped(int pad);
    void startRumble(int pad, Jolt jolt, DWORD now);
    void endRumbles(const bool connected[XUSER_MAX_COUNT], DWORD now);

    PadSeats seats;
    XINPUT_GAMEPAD pads[XUSER_MAX_COUNT] = {};
    bool startWasHeld[XUSER_MAX_COUNT] = {};
    // The pad whose Start turned the pause on; pulling it out ends the pause. -1: no pause.
    int pauseOwner = -1;
    bool roundRequest = false;
    TankJolts jolts[PLAYER_COUNT];
    bool rumbling[XUSER_MAX_COUNT] = {};
    DWORD rumbleEnd[XUSER_MAX_COUNT] = {};
};
