// Placeholder until the particle effects land.
#include "playfield/playfield.h"

void Playfield::spawnExplosion(float, float, float) {}
