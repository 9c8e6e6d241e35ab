// What a program's match does, as one number: the digest of a fixed short scripted match
// (both tanks driving, turning and firing, shells leaving the arena in smoke) played from
// the set-up state. Two programs that compute the same digest play the same match, whatever
// their commit, compiler or build type; a program compiled to round differently computes
// another one. The state, the clock, the random generator and the sound gate are as before
// afterwards.
#pragma once

#include <cstdint>
#include <string>

#include "platform/d3d.h"

constexpr uint32_t BEHAVIOUR_STEPS = 400;
// The digest's hexadecimal characters at the start of the identity.
constexpr size_t BEHAVIOUR_DIGEST_CHARACTERS = 16;

uint64_t behaviourDigest(IDirect3DDevice7* device);

// The identity in the hello: the digest first, then the commit, compiler and build type for
// people, at most MAX_BUILD_IDENTITY characters.
std::string behaviourIdentity(uint64_t digest, const std::string& build);
