// Writing a recording back with changes, for the tests that play a changed or damaged match.
#pragma once

#include <string>

#include "input/recording.h"

// Writes the recording as the recorder would have: its header, steps and digests.
void writeRecording(const std::string& path, const Recording& recording);
// Writes it in the first format, as duel wrote it before recordings held the behaviour
// digest: version 1, no digest in the header (and no match length).
void writeFirstFormRecording(const std::string& path, const Recording& recording);
