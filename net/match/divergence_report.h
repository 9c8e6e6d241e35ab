// The report a side writes when the two sides' matches differ: a text file naming the step and
// both digests, and beside it the recording of every confirmed step up to that one, with this
// side's digests of the confirmed steps it still holds. `duel --replay` plays the recording
// back offline and shows which side went its own way: its digests agree with the replay's on
// the side that did not, and part at the step on the side that did.
#pragma once

#include <cstdint>
#include <string>

#include "net/digest_check.h"
#include "net/rollback_session.h"

struct DivergenceReport {
    std::string role; // "host" or "joiner": the file names are duel-divergence-<role>[-N].*
    Divergence divergence;
    uint32_t seed = 0;
    uint64_t startDigest = 0;
    uint64_t behaviour = 0; // this program's behaviour digest
    const RollbackSession* session = nullptr;
};

// Writes both files, new ones, in the folder screenshots go to; returns the text file's path
// (empty when they could not be written).
std::string writeDivergenceReport(const DivergenceReport& report);
