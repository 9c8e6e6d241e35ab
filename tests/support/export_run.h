// The real program's video export run as a child, without a display (DISPLAY unset), and what
// ffmpeg's tools read from the file it writes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace export_run {

struct Result {
    int exitCode = -1;
    std::string errors; // its standard error
};

// duel --export-video RECORDING OUT and the further arguments, from the run directory.
Result exportVideo(const std::string& recording, const std::string& output,
                   const std::vector<std::string>& more = {});

// One value ffprobe reports for the file's first stream of the kind ("v" or "a"), or empty.
std::string probe(const std::string& file, const char* kind, const char* entry);

// The sound of the file as mono samples at 48 000 Hz, scaled to -1..1.
std::vector<float> decodedSound(const std::string& file);

// The names of the files in the folder.
std::vector<std::string> filesIn(const std::string& folder);

} // namespace export_run
