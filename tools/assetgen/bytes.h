// Little-endian byte output for the file formats.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

using Bytes = std::vector<uint8_t>;

inline void put8(Bytes& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
}
inline void put16(Bytes& out, uint32_t v) {
    put8(out, v), put8(out, v >> 8);
}
inline void put32(Bytes& out, uint32_t v) {
    put16(out, v), put16(out, v >> 16);
}
inline void putTag(Bytes& out, std::string_view tag) {
    out.insert(out.end(), tag.begin(), tag.end());
}
// A colour channel in [0, 1] as a byte.
uint8_t channelByte(float v);
