// A stand-in for the parts of the world container and the match rules that the arena objects
// call: sounds played are recorded instead of heard.
#pragma once

#include <vector>

// The sound indices passed to GameWorld::playSound, in call order.
std::vector<int>& playedSounds();
