// FNV-1a, 64 bits: the checksum of a recording file and the digest of the match state.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint64_t FNV1A_START = 14695981039346656037ull;
constexpr uint64_t FNV1A_PRIME = 1099511628211ull;

// hash continued over size more bytes.
inline uint64_t fnv1a(uint64_t hash, const unsigned char* data, size_t size) {
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ data[i]) * FNV1A_PRIME;
    return hash;
}
