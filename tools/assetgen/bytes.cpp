/*
 * Clamps a colour channel, then rounds it to a byte: 0.5 gives 128.
 */
#include "bytes.h"

#include <algorithm>
#include <cmath>

uint8_t channelByte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
