// The whole game state of a match in memory: everything the match update reads or writes,
// the object lists, particles and the random generator included. Rendering resources are
// not state. Restoring leaves no pointer into a released object.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct MatchState {
    std::vector<unsigned char> bytes;
};

void saveMatchState(MatchState& state);
void restoreMatchState(const MatchState& state);
// The same on bytes held elsewhere (a rollback's ring of saved steps), without a copy.
void saveMatchState(std::vector<unsigned char>& bytes);
void restoreMatchState(const unsigned char* bytes, size_t size);
// A digest of the whole game state, equal for equal states.
uint64_t matchStateDigest();
// The same digest of a state saved in these bytes, without writing the state out again.
uint64_t matchStateDigest(const unsigned char* bytes, size_t size);

// The state without the particles and the overlay's count of them, which are cosmetic:
// nothing of the match reads them. A restore of it leaves the particles standing as they are.
// A network correction saves and restores this form, and the two sides compare its digest.
void saveMatchStateWithoutParticles(std::vector<unsigned char>& bytes);
void restoreMatchStateWithoutParticles(const unsigned char* bytes, size_t size);
uint64_t matchStateDigestWithoutParticles();
