// Inside the layer: little-endian fields of file formats, read from a byte span.
#pragma once

#include <cstddef>
#include <cstdint>

inline uint16_t readU16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
inline uint32_t readU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
inline int32_t readS32(const uint8_t* p) {
    return static_cast<int32_t>(readU32(p));
}

// True when [offset, offset + length) lies inside a span of size bytes, without overflow.
inline bool spanHolds(size_t size, uint64_t offset, uint64_t length) {
    return offset <= size && length <= size - offset;
}
