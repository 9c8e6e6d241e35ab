// The identity in the hello: the behaviour digest of this program's match
// (input/behaviour_digest.h) as hexadecimal, then the commit, compiler and build type for
// people. Only the digest is compared.
#pragma once

#include <cstdint>
#include <string>

// The digest's hexadecimal characters at the start of the identity.
constexpr size_t BEHAVIOUR_DIGEST_CHARACTERS = 16;

// At most MAX_BUILD_IDENTITY characters.
std::string behaviourIdentity(uint64_t digest, const std::string& build);
