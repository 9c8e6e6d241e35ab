// The game's sound effects as samples in [-1, 1] at SAMPLE_RATE.
#pragma once

#include <vector>

std::vector<float> crateKnock();
std::vector<float> armourClang();
std::vector<float> tankExplosion();
std::vector<float> cannonShot();
std::vector<float> enginePullAway();
std::vector<float> trackBrake();
