// What a program's match does, as one number: the digest of a fixed short scripted match
// (both tanks driving, turning and firing, shells leaving the arena in smoke) played from
// the set-up state. Two programs that compute the same digest play the same match, whatever
// their commit, compiler or build type; a program compiled to round differently computes
// another one. The network hello and the recordings carry it.
#pragma once

#include <cstdint>

#include "platform/d3d.h"

constexpr uint32_t BEHAVIOUR_STEPS = 400;

// Plays the script from the current (set-up) state, silent and undrawn; the state, the clock,
// the random generator and the sound gate are as before afterwards. From driftAfterStep on
// (0: never) the script's random generator is pushed off its course, as in a build that
// rounds differently (the tests' way of making one).
uint64_t behaviourDigest(IDirect3DDevice7* device, uint32_t driftAfterStep = 0);
