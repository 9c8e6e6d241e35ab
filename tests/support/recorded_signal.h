// Reading what the sound layer wrote to its recorded output: one channel's samples, their
// energy, and where a known signal stands in them.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/testing_sound.h"

std::vector<float> channelOf(const testing_sound::RecordedOutput& output, unsigned channel);
// The sum of the squares of samples[from, to), cut at the end of samples.
double energyOf(const std::vector<float>& samples, size_t from, size_t to);
// The best normalised correlation of signal with any stretch of recorded, and where it starts.
double bestCorrelation(const std::vector<float>& recorded, const std::vector<float>& signal,
                       size_t* start);
// Expects tone on both channels of output, at its own level (within 0.3 dB).
void expectToneOnBothChannelsAtItsLevel(const testing_sound::RecordedOutput& output,
                                        const std::vector<float>& tone);
