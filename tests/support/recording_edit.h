// Writing a recording back with changes, for the tests that play a changed or damaged match.
#pragma once

#include <string>

#include "input/recording.h"

// Writes the recording as the recorder would have: its header, steps and digests.
void writeRecording(const std::string& path, const Recording& recording);
