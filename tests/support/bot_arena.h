// Situations set up directly in the program's one match, for the computer opponent's tests:
// tanks, crates and shells where a test wants them, and a watch on the shells in flight.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/d3d.h"

class Crate;

// Both tanks standing whole with full health and their guns ready, no shell or particle left,
// every key up; the crates out of the way in three corners, all but the top right.
void clearArena();
void placeCrate(Crate& crate, float x, float z, float heading);
// A shell in flight at (x, barrel height, z) with the velocity in units per second.
void launchShell(float x, float z, float vx, float vz);

// Follows the shells from step to step by where each should have got to.
struct ShellWatch {
    struct Seen {
        D3DVECTOR position;
        D3DVECTOR velocity;
        int shooter; // 0: tank 1
    };
    // Call after each step. New shells are credited to the nearer tank (0: tank 1).
    void watch();

    std::vector<Seen> flying;
    std::vector<Seen> fired[2]; // as first seen
    std::vector<Seen> vanished; // as last seen before they burst or left the arena
};
