// The whole game state of a match in memory: everything the match update reads or writes,
// the object lists, particles and the random generator included. Rendering resources are
// not state. Restoring leaves no pointer into a released object.
#pragma once

#include <cstdint>
#include <vector>

struct MatchState {
    std::vector<unsigned char> bytes;
};

void saveMatchState(MatchState& state);
void restoreMatchState(const MatchState& state);
// A digest of the whole game state, equal for equal states.
uint64_t matchStateDigest();
