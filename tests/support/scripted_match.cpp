/*
 * Drives both tanks by writing the game's key state directly, then lets the recording driver run
 * one frame per step. Each step sets the controls, handles the Return key, advances GameClock by
 * 25 ms and runs the frame, so the frame sees that step's keys.
 */
#include "tests/support/scripted_match.h"

#include "app/app_state.h"
#include "game/match_scene.h"
#include "input/recorded_match.h"
#include "input/rounds.h"
#include "platform/win32.h"
#include "tank/tank.h"
#include "tests/support/match_stage.h"
#include "tests/support/soak_pilot.h"

namespace {

// After a wreck the players wait this many steps, then press Return for the next round.
constexpr int WAIT_FOR_NEXT_ROUND = 40;

struct ScriptedPlayer {
    Tank& tank;
    Tank& foe;
    int keys[7]; // forward, backward, left, right, turret left, turret right, fire
};

// A negative key stands for the right mouse button, which is how the first player fires.
void press(int key, bool down) {
    if (key < 0)
        rightButtonDown = down;
    else
        KeyTable[key] = down ? 1 : 0;
}

void steer(const ScriptedPlayer& player, int step, int number) {
    // The number changes every 60 steps (1.5 s) and differs between players: 0 and 1 at first,
    // then 2 and 3. Number 0 hashes to 0, so the first player starts forward and left.
    uint32_t x = static_cast<uint32_t>(step / 60 * 2 + number) * 2654435761u;
    x ^= x >> 15;
    press(player.keys[0], x % 8 < 4);
    press(player.keys[1], x % 8 == 4);
    press(player.keys[2], (x >> 4) % 4 == 0);
    press(player.keys[3], (x >> 4) % 4 == 1);
    double error = soak::aimError(player.tank, player.foe);
    press(player.keys[4], error > 2);
    press(player.keys[5], error < -2);
    press(player.keys[6], true);
}

} // namespace

bool recordScriptedMatch(const std::string& path, int steps, uint32_t digestEvery) {
    MatchStage& stage = matchStage();
    RecordingWriter writer(path);
    if (!writer.ok())
        return false;
    RecordingDriver driver(writer, digestEvery);
    const ScriptedPlayer players[] = {
        {tank1, tank2, {VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT, VK_NUMPAD7, VK_NUMPAD9, -1}},
        {tank2, tank1, {'W', 'S', 'A', 'D', 'Q', 'E', VK_CONTROL}},
    };
    int wreckedAt = -1;
    for (int step = 0; step < steps; ++step) {
        for (int p = 0; p < 2; ++p)
            steer(players[p], step, p);
        if (wreckedAt < 0 && roundCanEnd())
            wreckedAt = step;
        // With a wreck noted at step 100, Return is down only at step 140; step 141 clears the
        // mark for the next round.
        KeyTable[VK_RETURN] = wreckedAt >= 0 && step == wreckedAt + WAIT_FOR_NEXT_ROUND;
        if (step > wreckedAt + WAIT_FOR_NEXT_ROUND)
            wreckedAt = -1;
        GameClock += 25;
        driver.runFrame(&stage.device);
    }
    return writer.finish();
}
