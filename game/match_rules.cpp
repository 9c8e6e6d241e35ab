/*
 * Advances the match by one step: the length comes from the given time, then the controls run,
 * then the world, and last the wrecks are noted.
 */
#include "game/match_rules.h"

#include "game/game_world.h"
#include "game/match_scene.h"
#include "platform/d3dx.h"
#include "platform/win32.h"
#include "playfield/playfield.h"
#include "scene/camera.h"
#include "scene/key_table.h"
#include "tank/tank.h"

float StepTime = 0;
float matchTime = 0;
float controlsTime = 0;
int alive1 = 1;
int alive2 = 1;
float cooldown1 = 0;
float cooldown2 = 0;
int fireHeld1 = 0;
int fireHeld2 = 0;
int driveState1 = 0;
int driveState2 = 0;

HRESULT updateMatch(IDirect3DDevice7*, float time) {
    // While paused, matchTime still follows the clock, so the first step afterwards does not cover
    // the whole pause.
    if (KeyTable[VK_SPACE] == 1) {
        StepTime = 0;
        matchTime = time;
        return 0;
    }
    StepTime = time - matchTime;
    matchTime = time;
    if (StepTime == 0)
        return 0;
    playerControls(time);
    gameWorld.updateWorld(time);
    // Read after the update, so a tank wrecked in this step counts at once.
    if (tank1.tankState == TANK_WRECKED)
        alive1 = 0;
    if (tank2.tankState == TANK_WRECKED)
        alive2 = 0;
    return 0;
}
