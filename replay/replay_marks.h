// The moments of a recorded match a viewer jumps between: round starts, hits and wrecks.
#pragma once

#include <cstdint>
#include <vector>

enum class MarkKind : uint8_t { RoundStart, Hit, Wreck };

struct ReplayMark {
    uint32_t step; // the position (steps played) that first shows it
    MarkKind kind;
};

// The first mark after the position, or the last before it; the position itself when none.
uint32_t nextMark(const std::vector<ReplayMark>& marks, uint32_t position);
uint32_t previousMark(const std::vector<ReplayMark>& marks, uint32_t position);
