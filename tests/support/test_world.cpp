/*
 * Keeps each sound index the game asks to play in one shared list that tests read back, and
 * defines the global step length.
 */
#include "tests/support/test_world.h"

#include "game/game_world.h"
#include "game/match_rules.h"

float StepTime = 0;

std::vector<int>& playedSounds() {
    static std::vector<int> sounds;
    return sounds;
}

GameWorld::~GameWorld() = default;

HRESULT GameWorld::playSound(int n) {
    playedSounds().push_back(n);
    return S_OK;
}
