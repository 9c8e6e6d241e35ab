// The load a measured case puts on the match: live particles and shells in flight, topped up
// before each step from a fixed sequence of places so that every run sees the same match.
#pragma once

// The particles added: explosion bursts (ten large puffs each, as the game's burst makes them)
// or puffs like those a shell trails (small, short-lived).
enum class PuffKind { Burst, Trail };

struct MatchLoad {
    int particles = 0;
    int shells = 0;
    // Both players hold their fire controls (shells from the tanks, muzzle flashes, trails).
    bool fireHeld = false;
    PuffKind kind = PuffKind::Burst;
    bool operator==(const MatchLoad&) const = default;
};

// Particles over the arena until at least load.particles live, and shells along the arena's
// long sides (clear of every object) until load.shells fly.
void topUp(const MatchLoad& load);

// Makes load the current one: clears particles and shells when it changes, then steps the
// match update (not drawing) until the particles' ages are spread as in a steady stream.
void settle(const MatchLoad& load);

// Both players' fire controls held down (or let go), as their keys and mouse button do.
void holdFireControls(bool on);

int liveParticles();
int liveShells();
