// RIFF WAVE files: 16-bit mono PCM.
#pragma once

#include "bytes.h"

#include <vector>

const int SAMPLE_RATE = 22050;

// Samples in [-1, 1]; values beyond are clipped.
Bytes encodeWav(const std::vector<float>& samples);
