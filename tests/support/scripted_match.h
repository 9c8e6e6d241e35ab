// A long match of two scripted players, recorded through the recording driver on the set-up
// match (nothing drawn): manoeuvres of a few seconds from a hash of their number, the turret
// kept on the foe, the fire control always held; Return a while after each wreck, so that the
// match goes through many rounds.
#pragma once

#include <cstdint>
#include <string>

#include "input/recording.h"

// Plays the match in this process and writes it to the file with a digest every
// digestEvery steps; false when the recording could not be written.
bool recordScriptedMatch(const std::string& path, int steps, uint32_t digestEvery);
