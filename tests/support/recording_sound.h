// Sound buffers that record each Play and Stop instead of sounding, for tests of what plays when.
#pragma once

#include <vector>

class GameWorld;

// The sound indices played since the last clear, in call order.
std::vector<int>& playedSounds();
// The sound indices stopped since the last clear, in call order.
std::vector<int>& stoppedSounds();

// Fills the world's six sound slots with recording buffers (owned by the test support),
// releasing the sounds that stood there.
void fillWithRecordingSounds(GameWorld& world);
