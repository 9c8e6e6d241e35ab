// Replays a recording in a fresh process: the test program that asks is started again to run
// only the replay child of this support file, which plays the recording through the replay
// viewer on the set-up match (nothing drawn) until its end or until a digest differs.
#pragma once

#include <cstdint>
#include <string>

namespace fresh_replay {

struct Result {
    int exitCode = -1; // of the child process
    uint32_t played = 0;
    uint32_t partedAt = 0; // the step after which a digest differed; 0: none
    bool setUpParted = false;
};

// The recording by an absolute path; the child's output goes beside it (<path>.log).
Result replay(const std::string& recordingPath);

} // namespace fresh_replay
